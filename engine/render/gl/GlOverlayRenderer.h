#pragma once

#include <vector>

struct ImGuiContext;
struct ImFont;

namespace engine {
struct OverlayCommand;
}

namespace engine::gl {

// Draws the immediate-mode overlay's commands of a frame through Dear ImGui's draw lists
// (labels, buttons, boxes; the overlay itself decides clicks). Text uses DejaVu Sans at a few
// sizes, scaled to the asked size from the nearest larger one.
class GlOverlayRenderer {
public:
    GlOverlayRenderer() = default;
    ~GlOverlayRenderer();
    GlOverlayRenderer(const GlOverlayRenderer&) = delete;
    GlOverlayRenderer& operator=(const GlOverlayRenderer&) = delete;

    bool Init();
    void Draw(const std::vector<OverlayCommand>& commands, int width, int height);

private:
    ImFont* FontFor(float size) const;

    ImGuiContext* m_context = nullptr;
    std::vector<std::pair<float, ImFont*>> m_fonts;
    bool m_backend = false;
};

}  // namespace engine::gl
