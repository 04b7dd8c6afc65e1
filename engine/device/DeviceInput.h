#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/device/InputCall.h"
#include "engine/device/KeyCode.h"
#include "engine/device/RawAxis.h"
#include "engine/device/Sensors.h"
#include "engine/device/Touch.h"
#include "engine/device/Vibration.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class DeviceInput;

// Something that reports device events: the window's event pump, or nothing at all in a
// headless run (tests and the autoplay player feed DeviceInput directly).
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of every frame, before the frame's state is made.
    virtual void Poll(DeviceInput& input) = 0;
};

// The raw device input of one frame: keys held, gone down and gone up, the pointer, touches,
// game controllers, typed text. Events reported at any time take effect at the start of the
// next frame, so every component sees the same state all frame.
//
// Smoothing, by kind of raw axis: none for any of them, so GetAxis and GetAxisRaw give the same
// values. The mouse axes ("mouse_axis_0".."2", "Mouse X", "Mouse Y", "Mouse ScrollWheel") are the
// pointer's movement over the frame (pixels × 0.1, the wheel in notches × 0.1, plus the primary
// touch's movement on a touch screen): smoothing a per-frame movement would only delay it. A
// joystick axis ("joy_J_axis_A") is the stick's position, -1 to 1; dead zones and sensitivity
// belong to the bindings that read it.
class DeviceInput final : public RuntimeModule {
public:
    static constexpr float kMouseAxisScale = 0.1f;
    static constexpr size_t kKeyCount = 510;

