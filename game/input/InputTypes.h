#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/device/KeyCode.h"

namespace Korvex {

// Keys, mouse buttons and joystick buttons, numbered as the device layer numbers them; the
// mapping file stores them by name.
using InputKey = engine::KeyCode;

// The kind of binding of an axis record.
enum class InputType : int32_t {
    Button = 0,
    MouseAxis = 1,
    DigitalAxis = 2,
    AnalogAxis = 3,
    RemoteAxis = 4,
    RemoteButton = 5,
    AnalogButton = 6
};

enum class PlayerID : int32_t { One = 0, Two = 1, Three = 2, Four = 3 };

constexpr int kPlayerCount = 4;

// "One" to "Four", as messages print a player; "Unknown" for a value that is no player.
const char* PlayerName(PlayerID player);
// The member name ("DigitalAxis"); "Button" for a value that is no member.
const char* InputTypeName(InputType type);
// The member name ("LeftShift"); "None" for a value that is no key code.
const char* InputKeyName(InputKey key);

// Members by name, letter case ignored. Empty for a text that names no member.
std::optional<InputType> InputTypeFromName(std::string_view name);

}  // namespace Korvex
