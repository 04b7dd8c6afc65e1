// Index of this file:
//   [SECTION] the frame's update
//   [SECTION] reading values
//   [SECTION] setting sources and remote values
//   [SECTION] copying, reset and names

#include "game/input/AxisConfiguration.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/KeyNames.h"
#include "game/input/InputManager.h"

namespace Korvex {

using engine::DeviceInput;
using engine::Format;
using engine::Log;
using engine::RawAxis;

namespace {

// A key claimed by a shown on-screen control works that control only.
bool Held(InputKey key) {
    const DeviceInput* d = DeviceInput::Current();
    return key != InputKey::None && d && !d->IsKeyClaimed(key) && d->GetKey(key);
}

bool WentDown(InputKey key) {
    const DeviceInput* d = DeviceInput::Current();
    return key != InputKey::None && d && !d->IsKeyClaimed(key) && d->GetKeyDown(key);
}

bool WentUp(InputKey key) {
    const DeviceInput* d = DeviceInput::Current();
    return key != InputKey::None && d && !d->IsKeyClaimed(key) && d->GetKeyUp(key);
}

float RealTimeNow() {
    // Without a current runtime the clock reads 0, so Initialize can run before the engine does.
    return engine::Runtime::TryCurrent() ? engine::Time::RealtimeSinceStartup() : 0.0f;
}

float FrameDelta() {
    return engine::Runtime::TryCurrent() ? engine::Time::DeltaTime() : 0.0f;
}

bool IsDown(AxisConfiguration::ButtonState s) {
    return s == AxisConfiguration::ButtonState::Pressed ||
           s == AxisConfiguration::ButtonState::JustPressed;
}

}  // namespace

// =================================================================================================
// [SECTION] the frame's update

void AxisConfiguration::Initialize() {
    UpdateRawAxisName();
    _value = Neutral;
    // Starting from the present moment keeps the first real-time step in Update from covering all
    // the time since startup.
    _lastUpdateTime = RealTimeNow();
    _remoteButtonState = ButtonState::Released;
    _analogButtonState = ButtonState::Released;
}

// Update takes the clock as an argument, so one reading can serve several axes in the same frame.
AxisConfiguration::FrameClock AxisConfiguration::ReadClock() {
    return {RealTimeNow(), FrameDelta(), InputManager::IgnoreTimescale()};
}

void AxisConfiguration::Update(const FrameClock& clock) {
    _deltaTime = clock.ignoreTimescale ? clock.realTime - _lastUpdateTime : clock.frameDelta;
    // The time is stored in both modes, so switching to real time later does not produce one huge
    // step.
    _lastUpdateTime = clock.realTime;

    // The fields may have been changed since the last Update, for instance by Copy, so they are
    // compared with the values the raw axis was last built from.
    if (type != _lastType || axis != _lastAxis || joystick != _lastJoystick) {
        // These two types read `_value` directly, so a value left from the former type would show
        // up as input.
        if (type != _lastType &&
            (type == InputType::DigitalAxis || type == InputType::RemoteAxis)) {
            _value = Neutral;
        }
        UpdateRawAxisName();
    }
    // With both directions held the value freezes where it is: it neither moves nor falls back to
    // neutral.
    if (type == InputType::DigitalAxis && !(PositiveHeld() && NegativeHeld())) {
        UpdateDigitalAxisValue();
    }
    if (type == InputType::AnalogButton) {
        UpdateAnalogButtonValue();
    }
}

void AxisConfiguration::UpdateDigitalAxisValue() {
    // Both rates are in units per second: a sensitivity of 3 at a step of 0.02 s adds 0.06 per
    // update, so going from 0 to 1 takes 17 updates.
    const float s = sensitivity * _deltaTime;
    const float g = gravity * _deltaTime;
    if (PositiveHeld()) {
        // With `snap`, a press against the current direction starts from neutral at once; without
        // it the value first has to travel back at the sensitivity rate.
        if (_value < Neutral && snap) {
            _value = Neutral;
        }
        _value = std::min(_value + s, Positive);
    } else if (NegativeHeld()) {
        if (_value > Neutral && snap) {
            _value = Neutral;
        }
        _value = std::max(_value - s, Negative);
    } else if (_value < Neutral) {
        // The bound stops the fall at neutral: from -0.03 with a step of 0.06 the value ends at 0,
        // not at 0.03.
        _value = std::min(_value + g, Neutral);
    } else if (_value > Neutral) {
        _value = std::max(_value - g, Neutral);
    }
}

void AxisConfiguration::UpdateAnalogButtonValue() {
    float v = RawValue();
    if (invert) {
        v = -v;
    }
    // Only full deflection counts as pressed, and `invert` moves that to the other end, a raw -1.
    // JustPressed and JustReleased each last one update, then settle into Pressed or Released if
    // the input stays the same.
    if (v >= 1.0f) {
        if (_analogButtonState == ButtonState::Released ||
            _analogButtonState == ButtonState::JustReleased) {
            _analogButtonState = ButtonState::JustPressed;
            // The count outlives the one-update state, so BeginPhysicsStep can still notice a
            // press that came and went between two steps.
            ++_presses;
        } else if (_analogButtonState == ButtonState::JustPressed) {
            _analogButtonState = ButtonState::Pressed;
        }
    } else {
        if (_analogButtonState == ButtonState::Pressed ||
            _analogButtonState == ButtonState::JustPressed) {
            _analogButtonState = ButtonState::JustReleased;
            ++_releases;
        } else if (_analogButtonState == ButtonState::JustReleased) {
            _analogButtonState = ButtonState::Released;
        }
    }
}

// The name is built from clamped numbers; `axis` and `joystick` keep what they hold.
void AxisConfiguration::UpdateRawAxisName() {
    // Types that read no device axis leave this empty, and RawValue and SmoothedValue then return
    // 0.
    _rawAxis.reset();
    if (type == InputType::AnalogAxis || type == InputType::AnalogButton) {
        int j = joystick;
        if (j < 0 || j >= MaxJoysticks) {
            j = std::clamp(j, 0, MaxJoysticks - 1);
            Log::Warning(
                Format("Desired joystick is out of range. Joystick has been clamped to {0}.", j));
        }
        int a = axis;
        if (a >= MaxJoystickAxes) {
            a = MaxJoystickAxes - 1;
            Log::Warning(Format(
                "Desired joystick axis is out of range. Joystick axis will be clamped to {0}.", a));
        } else if (a < 0) {
            a = 0;
        }
        _rawAxis = RawAxis{RawAxis::Kind::Joystick, j, a};
    } else if (type == InputType::MouseAxis) {
        int a = axis;
        if (a < 0 || a >= MaxMouseAxes) {
            a = std::clamp(a, 0, MaxMouseAxes - 1);
            Log::Warning(Format(
                "Desired mouse axis is out of range. Mouse axis will be clamped to {0}.", a));
        }
        _rawAxis = RawAxis{RawAxis::Kind::Mouse, 0, a};
    }
    _rawAxisName = _rawAxis ? _rawAxis->Name() : std::string();
    // The unclamped fields are remembered. With the clamped numbers here, an out-of-range axis
    // would look changed in every Update and repeat its warning each time.
    _lastType = type;
    _lastAxis = axis;
    _lastJoystick = joystick;
}

// =================================================================================================
// [SECTION] reading values

bool AxisConfiguration::PositiveHeld() const {
    return Held(positive) || Held(altPositive);
}

bool AxisConfiguration::NegativeHeld() const {
    return Held(negative) || Held(altNegative);
}

float AxisConfiguration::RawValue() const {
    const DeviceInput* d = DeviceInput::Current();
    return d && _rawAxis ? d->GetAxisRaw(*_rawAxis) : 0.0f;
}

float AxisConfiguration::SmoothedValue() const {
    const DeviceInput* d = DeviceInput::Current();
    return d && _rawAxis ? d->GetAxis(*_rawAxis) : 0.0f;
}

float AxisConfiguration::GetAxis() const {
    float v = Neutral;
    switch (type) {
        case InputType::MouseAxis:
            // Mouse movement is scaled but not clamped, so a fast move can go beyond 1.
            v = SmoothedValue() * sensitivity;
            break;
        case InputType::DigitalAxis:
        case InputType::RemoteAxis:
            v = _value;
            break;
        case InputType::AnalogAxis:
            v = SmoothedValue();
            // The dead zone is tested before sensitivity, and what passes is not rescaled: with a
            // dead zone of 0.2 and a sensitivity of 2, 0.19 gives 0, 0.2 gives 0.4 and 0.6 is
            // clamped to 1.
            if (std::fabs(v) < deadZone) {
                v = Neutral;
            }
            v = std::clamp(v * sensitivity, Negative, Positive);
            break;
        default:
            break;
    }
    return invert ? -v : v;
}

float AxisConfiguration::GetAxisRaw() const {
    float v = Neutral;
    switch (type) {
        case InputType::MouseAxis:
        case InputType::AnalogAxis:
            v = RawValue();
            break;
        case InputType::DigitalAxis:
            // The positive side wins when both are held.
            v = PositiveHeld() ? Positive : (NegativeHeld() ? Negative : Neutral);
            break;
        default:
            break;
    }
    return invert ? -v : v;
}

bool AxisConfiguration::GetButton() const {
    switch (type) {
        case InputType::Button:
            return Held(positive) || Held(altPositive);
        case InputType::RemoteButton:
            return IsDown(_remoteButtonState);
        case InputType::AnalogButton:
            return IsDown(_analogButtonState);
        default:
            return false;
    }
}

bool AxisConfiguration::GetButtonDown() const {
    switch (type) {
        case InputType::Button:
            return WentDown(positive) || WentDown(altPositive);
        case InputType::RemoteButton:
            // A frame may hold no physics step or several, so the per-frame state could be missed
            // or seen twice there. Inside a step the answer comes from the flags that
            // BeginPhysicsStep set.
            return engine::Time::InFixedTimeStep() ? _stepPressed
                                                   : _remoteButtonState == ButtonState::JustPressed;
        case InputType::AnalogButton:
            return engine::Time::InFixedTimeStep() ? _stepPressed
                                                   : _analogButtonState == ButtonState::JustPressed;
        default:
            return false;
    }
}

bool AxisConfiguration::GetButtonUp() const {
    switch (type) {
        case InputType::Button:
            return WentUp(positive) || WentUp(altPositive);
        case InputType::RemoteButton:
            return engine::Time::InFixedTimeStep()
                       ? _stepReleased
                       : _remoteButtonState == ButtonState::JustReleased;
        case InputType::AnalogButton:
            return engine::Time::InFixedTimeStep()
                       ? _stepReleased
                       : _analogButtonState == ButtonState::JustReleased;
        default:
            return false;
    }
}

// Axes count only at full deflection, so 0.9 is no input. Mouse and analog axes are judged by
// their raw value, before dead zone, sensitivity and inversion.
bool AxisConfiguration::AnyInput() const {
    switch (type) {
        case InputType::Button:
            return Held(positive) || Held(altPositive);
        case InputType::DigitalAxis:
        case InputType::RemoteAxis:
            return std::fabs(_value) >= 1.0f;
        case InputType::RemoteButton:
            return IsDown(_remoteButtonState);
        case InputType::AnalogButton:
            return IsDown(_analogButtonState);
        default:
            return std::fabs(RawValue()) >= 1.0f;
    }
}

// The three AnyKey queries look at all four keys whatever the type, so keys assigned to an axis
// that is not digital count too.
bool AxisConfiguration::AnyKey() const {
    return Held(positive) || Held(altPositive) || Held(negative) || Held(altNegative);
}

bool AxisConfiguration::AnyKeyDown() const {
    return WentDown(positive) || WentDown(altPositive) || WentDown(negative) ||
           WentDown(altNegative);
}

bool AxisConfiguration::AnyKeyUp() const {
    return WentUp(positive) || WentUp(altPositive) || WentUp(negative) || WentUp(altNegative);
}

// =================================================================================================
// [SECTION] setting sources and remote values

void AxisConfiguration::SetMouseAxis(int mouseAxis) {
    // A call for the wrong type is dropped silently here and in the two analog setters, while the
    // remote setters log a warning.
    if (type != InputType::MouseAxis) {
        return;
    }
    axis = mouseAxis;
    _lastAxis = mouseAxis;
    // Rebuilding at once lets the new source be read before the next Update.
    UpdateRawAxisName();
}

void AxisConfiguration::SetAnalogAxis(int joystickIndex, int joystickAxis) {
    if (type != InputType::AnalogAxis) {
        return;
    }
    joystick = joystickIndex;
    axis = joystickAxis;
    _lastJoystick = joystickIndex;
    _lastAxis = joystickAxis;
    UpdateRawAxisName();
}

void AxisConfiguration::SetAnalogButton(int joystickIndex, int joystickAxis) {
    if (type != InputType::AnalogButton) {
        return;
    }
    joystick = joystickIndex;
    axis = joystickAxis;
    _lastJoystick = joystickIndex;
    _lastAxis = joystickAxis;
    UpdateRawAxisName();
}

void AxisConfiguration::SetRemoteAxisValue(float value) {
    if (type != InputType::RemoteAxis) {
        Log::Warning(
            Format("You are trying to manually change the value of axis '{0}' which is "
                   "not of type 'RemoteAxis'",
                   name));
        return;
    }
    // The value is stored as given: no clamping, dead zone or sensitivity applies, and GetAxis
    // only adds the inversion.
    _value = value;
}

void AxisConfiguration::SetRemoteButtonValue(bool down, bool justChanged) {
    if (type != InputType::RemoteButton) {
        Log::Warning(
            Format("You are trying to manually change the value of button '{0}' which "
                   "is not of type 'RemoteButton'",
                   name));
        return;
    }
    if (down) {
        // Update does not advance the remote state, so JustPressed stays until the caller reports
        // again with `justChanged` false. Only a call with `justChanged` true adds to the counts.
        _remoteButtonState = justChanged ? ButtonState::JustPressed : ButtonState::Pressed;
        _presses += justChanged ? 1 : 0;
    } else {
        _remoteButtonState = justChanged ? ButtonState::JustReleased : ButtonState::Released;
        _releases += justChanged ? 1 : 0;
    }
}

// Has to run before the queries of a physics step. It compares the running counts with those of
// the previous step: if `_presses` went from 3 to 5, this step reports one press, and the next
// reports none unless the count moves again.
void AxisConfiguration::BeginPhysicsStep() {
    _stepPressed = _presses != _stepPresses;
    _stepReleased = _releases != _stepReleases;
    _stepPresses = _presses;
    _stepReleases = _releases;
}

// =================================================================================================
// [SECTION] copying, reset and names

void AxisConfiguration::Copy(const AxisConfiguration& source) {
    // Only settings are copied. The current value, button states, counts and raw axis stay as they
    // were; the next Update rebuilds the raw axis if type, axis or joystick now differ.
    name = source.name;
    description = source.description;
    positive = source.positive;
    negative = source.negative;
    altPositive = source.altPositive;
    altNegative = source.altNegative;
    deadZone = source.deadZone;
    gravity = source.gravity;
    sensitivity = source.sensitivity;
    snap = source.snap;
    invert = source.invert;
    type = source.type;
    axis = source.axis;
    joystick = source.joystick;
}

void AxisConfiguration::Reset() {
    // Settings, raw axis and press counts are kept; only the current value and the button states
    // return to rest.
    _value = Neutral;
    _remoteButtonState = ButtonState::Released;
    _analogButtonState = ButtonState::Released;
}

std::optional<InputKey> AxisConfiguration::StringToKey(std::string_view value) {
    // Empty text is a valid answer meaning no key, not a failed lookup.
    if (value.empty()) {
        return InputKey::None;
    }
    return engine::KeyFromNameIgnoreCase(value);
}

std::optional<InputType> AxisConfiguration::StringToInputType(std::string_view value) {
    // Empty text falls back to Button, so an entry without a type still gets one.
    if (value.empty()) {
        return InputType::Button;
    }
    return InputTypeFromName(value);
}

std::shared_ptr<AxisConfiguration> AxisConfiguration::Duplicate(const AxisConfiguration& source) {
    // The copy shares nothing with the source and starts with fresh running state; its raw axis is
    // not built here.
    auto copy = std::make_shared<AxisConfiguration>();
    copy->Copy(source);
    return copy;
}

}  // namespace Korvex
