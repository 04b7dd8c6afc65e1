#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/device/KeyCode.h"

namespace engine {

// The written name of a code ("W", "LeftShift", "Joystick2Button7"), valid for the whole run;
// null for a value that is no key code.
const char* KeyName(KeyCode code);
// The code of a written name or of one of its aliases ("LeftApple" for LeftCommand); names are
// matched exactly.
std::optional<KeyCode> KeyFromName(std::string_view name);
// The same, with letter case ignored ("leftshift" is LeftShift); ASCII letters only, as every
// name is.
std::optional<KeyCode> KeyFromNameIgnoreCase(std::string_view name);
bool IsKeyCode(int32_t value);
// The other names accepted when reading ("LeftApple" for LeftCommand).
std::vector<std::pair<std::string, KeyCode>> KeyAliases();
// All codes, in code order, for scans over every key.
size_t KeyCodeCount();
KeyCode KeyCodeAt(size_t index);

// Highest code in use (Joystick8Button19).
constexpr int32_t kMaxKeyCode = 509;

constexpr KeyCode JoystickButtonKey(int joystick, int button) {
    return static_cast<KeyCode>(350 + 20 * joystick + button);
}
constexpr KeyCode AnyJoystickButtonKey(int button) {
    return static_cast<KeyCode>(330 + button);
}
constexpr KeyCode MouseButtonKey(int button) {
    return static_cast<KeyCode>(323 + button);
}

}  // namespace engine
