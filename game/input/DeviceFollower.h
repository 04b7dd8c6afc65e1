#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Gives player One the configuration of the device used last: keyboard and mouse, or a game
// controller. Put it beside the input manager. A configuration that is missing or held by
// another player is not taken, and nothing is logged for it.
class DeviceFollower final : public engine::Component {
public:
    std::string keyboardConfiguration = "KeyboardAndMouse";
    std::string controllerConfiguration = "Gamepad";
    // Stick travel that counts as use; less is taken for drift.
    float stickThreshold = 0.35f;

    void Update() override;

    static void Register(engine::TypeRegistry& registry);

private:
    enum class Device { None, Keyboard, Controller };

    static bool Available(const std::string& name);
};

}  // namespace Korvex
