#include "game/input/DeviceFollower.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/KeyNames.h"
#include "game/input/InputManager.h"

namespace Korvex {

namespace {

// Codes below the joystick buttons are the keyboard's and the mouse's.
constexpr int32_t kFirstJoystickKey = 330;

}  // namespace

void DeviceFollower::Update() {
    const engine::DeviceInput* input = engine::DeviceInput::Current();
    if (!input || !InputManager::Instance()) {
        return;
    }
    Device used = Device::None;
    if (input->AnyKeyDown()) {
        for (size_t i = 0; i < engine::KeyCodeCount(); ++i) {
            const engine::KeyCode code = engine::KeyCodeAt(i);
            if (input->GetKeyDown(code)) {
                used = static_cast<int32_t>(code) < kFirstJoystickKey ? Device::Keyboard
                                                                      : Device::Controller;
                break;
            }
        }
    }
    if (used == Device::None && input->MouseDelta().SqrMagnitude() > 0.0f) {
        used = Device::Keyboard;
    }
    if (used == Device::None) {
        for (int slot = 0; slot < engine::RawAxis::kJoysticks && used == Device::None; ++slot) {
            for (int axis = 0; axis < engine::RawAxis::kJoystickAxes; ++axis) {
                if (std::fabs(input->GetAxis(engine::RawAxis{engine::RawAxis::Kind::Joystick, slot,
                                                             axis})) >= stickThreshold) {
                    used = Device::Controller;
                    break;
                }
            }
        }
    }
    if (used == Device::None) {
        return;
    }
    // Compared with what player One has now, not with what this component last asked for: a
    // load, a re-initialisation or another caller may have changed it since.
    const std::string& wanted =
        used == Device::Keyboard ? keyboardConfiguration : controllerConfiguration;
    if (const auto current = InputManager::PlayerOneConfiguration();
        current && current->name == wanted) {
        return;
    }
    if (!Available(wanted)) {
        return;
    }
    InputManager::SetInputConfiguration(wanted, PlayerID::One);
}

// Whether player One can be given the configuration without an error: it exists and no other
// player uses it. Asked every time a device is used, so a missing one must stay quiet.
bool DeviceFollower::Available(const std::string& name) {
    if (!InputManager::GetInputConfiguration(name)) {
        return false;
    }
    for (const PlayerID other : {PlayerID::Two, PlayerID::Three, PlayerID::Four}) {
        const auto configuration = InputManager::GetInputConfiguration(other);
        if (configuration && configuration->name == name) {
            return false;
        }
    }
    return true;
}

void DeviceFollower::Register(engine::TypeRegistry& registry) {
    registry.Component<DeviceFollower>("DeviceFollower")
        .Field("keyboardConfiguration", &DeviceFollower::keyboardConfiguration)
        .Field("controllerConfiguration", &DeviceFollower::controllerConfiguration)
        .Field("stickThreshold", &DeviceFollower::stickThreshold);
}

}  // namespace Korvex
