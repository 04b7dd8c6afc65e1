/*
 * Presents real touches, or the mouse in their absence, as one indexed list, asking the input
 * device afresh on each call and storing nothing. An index can therefore shift as fingers lift,
 * while IndexOf finds a finger again by its id.
 */
#include "game/player/JoystickTouches.h"

#include "engine/device/Input.h"

namespace range {

bool JoystickTouches::MouseActsAsTouch() {
    // The release frame is tested separately because the button no longer reads as held then.
    return engine::Input::TouchCount() == 0 &&
           (engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonUp(0));
}

int JoystickTouches::Count() {
    const int touches = engine::Input::TouchCount();
    if (touches > 0) {
        return touches;
    }
    return MouseActsAsTouch() ? 1 : 0;
}

std::optional<JoystickTouch> JoystickTouches::At(int index) {
    if (index < 0 || index >= Count()) {
        return std::nullopt;
    }
    if (engine::Input::TouchCount() == 0) {
        const engine::Vector3 m = engine::Input::MousePosition();
        return JoystickTouch{kMouseFingerId, {m.x, m.y}};
    }
    const engine::Touch t = engine::Input::GetTouch(index);
    return JoystickTouch{t.fingerId, t.position};
}

std::optional<int> JoystickTouches::IndexOf(int fingerId) {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        // The index stays below Count, so At returns a touch here.
        if (At(i)->fingerId == fingerId) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace range
