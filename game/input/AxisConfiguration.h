#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/device/RawAxis.h"
#include "game/input/InputTypes.h"

namespace Korvex {

// One virtual axis or button: the name game code asks for, bound to keys, a mouse axis, a
// joystick axis (or one read as a button), or a value that code pushes in. It turns the raw
// device state into a value in [-1, 1] or a pressed / just pressed / just released state.
//
// Owned by an InputConfiguration (shared, so a menu holding a record keeps it alive after a
// load replaces the configurations) and stepped once per frame by the InputManager while its
// configuration is assigned to a player. Give it Initialize() before its first Update or query.
class AxisConfiguration {
public:
    enum class ButtonState : int32_t {
        Pressed = 0,
        JustPressed = 1,
        Released = 2,
        JustReleased = 3
    };

    static constexpr float Neutral = 0.0f;
    static constexpr float Positive = 1.0f;
    static constexpr float Negative = -1.0f;
    static constexpr int MaxMouseAxes = 3;
    static constexpr int MaxJoystickAxes = 28;
    static constexpr int MaxJoysticks = 11;

    // --- the binding: stored in the mapping file, copied by Copy and Duplicate ---------------
    std::string name = "New Axis";
    std::string description;
    InputKey positive = InputKey::None;
    InputKey negative = InputKey::None;
    InputKey altPositive = InputKey::None;
    InputKey altNegative = InputKey::None;
    float deadZone = 0.0f;  // analog axis: magnitudes below this read as 0
    float gravity = 1.0f;   // digital axis: units per second back towards 0 with no key held
    // Digital axis: units per second towards ±1 while a key is held; mouse and analog axis: a
    // factor on the value.
    float sensitivity = 1.0f;
    bool snap = false;  // digital axis: pressing towards the other side first jumps to 0
    bool invert = false;
    InputType type = InputType::Button;
    int axis = 0;      // mouse axis 0..2, or joystick axis 0..27
    int joystick = 0;  // joystick 0..10 of analog axes and analog buttons

    AxisConfiguration() = default;
    explicit AxisConfiguration(std::string axisName) : name(std::move(axisName)) {}
    // Records have identity (configurations, tables and player slots share them); copies are
    // made on purpose with Copy or Duplicate.
    AxisConfiguration(const AxisConfiguration&) = delete;
    AxisConfiguration& operator=(const AxisConfiguration&) = delete;

    // Builds the raw axis name and puts the run-time state at rest.
    void Initialize();
    // The frame's clocks, read once by the input manager for all its records.
    struct FrameClock {
        float realTime = 0.0f;    // seconds since start, unscaled
        float frameDelta = 0.0f;  // the frame's scaled delta time
        bool ignoreTimescale = false;
    };
    static FrameClock ReadClock();

    // The per-frame step; the input manager calls it.
    void Update() { Update(ReadClock()); }
    void Update(const FrameClock& clock);

    float GetAxis() const;
    float GetAxisRaw() const;
    bool GetButton() const;
    bool GetButtonDown() const;
    bool GetButtonUp() const;
    // Whether the binding is active at full strength.
    bool AnyInput() const;
    // Any of positive, altPositive, negative, altNegative held / gone down / gone up.
    bool AnyKey() const;
    bool AnyKeyDown() const;
    bool AnyKeyUp() const;

    // Each acts only on a record of the matching type.
    void SetMouseAxis(int mouseAxis);
    void SetAnalogAxis(int joystickIndex, int joystickAxis);
    void SetAnalogButton(int joystickIndex, int joystickAxis);
    // Remote axes only; stored unchanged (no clamping).
    void SetRemoteAxisValue(float value);
    // Remote buttons only.
    void SetRemoteButtonValue(bool down, bool justChanged);

    // Takes the fourteen binding fields of `source`; run-time state stays and the raw axis name
    // is not rebuilt.
    void Copy(const AxisConfiguration& source);
    void Reset();

    // Empty text gives None; otherwise the member of that name, letter case ignored. Empty
    // (std::nullopt) when the text names no member: a parse error for the caller.
    static std::optional<InputKey> StringToKey(std::string_view value);
    // Empty text gives Button; otherwise as StringToKey.
    static std::optional<InputType> StringToInputType(std::string_view value);
    // A new record (made as "New Axis") with the binding of `source`; not initialised.
    static std::shared_ptr<AxisConfiguration> Duplicate(const AxisConfiguration& source);

    // --- run-time state, for inspection ------------------------------------------------------
    const std::string& RawAxisName() const { return _rawAxisName; }
    // The current value of a digital or remote axis.
    float Value() const { return _value; }
    ButtonState RemoteButtonState() const { return _remoteButtonState; }
    ButtonState AnalogButtonState() const { return _analogButtonState; }
    float LastUpdateTime() const { return _lastUpdateTime; }
    float DeltaTime() const { return _deltaTime; }

    // The input manager calls this as each physics step begins: the presses and releases of a
    // remote or analog button since the last step are what that step's GetButtonDown and
    // GetButtonUp report, so each reaches the fixed-step code once, whatever the frame rate.
    void BeginPhysicsStep();

private:
    void UpdateRawAxisName();
    void UpdateDigitalAxisValue();
    void UpdateAnalogButtonValue();
    bool PositiveHeld() const;
    bool NegativeHeld() const;
    // The device's value of the raw axis; 0 without one.
    float RawValue() const;
    float SmoothedValue() const;

    std::string _rawAxisName;
    std::optional<engine::RawAxis> _rawAxis;  // _rawAxisName parsed once, for per-frame reads
    float _value = 0.0f;
    int _lastAxis = 0;
    int _lastJoystick = 0;
    InputType _lastType = InputType::Button;
    float _lastUpdateTime = 0.0f;
    float _deltaTime = 0.0f;
    ButtonState _remoteButtonState = ButtonState::Released;
    ButtonState _analogButtonState = ButtonState::Released;
    // Counted as they happen; compared with the counts the last physics step saw.
    uint32_t _presses = 0;
    uint32_t _releases = 0;
    uint32_t _stepPresses = 0;
    uint32_t _stepReleases = 0;
    bool _stepPressed = false;
    bool _stepReleased = false;
};

}  // namespace Korvex
