/*
 * Converts axis names to a kind with numbers and back. Parsing tries the three fixed mouse names,
 * then the numbered mouse form, then the controller form, and yields nothing if the text or a
 * number does not fit.
 */
#include "engine/device/RawAxis.h"

#include <charconv>

namespace engine {

namespace {

// A plain decimal number without sign or leading zeros, below `limit`.
std::optional<int> Number(std::string_view text, int limit) {
    // Refusing "07" keeps it from being a second spelling of axis 7; "0" alone is accepted.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "7x", where from_chars succeeds after the 7.
    // Overflow shows up in `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value >= limit) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<RawAxis> RawAxis::Parse(std::string_view name) {
    if (name == "Mouse X") {
        return RawAxis{Kind::Mouse, 0, 0};
    }
    if (name == "Mouse Y") {
        return RawAxis{Kind::Mouse, 0, 1};
    }
    if (name == "Mouse ScrollWheel") {
        return RawAxis{Kind::Mouse, 0, 2};
    }
    constexpr std::string_view kMouse = "mouse_axis_";
    if (name.substr(0, kMouse.size()) == kMouse) {
        if (auto a = Number(name.substr(kMouse.size()), kMouseAxes)) {
            return RawAxis{Kind::Mouse, 0, *a};
        }
        return std::nullopt;
    }
    constexpr std::string_view kJoy = "joy_";
    constexpr std::string_view kAxis = "_axis_";
    if (name.substr(0, kJoy.size()) != kJoy) {
        return std::nullopt;
    }
    // For "joy_3_axis_12" the rest is "3_axis_12" and `mid` is 1, giving joystick 3 and, from
    // offset 7, axis 12.
    const std::string_view rest = name.substr(kJoy.size());
    const size_t mid = rest.find(kAxis);
    if (mid == std::string_view::npos) {
        return std::nullopt;
    }
    const auto j = Number(rest.substr(0, mid), kJoysticks);
    const auto a = Number(rest.substr(mid + kAxis.size()), kJoystickAxes);
    if (!j || !a) {
        return std::nullopt;
    }
    return RawAxis{Kind::Joystick, *j, *a};
}

// Gives the numbered form, so "Mouse X" comes back as "mouse_axis_0", which parses to an equal
// RawAxis.
std::string RawAxis::Name() const {
    if (kind == Kind::Mouse) {
        return "mouse_axis_" + std::to_string(axis);
    }
    return "joy_" + std::to_string(joystick) + "_axis_" + std::to_string(axis);
}

}  // namespace engine
