#pragma once

#include <optional>

#include "engine/math/Vector2.h"

namespace range {

// One entry of the list of current touches the on-screen joysticks read.
struct JoystickTouch {
    int fingerId = 0;
    engine::Vector2 position;  // pixels from the bottom-left corner
};

// The touches the joysticks follow, indexed like the device's list of current touches. On a
// desktop with no finger on the screen, the mouse counts as the only touch (index 0, finger id
// -1) from the frame its left button goes down to the frame it comes up, so a mouse drag works
// the sticks the way a finger does.
class JoystickTouches {
public:
    static constexpr int kMouseFingerId = -1;

    static int Count();
    // The touch at `index`, or nothing when the index is out of range.
    static std::optional<JoystickTouch> At(int index);
    // Where the touch of `fingerId` sits in the list now, or nothing when it has lifted.
    static std::optional<int> IndexOf(int fingerId);

private:
    static bool MouseActsAsTouch();
};

}  // namespace range
