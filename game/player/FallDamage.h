#pragma once

#include <cstdint>

namespace Korvex {

// One band of fall heights: a fall strictly longer than `minHeight` and strictly shorter than
// `maxHeight` (metres) costs `damage` hit points.
struct FallDamage {
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    int32_t damage = 0;
};

}  // namespace Korvex
