#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

// Shapes, and patterns that cover the whole picture with a varying share of the colour:
//   Noise    blotches of `scale` cells across, finer ones added for each of `octaves`;
//   Streaks  the same drawn out along x (brushed metal, dry grass);
//   Grain    bands along x, bent by noise `warp` bands far (wood).
// Patterns repeat seamlessly across the picture's edges, so they can tile a surface.
enum class TextureShape : uint8_t {
    Rectangle,
    RoundedRectangle,
    Circle,
    Ring,
    Noise,
    Streaks,
    Grain
};

// One shape painted over the layers below it. Positions and sizes are fractions of the
// picture, measured from its bottom-left corner; `radius` and `thickness` are fractions of the
// picture's smaller side. A pattern's value v (0 to 1) becomes cover through `threshold` and
// `softness`: none below threshold - softness, all above threshold + softness; the defaults
// pass v through as it is.
struct TextureLayer {
    TextureShape shape = TextureShape::Rectangle;
    Vector2 center{0.5f, 0.5f};
    Vector2 size{1.0f, 1.0f};
    float radius = 0.5f;
    float thickness = 0.1f;
    Color color = Color::White();
    // Patterns only.
    int32_t scale = 4;
    int32_t octaves = 3;
    int32_t seed = 1;
    float threshold = 0.5f;
    float softness = 0.5f;
    float warp = 1.0f;
};

// True for the shapes that are patterns.
bool IsPattern(TextureShape shape);

// A picture described in content instead of drawn in a paint program:
//   {"kind": "Texture", "width": 64, "height": 64, "background": "#00000000",
//    "layers": [{"shape": "Circle", "radius": 0.45, "color": "#FFFFFF"}], "border": [8, 8, 8, 8]}
// `backgroundTop`, when given, turns the background into a vertical gradient; `repeat` makes the
// picture tile where it is drawn past its edges.
struct TextureDescription {
    int32_t width = 64;
    int32_t height = 64;
    Color background = Color::Clear();
    Color backgroundTop = Color(-1, -1, -1, -1);
    std::vector<TextureLayer> layers;
    std::vector<float> border;
    bool pointFilter = false;
    bool repeat = false;
};

// Paints the description with smooth (anti-aliased) shape edges.
std::shared_ptr<Texture> GenerateTexture(const TextureDescription& description);

}  // namespace engine
