#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/ui/UiEnums.h"

namespace engine {

// How an overlay label or button looks. Sizes are screen pixels.
struct GuiStyle {
    int32_t fontSize = 16;
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    // A panel behind the text; transparent for none.
    Color background = Color::Clear();
    // A dark edge around the letters, for text over the scene.
    bool outline = true;

    static GuiStyle Button();
};

// One thing drawn by the overlay in a frame. Rectangles are screen pixels from the top-left.
struct OverlayCommand {
    enum class Kind : uint8_t { Label, Button, Box };
    Kind kind = Kind::Label;
    Rect rect;
    std::string text;
    GuiStyle style;
    bool hovered = false;
    bool pressed = false;
};

// The immediate-mode overlay: components call Overlay::Label and Overlay::Button from their
// OnGUI step, and the frame's calls are kept as commands for the renderer to draw (and for
// tests to read). Buttons answer with what the mouse or the first touch did: a press that
// began inside the rectangle and a release inside it is a click.
class ImmediateOverlay final : public RuntimeModule {
public:
    ImmediateOverlay();
    ~ImmediateOverlay() override;
    ImmediateOverlay(const ImmediateOverlay&) = delete;
    ImmediateOverlay& operator=(const ImmediateOverlay&) = delete;
    static ImmediateOverlay* Current();

    void OnOverlayBegin() override;

    // Commands of the current frame (or, between frames, of the last one), in call order; valid
    // until the next overlay pass begins. FindText's command likewise.
    const std::vector<OverlayCommand>& Commands() const { return m_commands; }
    // The first label whose text contains `text`, or null.
    const OverlayCommand* FindText(std::string_view text) const;

    void AddLabel(Rect rect, std::string_view text, const GuiStyle& style);
    bool AddButton(Rect rect, std::string_view text, const GuiStyle& style);
    void AddBox(Rect rect, Color color);

private:
    std::vector<OverlayCommand> m_commands;
    // Pointer of this frame, pixels from the top-left.
    Vector2 m_pointer;
    bool m_pointerPresent = false;
    bool m_held = false;
    bool m_released = false;
    Vector2 m_pressAt;
};

// Static drawing calls for OnGUI. Without an overlay module they draw nothing and buttons
// read as not clicked.
class Overlay {
public:
    static void Label(Rect rect, std::string_view text, const GuiStyle& style = {});
    static bool Button(Rect rect, std::string_view text,
                       const GuiStyle& style = GuiStyle::Button());
    static void Box(Rect rect, Color color);
};

}  // namespace engine