    DeviceInput();
    ~DeviceInput() override;
    // The device input of the running runtime, or null when it has none.
    static DeviceInput* Current();

    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);
    // The device that buzzes (not owned; null: none, and a buzz is dropped). The platform
    // layer sets it and clears it before it goes away.
    void SetVibration(Vibration* vibration) { m_vibration = vibration; }
    Vibration* GetVibration() const { return m_vibration; }
    // Asks the device for a buzz; `strength` 0 to 1.
    void Buzz(float strength, int milliseconds) {
        if (m_vibration) {
            m_vibration->Buzz(strength, milliseconds);
        }
    }

    void OnFrameStart() override;
    void OnPhysicsStepBegin() override;

    // --- the frame's state ---------------------------------------------------------------------
    bool GetKey(KeyCode key) const { return Test(m_held, key); }
    // Asked in a physics step, a key went down (or up) since the last physics step, so a press
    // reaches the fixed-step code exactly once whatever the frame rate: a frame without a step
    // keeps it for the next, a frame of two steps gives it to the first.
    bool GetKeyDown(KeyCode key) const { return Test(InStep() ? m_stepDown : m_down, key); }
    bool GetKeyUp(KeyCode key) const { return Test(InStep() ? m_stepUp : m_up, key); }
    bool AnyKey() const { return m_heldCount > 0; }
    bool AnyKeyDown() const { return m_anyDown; }
    bool GetMouseButton(int button) const {
        return ButtonInRange(button) && GetKey(MouseKey(button));
    }
    bool GetMouseButtonDown(int button) const {
        return ButtonInRange(button) && GetKeyDown(MouseKey(button));
    }
    bool GetMouseButtonUp(int button) const {
        return ButtonInRange(button) && GetKeyUp(MouseKey(button));
    }
    // Pixels from the bottom-left corner; z is 0.
    Vector3 MousePosition() const { return {m_mousePosition.x, m_mousePosition.y, 0.0f}; }
    Vector2 MouseDelta() const { return m_mouseDelta; }
    Vector2 MouseScrollDelta() const { return m_wheel; }
    bool MousePresent() const { return m_mousePresent; }

    float GetAxis(const RawAxis& axis) const;
    float GetAxisRaw(const RawAxis& axis) const { return GetAxis(axis); }
    // By name ("mouse_axis_1", "joy_0_axis_3", "Mouse X"); 0 for an unknown name.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const { return GetAxis(name); }

    int TouchCount() const { return static_cast<int>(m_touches.size()); }
    // A touch of this frame by index; a neutral touch for an index out of range. Both
    // references are valid until the next frame starts or the next touch is fed in.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return m_touches; }
    bool TouchSupported() const { return m_touchSupported; }
    bool MultiTouchEnabled() const { return m_multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { m_multiTouch = enabled; }

    // Motion sensors; a desktop has none, so they read as a phone lying still, face up.
    Vector3 Acceleration() const { return m_acceleration; }
    Vector3 GyroRotationRate() const { return m_gyro.rotationRate; }
    float CompassHeading() const { return m_compass.magneticHeading; }
    const Gyroscope& Gyro() const { return m_gyro; }
    const Compass& GetCompass() const { return m_compass; }
    // Accelerometer readings reported for this frame, oldest first; valid until the next frame
    // starts.
    const std::vector<AccelerationEvent>& AccelerationEvents() const { return m_accelEvents; }
    int AccelerationEventCount() const { return static_cast<int>(m_accelEvents.size()); }
    // A neutral reading for an index out of range.
    AccelerationEvent GetAccelerationEvent(int index) const;
    DeviceOrientation Orientation() const { return m_orientation; }
    // Whether sensor values are turned to match the screen orientation.
    bool CompensateSensors() const { return m_compensateSensors; }
    void SetCompensateSensors(bool compensate) { m_compensateSensors = compensate; }

    // Text typed during this frame (UTF-8), and the text being composed; valid until the next
    // frame starts or more text is fed in.
    const std::string& InputString() const { return m_text; }
    const std::string& CompositionString() const { return m_composition; }
    Vector2 CompositionCursorPos() const { return m_compositionCursor; }
    void SetCompositionCursorPos(Vector2 p) { m_compositionCursor = p; }
    ImeCompositionMode ImeMode() const { return m_imeMode; }
    void SetImeMode(ImeCompositionMode mode) { m_imeMode = mode; }
    // Whether the user has picked an input method.
    bool ImeIsSelected() const { return m_imeSelected; }

    // Names of the game controllers by slot, in connection order; an empty name for a slot
    // whose controller was unplugged.
    std::vector<std::string> JoystickNames() const;

    // Keys that work a shown on-screen control: the named buttons and axes read through the
    // input layer leave a claimed key to that control, so one press does one thing. Claims
    // count, so two controls may claim a key and it stays claimed until both let go.
    void ClaimKey(KeyCode key);
    void ReleaseKeyClaim(KeyCode key);
    bool IsKeyClaimed(KeyCode key) const {
        return InRange(key) && m_claims[static_cast<size_t>(key)] > 0;
    }

    // Every axis reads 0 and no key counts as gone down or up until new events arrive.
    void ResetInputAxes();

    // --- reporting events (the window, the autoplay player, tests) -------------------------------
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // The pointer is now at `position` (pixels from the bottom-left).
    void MouseMovedTo(Vector2 position);
    // Movement while the pointer is locked, in pixels.
    void MouseMovedBy(Vector2 delta);
    void MouseWheel(Vector2 notches);
    void SetMousePresent(bool present);
    void TouchBegan(int fingerId, Vector2 position);
    void TouchMoved(int fingerId, Vector2 position);
    void TouchEnded(int fingerId);
    void TouchCanceled(int fingerId);
    void SetTouchSupported(bool supported);
    // Returns the controller's slot (the J of "joy_J_axis_A"), or -1 when all slots are taken.
    int JoystickConnected(std::string name);
    void JoystickDisconnected(int slot);
    void JoystickButton(int slot, int button, bool down);
    void JoystickAxis(int slot, int axis, float value);
    void TextTyped(std::string utf8);
    void CompositionChanged(std::string text, Vector2 cursor);
    void SetMotion(Vector3 acceleration, Vector3 gyroRate, float compassHeading);
    // One accelerometer reading; the frame's readings are listed from the next frame start, and
    // the last one becomes Acceleration().
    void AccelerationMeasured(Vector3 acceleration, float deltaTime);
    void SetGyroscope(const Gyroscope& gyro) { m_gyro = gyro; }
    void SetCompass(const Compass& compass) { m_compass = compass; }
    void SetOrientation(DeviceOrientation orientation) { m_orientation = orientation; }
    void SetImeSelected(bool selected) { m_imeSelected = selected; }

    // Every reporting call above, as it is made (a recorder of the session listens here).
    void SetCallTap(std::function<void(const InputCall&)> tap) { m_tap = std::move(tap); }
    // Makes a recorded call again.
    void Perform(const InputCall& call);

private:
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    struct PointerEvent {
        Vector2 value;
        bool absolute;
    };
    struct WheelEvent {
        Vector2 notches;
    };
    struct TouchEvent {
        int fingerId;
        Vector2 position;
        TouchPhase phase;
    };
    struct JoystickButtonEvent {
        int slot;
        int button;
        bool down;
    };
    struct JoystickAxisEvent {
        int slot;
        int axis;
        float value;
    };
    struct TextEvent {
        std::string text;
    };
    using Event = std::variant<KeyEvent, PointerEvent, WheelEvent, TouchEvent, JoystickButtonEvent,
                               JoystickAxisEvent, TextEvent, AccelerationEvent>;

    struct Joystick {
        std::string name;
        bool connected = false;
        std::array<float, RawAxis::kJoystickAxes> axes{};
        std::array<bool, 20> buttons{};
    };

    static bool InRange(KeyCode key) {
        const auto i = static_cast<int32_t>(key);
        return i >= 0 && static_cast<size_t>(i) < kKeyCount;
    }
    static bool Test(const std::array<bool, kKeyCount>& set, KeyCode key) {
        return InRange(key) && set[static_cast<size_t>(key)];
    }
    static bool ButtonInRange(int button) { return button >= 0 && button <= 6; }
    static KeyCode MouseKey(int button) { return static_cast<KeyCode>(323 + button); }

    void Apply(const Event& e);
    void Tap(const InputCall& call);
    void Press(KeyCode key);
    void Release(KeyCode key);
    void SetAnyJoystickButton(int button);

    std::vector<InputSource*> m_sources;
    Vibration* m_vibration = nullptr;
    std::vector<Event> m_events;

    std::array<bool, kKeyCount> m_held{};
    std::array<bool, kKeyCount> m_down{};
    std::array<bool, kKeyCount> m_up{};
    // Presses and releases no physics step has seen yet, and those of the step running now.
    std::array<bool, kKeyCount> m_pendingDown{};
    std::array<bool, kKeyCount> m_pendingUp{};
    std::array<bool, kKeyCount> m_stepDown{};
    std::array<bool, kKeyCount> m_stepUp{};
    static bool InStep();
    int m_heldCount = 0;
    bool m_anyDown = false;
    std::array<uint16_t, kKeyCount> m_claims{};

    Vector2 m_mousePosition;
    Vector2 m_mouseDelta;
    Vector2 m_wheel;
    Vector2 m_primaryTouchDelta;
    bool m_mousePresent = true;

    std::vector<Touch> m_touches;
    bool m_touchSupported = false;
    bool m_multiTouch = true;

    std::vector<Joystick> m_joysticks;

    Vector3 m_acceleration{0.0f, 0.0f, -1.0f};
    std::vector<AccelerationEvent> m_accelEvents;
    Gyroscope m_gyro;
    Compass m_compass;
    DeviceOrientation m_orientation = DeviceOrientation::Unknown;
    bool m_compensateSensors = true;

    std::string m_text;
    std::string m_composition;
    Vector2 m_compositionCursor;
    ImeCompositionMode m_imeMode = ImeCompositionMode::Auto;
    bool m_imeSelected = false;
    bool m_axesReset = false;
    std::function<void(const InputCall&)> m_tap;
    bool m_inDisconnect = false;
};

}  // namespace engine
