#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Removes its object `lifetime` seconds after it starts: impact marks and effects that should
// not stay for the rest of the level.
class TimedDestroy final : public engine::Component {
public:
    float lifetime = 10.0f;  // seconds

    void Start() override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Korvex
