#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex::AI {

// Makes its object a root of the scene when it starts, keeping its place in the world. Damage
// of hit-scan rays goes to the root of the struck hierarchy, so an enemy laid out inside a
// group template (an area with its patrol routes) must leave the group to be hurt at all.
class DetachFromParent : public engine::Component {
public:
    void Start() override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Korvex::AI
