/*
 * Forwards each static query to the current DeviceInput and supplies a neutral answer when there
 * is none: false, zero, an empty list or string, or a default-built value. The class keeps no
 * state of its own, so an answer depends on which DeviceInput is current at the moment of the
 * call. Setters follow the same path but do nothing without a device, so a value set then is not
 * remembered for a device that appears later.
 */
#include "engine/device/Input.h"

#include "engine/device/DeviceInput.h"

namespace engine {

namespace {
// Looked up again on every call instead of being cached, so no pointer outlives the device it
// names. The const return type keeps queries from changing the device; setters fetch the mutable
// pointer themselves.
const DeviceInput* Device() {
    return DeviceInput::Current();
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    // The null test must come first: && stops there, so the second lookup is dereferenced only
    // when a device exists.
    return Device() && Device()->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Device() && Device()->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Device() && Device()->GetKeyUp(key);
}
bool Input::AnyKey() {
    return Device() && Device()->AnyKey();
}
bool Input::AnyKeyDown() {
    return Device() && Device()->AnyKeyDown();
}
bool Input::GetMouseButton(int button) {
    return Device() && Device()->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return Device() && Device()->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return Device() && Device()->GetMouseButtonUp(button);
}
Vector3 Input::MousePosition() {
    return Device() ? Device()->MousePosition() : Vector3();
}
Vector2 Input::MouseScrollDelta() {
    return Device() ? Device()->MouseScrollDelta() : Vector2();
}
bool Input::MousePresent() {
    return Device() && Device()->MousePresent();
}
float Input::GetAxis(std::string_view name) {
    return Device() ? Device()->GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    return Device() ? Device()->GetAxisRaw(name) : 0.0f;
}
int Input::TouchCount() {
    return Device() ? Device()->TouchCount() : 0;
}
Touch Input::GetTouch(int index) {
    // Without a device the index is ignored and a default Touch comes back, so callers should
    // bound the index by TouchCount(), which is then 0.
    return Device() ? Device()->GetTouch(index) : Touch{};
}
std::vector<Touch> Input::Touches() {
    return Device() ? Device()->Touches() : std::vector<Touch>{};
}
bool Input::TouchSupported() {
    return Device() && Device()->TouchSupported();
}
bool Input::MultiTouchEnabled() {
    return Device() && Device()->MultiTouchEnabled();
}
// Without a device the request is dropped, and MultiTouchEnabled() goes on reading false even
// after passing true here.
void Input::SetMultiTouchEnabled(bool enabled) {
    if (DeviceInput* d = DeviceInput::Current()) {
        d->SetMultiTouchEnabled(enabled);
    }
}
Vector3 Input::Acceleration() {
    return Device() ? Device()->Acceleration() : Vector3();
}
int Input::AccelerationEventCount() {
    return Device() ? Device()->AccelerationEventCount() : 0;
}
std::vector<AccelerationEvent> Input::AccelerationEvents() {
    return Device() ? Device()->AccelerationEvents() : std::vector<AccelerationEvent>{};
}
AccelerationEvent Input::GetAccelerationEvent(int index) {
    return Device() ? Device()->GetAccelerationEvent(index) : AccelerationEvent{};
}
Gyroscope Input::Gyro() {
    // The fallback is not all zeros: a default Gyroscope is disabled but has gravity (0, 0, -1).
    return Device() ? Device()->Gyro() : Gyroscope{};
}
Compass Input::GetCompass() {
    return Device() ? Device()->GetCompass() : Compass{};
}
DeviceOrientation Input::Orientation() {
    return Device() ? Device()->Orientation() : DeviceOrientation::Unknown;
}
bool Input::CompensateSensors() {
    return Device() && Device()->CompensateSensors();
}
void Input::SetCompensateSensors(bool compensate) {
    if (DeviceInput* d = DeviceInput::Current()) {
        d->SetCompensateSensors(compensate);
    }
}
std::string Input::InputString() {
    return Device() ? Device()->InputString() : std::string();
}
std::string Input::CompositionString() {
    return Device() ? Device()->CompositionString() : std::string();
}
Vector2 Input::CompositionCursorPos() {
    return Device() ? Device()->CompositionCursorPos() : Vector2();
}
void Input::SetCompositionCursorPos(Vector2 position) {
    if (DeviceInput* d = DeviceInput::Current()) {
        d->SetCompositionCursorPos(position);
    }
}
ImeCompositionMode Input::ImeMode() {
    // Auto is the fallback, so a caller can't tell a missing device from one left in Auto.
    return Device() ? Device()->ImeMode() : ImeCompositionMode::Auto;
}
void Input::SetImeMode(ImeCompositionMode mode) {
    if (DeviceInput* d = DeviceInput::Current()) {
        d->SetImeMode(mode);
    }
}
bool Input::ImeIsSelected() {
    return Device() && Device()->ImeIsSelected();
}
std::vector<std::string> Input::GetJoystickNames() {
    return Device() ? Device()->JoystickNames() : std::vector<std::string>{};
}
void Input::ResetInputAxes() {
    if (DeviceInput* d = DeviceInput::Current()) {
        d->ResetInputAxes();
    }
}

}  // namespace engine
