#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/input/InputTypes.h"

namespace Korvex {

// Kinds of input a scan accepts; any combination. Bit value 1 has no meaning.
enum class ScanFlags : int32_t {
    None = 0,
    Key = 2,
    JoystickButton = 4,
    JoystickAxis = 8,
    MouseAxis = 16
};

constexpr ScanFlags operator|(ScanFlags a, ScanFlags b) {
    return static_cast<ScanFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ScanFlags operator&(ScanFlags a, ScanFlags b) {
    return static_cast<ScanFlags>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasFlag(ScanFlags flags, ScanFlags flag) {
    return (flags & flag) != ScanFlags::None;
}

struct ScanSettings {
    ScanFlags scanFlags = ScanFlags::None;
    // Restricts joystick finds to this joystick (0..10).
    std::optional<int> joystick;
    float timeout = 0.0f;  // seconds
    // A virtual button of player One's configuration that cancels the scan; empty for none.
    std::string cancelScanButton;
    // Handed back in every result.
    std::any userData;
};

struct ScanResult {
    // What was found: exactly one kind, or None when the scan ended without a find.
    ScanFlags scanFlags = ScanFlags::None;
    InputKey key = InputKey::None;  // the key or joystick button found
    // Joystick of a joystick find: numbered from 0 when the scan was restricted to a joystick,
    // from 1 for an unrestricted joystick-button find.
    int joystick = -1;
    int joystickAxis = -1;
    float joystickAxisValue = 0.0f;  // raw value, so its sign tells the direction
    int mouseAxis = -1;
    std::any userData;
};

// True accepts the find and ends the scan; false lets the search go on.
using ScanHandler = std::function<bool(const ScanResult& result)>;
// The user data of the convenience scans: an array of any values.
using ScanUserData = std::vector<std::any>;
using KeyScanHandler = std::function<bool(InputKey key, const ScanUserData& userData)>;
using AxisScanHandler = std::function<bool(int axis, const ScanUserData& userData)>;

}  // namespace Korvex
