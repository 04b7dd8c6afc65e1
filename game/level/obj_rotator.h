#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Turns its object about its own z axis at 40 degrees per second.
class obj_rotator final : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 40.0f;

    // True turns the other way (-40 degrees per second).
    bool isleft = false;

    void Update() override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
