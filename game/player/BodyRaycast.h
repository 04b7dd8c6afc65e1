#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Transform;
}

namespace Korvex {

// Rays that a character casts from inside or beside its own body (foot placement, sight): the
// colliders of the character's own hierarchy (the one under the root of `body`) are passed, so
// its legs, ragdoll bones and capsule never stand in for the ground or an obstacle, wherever
// the physics world last saw them.
class BodyRaycast {
public:
    // The nearest collider along the ray within `maxDistance` that is not part of the body.
    static bool Raycast(
        const engine::Transform& body, engine::Vector3 origin, engine::Vector3 direction,
        engine::RaycastHit& hit, float maxDistance, int layerMask,
        engine::QueryTriggerInteraction triggers = engine::QueryTriggerInteraction::UseGlobal);
};

}  // namespace Korvex
