#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"

namespace engine {

// A picture: RGBA pixels, 8 bits a channel, rows from the top. Materials draw it on meshes and
// interface images show it (a "sprite"). Loaded from a .png file or generated from a
// description (see TextureGenerator.h); a backend uploads it again whenever `Version()` moves.
class Texture final : public Asset {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::White());
    // A picture whose pixels `make` produces on a worker thread, so that loading a scene does
    // not wait for them; the first read of the pixels waits instead.
    static std::shared_ptr<Texture> Deferred(int width, int height,
                                             std::function<std::vector<uint8_t>()> make);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<uint8_t>& Pixels() const {
        Collect();
        return m_pixels;
    }
    // Pixels may be changed through this; call MarkChanged() afterwards.
    std::vector<uint8_t>& MutablePixels() {
        Collect();
        return m_pixels;
    }
    void MarkChanged() { m_version = NextVersion(); }
    uint64_t Version() const { return m_version; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    // Nine-slice border in pixels: left, bottom, right, top. Sliced images keep these edges at
    // their size and stretch the middle.
    std::array<float, 4> border{0, 0, 0, 0};
    // Nearest-pixel sampling instead of smooth.
    bool pointFilter = false;
    // Tiles when drawn past its edges (surface detail, clouds) instead of stretching them.
    bool repeat = false;

    // A 1 × 1 white picture, for images without one.
    static const std::shared_ptr<Texture>& White();

private:
    struct Pending;
    void Collect() const;

    int m_width = 0;
    int m_height = 0;
    mutable std::vector<uint8_t> m_pixels;
    std::shared_ptr<Pending> m_pending;
    // Unique across all pictures, so a new picture never passes for an old one.
    static uint64_t NextVersion();
    uint64_t m_version = NextVersion();
};

}  // namespace engine
