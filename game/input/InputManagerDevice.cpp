// Pass-through queries: straight from the device layer, with nothing added; no manager needed.
#include "engine/device/Input.h"
#include "game/input/InputManager.h"

namespace Korvex {

using engine::Input;

engine::Vector3 InputManager::acceleration() {
    return Input::Acceleration();
}
int InputManager::accelerationEventCount() {
    return Input::AccelerationEventCount();
}
// The events come back by value, so the caller owns its vector and may change it without touching
// the device layer.
std::vector<engine::AccelerationEvent> InputManager::accelerationEvents() {
    return Input::AccelerationEvents();
}
// The index is forwarded with no range check here. Callers should count from 0 up to, but not
// including, accelerationEventCount().
engine::AccelerationEvent InputManager::GetAccelerationEvent(int index) {
    return Input::GetAccelerationEvent(index);
}
bool InputManager::anyKey() {
    return Input::AnyKey();
}
bool InputManager::anyKeyDown() {
    return Input::AnyKeyDown();
}
engine::Compass InputManager::compass() {
    return Input::GetCompass();
}
engine::Gyroscope InputManager::gyro() {
    return Input::Gyro();
}
engine::DeviceOrientation InputManager::deviceOrientation() {
    return Input::Orientation();
}
std::string InputManager::compositionString() {
    return Input::CompositionString();
}
engine::Vector2 InputManager::compositionCursorPos() {
    return Input::CompositionCursorPos();
}
// Setter half of an overloaded pair: the same name reads with no argument and writes with one. The
// value goes straight to the device layer and no copy is kept here, so the getter asks the device
// layer again on each call.
void InputManager::compositionCursorPos(engine::Vector2 position) {
    Input::SetCompositionCursorPos(position);
}
engine::ImeCompositionMode InputManager::imeCompositionMode() {
    return Input::ImeMode();
}
void InputManager::imeCompositionMode(engine::ImeCompositionMode mode) {
    Input::SetImeMode(mode);
}
bool InputManager::imeIsSelected() {
    return Input::ImeIsSelected();
}
std::string InputManager::inputString() {
    return Input::InputString();
}
// The device layer reports three components and z is dropped here, so (640, 360, 0) becomes (640,
// 360).
engine::Vector2 InputManager::mousePosition() {
    const engine::Vector3 p = Input::MousePosition();
    return {p.x, p.y};
}
bool InputManager::mousePresent() {
    return Input::MousePresent();
}
bool InputManager::touchSupported() {
    return Input::TouchSupported();
}
int InputManager::touchCount() {
    return Input::TouchCount();
}
std::vector<engine::Touch> InputManager::touches() {
    return Input::Touches();
}
// As with GetAccelerationEvent, the index is not checked here; touchCount() gives the number to
// stay below.
engine::Touch InputManager::GetTouch(int index) {
    return Input::GetTouch(index);
}
bool InputManager::multiTouchEnabled() {
    return Input::MultiTouchEnabled();
}
void InputManager::multiTouchEnabled(bool enabled) {
    Input::SetMultiTouchEnabled(enabled);
}
bool InputManager::compensateSensors() {
    return Input::CompensateSensors();
}
void InputManager::compensateSensors(bool compensate) {
    Input::SetCompensateSensors(compensate);
}
// Reads the key itself and consults neither the input configurations nor their axes, so remapping
// a button does not change the answer for a given key.
bool InputManager::GetKey(InputKey key) {
    return Input::GetKey(key);
}
bool InputManager::GetKeyDown(InputKey key) {
    return Input::GetKeyDown(key);
}
bool InputManager::GetKeyUp(InputKey key) {
    return Input::GetKeyUp(key);
}
bool InputManager::GetMouseButton(int index) {
    return Input::GetMouseButton(index);
}
bool InputManager::GetMouseButtonDown(int index) {
    return Input::GetMouseButtonDown(index);
}
bool InputManager::GetMouseButtonUp(int index) {
    return Input::GetMouseButtonUp(index);
}
std::vector<std::string> InputManager::GetJoystickNames() {
    return Input::GetJoystickNames();
}
// Forwards to the device layer only; this body changes none of the manager's own axis records or
// player slots.
void InputManager::ResetInputAxes() {
    Input::ResetInputAxes();
}

}  // namespace Korvex
