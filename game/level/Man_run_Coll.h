#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Diagnostic trigger of a level template: logs "LevelC" when the object tagged "p" enters.
class Man_run_Coll final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
