#include "game/player/BodyRaycast.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Korvex {

bool BodyRaycast::Raycast(const engine::Transform& body, engine::Vector3 origin,
                          engine::Vector3 direction, engine::RaycastHit& hit, float maxDistance,
                          int layerMask, engine::QueryTriggerInteraction triggers) {
    // The root is looked up at every cast: a character may leave its group after start-up.
    const engine::Transform& own = body.Root();
    for (engine::RaycastHit& candidate :
         engine::Physics::RaycastAll(origin, direction, maxDistance, layerMask, triggers)) {
        const engine::Collider* collider = candidate.collider.Get();
        if (collider && &collider->GetTransform().Root() == &own) {
            continue;
        }
        hit = std::move(candidate);
        return true;
    }
    return false;
}

}  // namespace Korvex
