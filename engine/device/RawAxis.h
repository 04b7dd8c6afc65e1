#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A platform axis by number rather than by name, for lookups on every frame.
//   "mouse_axis_0".."mouse_axis_2": pointer x and y movement of the frame, and the wheel;
//   "joy_J_axis_A" (J 0..10, A 0..27): axis A of the J-th connected game controller;
//   "Mouse X", "Mouse Y", "Mouse ScrollWheel": the same as mouse axes 0, 1 and 2.
struct RawAxis {
    enum class Kind : uint8_t { Mouse, Joystick };
    Kind kind = Kind::Mouse;
    int joystick = 0;
    int axis = 0;

    static constexpr int kMouseAxes = 3;
    static constexpr int kJoysticks = 11;
    static constexpr int kJoystickAxes = 28;

    // Empty for a name that is no platform axis.
    static std::optional<RawAxis> Parse(std::string_view name);
    std::string Name() const;
    bool operator==(const RawAxis&) const = default;
};

}  // namespace engine
