#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Gives the on-screen control's KeyBinding beside it the keys of a named button of the mapping:
// the keys of that button in every configuration where it is a key button (keyboard and mouse,
// the controller; a first-controller button answers from any controller). Read every frame before
// the binding's own step, so a rebinding on the controls screen or a loaded mapping file works at
// once; without an input manager, or when no configuration has the button, the binding keeps the
// keys its content gave it.
class MappedKeys final : public engine::Component {
public:
    static constexpr int kExecutionOrder = -100;

    std::string button;

    void Update() override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
