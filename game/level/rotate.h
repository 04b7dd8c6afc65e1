#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Spins its object at a fixed rate about its own axes, once per physics step.
class rotate final : public engine::Component {
public:
    // Degrees per second about the object's own x, y and z axes.
    float speedX = 10.0f;
    float speedY = 10.0f;
    float speedZ = 10.0f;

    void FixedUpdate() override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
