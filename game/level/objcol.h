#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Diagnostic trigger of a level template: logs the name of whatever enters it.
class objcol final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
