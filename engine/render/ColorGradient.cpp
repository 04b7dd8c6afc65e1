/*
 * Blends linearly between the two keys around t, relying on keys being in rising time order; with
 * keys at 0 and 0.5, t = 0.25 gives an even mix.
 */
#include "engine/render/ColorGradient.h"

namespace engine {

Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) {
        return Color::White();
    }
    if (t <= keys.front().time) {
        return keys.front().color;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        const GradientColorKey& a = keys[i - 1];
        const GradientColorKey& b = keys[i];
        if (t < b.time) {
            const float span = b.time - a.time;
            return Color::Lerp(a.color, b.color, span > 0.0f ? (t - a.time) / span : 1.0f);
        }
    }
    return keys.back().color;
}

}  // namespace engine
