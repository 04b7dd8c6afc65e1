#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextureShape : uint8_t { Rectangle, RoundedRectangle, Circle, Ring };

// One shape painted over the layers below it. Positions and sizes are fractions of the
// picture, measured from its bottom-left corner; `radius` and `thickness` are fractions of the
// picture's smaller side.
struct TextureLayer {
    TextureShape shape = TextureShape::Rectangle;
    Vector2 center{0.5f, 0.5f};
    Vector2 size{1.0f, 1.0f};
    float radius = 0.5f;
    float thickness = 0.1f;
    Color color = Color::White();
};

// A picture described in content instead of drawn in a paint program:
//   {"kind": "Texture", "width": 64, "height": 64, "background": "#00000000",
//    "layers": [{"shape": "Circle", "radius": 0.45, "color": "#FFFFFF"}], "border": [8, 8, 8, 8]}
// `backgroundTop`, when given, turns the background into a vertical gradient.
struct TextureDescription {
    int32_t width = 64;
    int32_t height = 64;
    Color background = Color::Clear();
    Color backgroundTop = Color(-1, -1, -1, -1);
    std::vector<TextureLayer> layers;
    std::vector<float> border;
    bool pointFilter = false;
};

// Paints the description with smooth (anti-aliased) shape edges.
std::shared_ptr<Texture> GenerateTexture(const TextureDescription& description);

}  // namespace engine
