#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    float time = 0.0f;  // 0 to 1
    Color color = Color::White();
};

// Colours along 0..1, linear between keys and held beyond the first and last. In content:
// {"keys": [{"time": 0, "color": "#FFFFFF"}, {"time": 1, "color": [1, 1, 1, 0]}]}.
struct ColorGradient {
    std::vector<GradientColorKey> keys;

    // White when there are no keys.
    Color Evaluate(float t) const;
};

}  // namespace engine
