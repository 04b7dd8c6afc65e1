#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace engine {

// One call of the device layer's reporting API, as a record: what a replay feeds back.
struct InputCall {
    enum class Kind : uint8_t {
        KeyDown,
        KeyUp,
        MouseMovedTo,
        MouseMovedBy,
        MouseWheel,
        MousePresent,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        TouchSupported,
        JoystickConnected,
        JoystickDisconnected,
        JoystickButton,
        JoystickAxis,
        TextTyped,
        CompositionChanged,
    };
    InputCall() = default;
    explicit InputCall(Kind k, int32_t a = 0, int32_t b = 0, float px = 0.0f, float py = 0.0f,
                       std::string t = {})
        : kind(k), i0(a), i1(b), x(px), y(py), text(std::move(t)) {}

    Kind kind = Kind::KeyDown;
    int32_t i0 = 0;  // key code, finger, slot, flag
    int32_t i1 = 0;  // button or axis, flag
    float x = 0.0f;
    float y = 0.0f;
    std::string text;  // typed text, composition, controller name

    static const char* KindName(Kind kind);
    // False for a name that is no kind.
    static bool KindFromName(const std::string& name, Kind& kind);
};

}  // namespace engine
