#pragma once

#include <cstdint>

namespace range {

// State that outlives every scene and is never stored.
class Utils_ {
public:
    // Number of the level selected or in play, counted from 1.
    static int32_t Level;
};

}  // namespace range
