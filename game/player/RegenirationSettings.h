#pragma once

#include <cstdint>

namespace Korvex {

// Regeneration timing: after `time` seconds without a change of health, `value` hit points
// every `interval` seconds.
struct RegenirationSettings {
    float interval = 0.0f;
    int32_t value = 0;
    float time = 0.0f;
};

}  // namespace Korvex
