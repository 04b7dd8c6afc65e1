#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Turns its object about its own y axis at 28 degrees per second.
class Roted_obj final : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 28.0f;

    // True turns the other way (-28 degrees per second).
    bool isleft = false;

    void Update() override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
