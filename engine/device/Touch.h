#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during one frame. Positions are pixels from the bottom-left corner.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;   // movement during this frame
    float deltaTime = 0.0f;  // seconds since the touch last moved
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
