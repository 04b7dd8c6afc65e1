#include "engine/render/TextureGenerator.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Signed distance in pixels from `p` to the edge of the layer; negative inside.
float Distance(const TextureLayer& l, Vector2 p, float w, float h) {
    const float unit = std::min(w, h);
    const Vector2 c{l.center.x * w, l.center.y * h};
    const Vector2 d = p - c;
    switch (l.shape) {
        case TextureShape::Circle:
            return d.Magnitude() - l.radius * unit;
        case TextureShape::Ring:
            return std::fabs(d.Magnitude() - l.radius * unit) - l.thickness * unit * 0.5f;
        case TextureShape::Rectangle:
        case TextureShape::RoundedRectangle: {
            const float r =
                l.shape == TextureShape::RoundedRectangle ? std::max(0.0f, l.radius * unit) : 0.0f;
            const float hx = l.size.x * w * 0.5f - r;
            const float hy = l.size.y * h * 0.5f - r;
            const float qx = std::fabs(d.x) - hx;
            const float qy = std::fabs(d.y) - hy;
            const float outside = Vector2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Magnitude();
            return outside + std::min(std::max(qx, qy), 0.0f) - r;
        }
    }
    return 1.0f;
}

Color Over(Color dst, Color src) {
    const float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 0.0f) {
        return Color::Clear();
    }
    auto mix = [&](float s, float d) {
        return (s * src.a + d * dst.a * (1.0f - src.a)) / a;
    };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

}  // namespace

std::shared_ptr<Texture> GenerateTexture(const TextureDescription& desc) {
    const int w = std::clamp(desc.width, 1, 4096);
    const int h = std::clamp(desc.height, 1, 4096);
    auto tex = Texture::Deferred(w, h, [desc, w, h] {
        Texture canvas(w, h, Color::Clear());
        const bool gradient = desc.backgroundTop.a >= 0.0f;
        for (int row = 0; row < h; ++row) {
            // Rows run from the top; shapes are placed from the bottom.
            const float y = static_cast<float>(h - 1 - row) + 0.5f;
            const Color bg =
                gradient ? Color::Lerp(desc.background, desc.backgroundTop,
                                       h > 1 ? (y - 0.5f) / static_cast<float>(h - 1) : 0.0f)
                         : desc.background;
            for (int x = 0; x < w; ++x) {
                const Vector2 p{static_cast<float>(x) + 0.5f, y};
                Color c = bg;
                for (const TextureLayer& l : desc.layers) {
                    const float coverage = std::clamp(
                        0.5f - Distance(l, p, static_cast<float>(w), static_cast<float>(h)), 0.0f,
                        1.0f);
                    if (coverage > 0.0f) {
                        Color s = l.color;
                        s.a *= coverage;
                        c = Over(c, s);
                    }
                }
                canvas.SetPixel(x, row, c);
            }
        }
        return std::move(canvas.MutablePixels());
    });
    for (size_t i = 0; i < 4 && i < desc.border.size(); ++i) {
        tex->border[i] = std::max(0.0f, desc.border[i]);
    }
    tex->pointFilter = desc.pointFilter;
    return tex;
}

}  // namespace engine
