/*
 * Keeps a list of what an enemy can see, refreshed by a coroutine that Start launches. Each search
 * rebuilds `visibleTargets` from scratch: a physics overlap gathers candidates, then health, angle
 * and finally a ray against obstacles thin them out. ViewCast sends the same kind of ray along a
 * chosen angle and leaves the list alone.
 */
#include "game/ai/AIFieldOfView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/BodyRaycast.h"
#include "game/weapons/IHealth.h"

namespace Korvex::AI {

void AIFieldOfView::Start() {
    StartCoroutine(FindTargetsWithDelay(kSearchInterval));
}

engine::Routine AIFieldOfView::FindTargetsWithDelay(float delay) {
    while (true) {
        // Waiting comes first, so the first search runs one `delay` after Start.
        co_await engine::WaitForSeconds{delay};
        FindVisibleTargets();
    }
}

void AIFieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    const engine::Transform& self = GetTransform();
    const engine::Vector3 eye = self.Position();
    const engine::Vector3 forward = self.Forward();
    for (engine::Collider* collider : engine::Physics::OverlapSphere(eye, viewRadius, targetMask)) {
        engine::GameObject& object = collider->GetGameObject();
        const IHealth* health = object.GetComponent<IHealth>();
        if (!health) {
            break;
        }
        if (!health->IsAlive()) {
            continue;
        }
        engine::Transform& target = object.GetTransform();
        const engine::Vector3 toTarget = target.Position() - eye;
        const engine::Vector3 dirToTarget = toTarget.Normalized();
        // `viewAngle` is the full opening, so half of it lies on each side: at 90, a target 44
        // degrees off passes and one at 45 does not.
        if (engine::Vector3::Angle(forward, dirToTarget) >= viewAngle * 0.5f) {
            continue;
        }
        engine::RaycastHit blocker;
        // The ray is only as long as the distance to the target, so an obstacle behind it does not
        // hide it.
        if (!BodyRaycast::Raycast(self, eye, dirToTarget, blocker, toTarget.Magnitude(),
                                  obstacleMask)) {
            visibleTargets.emplace_back(&target);
        }
    }
}

engine::Vector3 AIFieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) {
        angleInDegrees += GetTransform().EulerAngles().y;
    }
    const float a = angleInDegrees * engine::Mathf::kDeg2Rad;
    // Yaw counts from +z towards +x: 0 gives (0, 0, 1) and 90 gives (1, 0, 0).
    return {std::sin(a), 0.0f, std::cos(a)};
}

ViewCastInfo AIFieldOfView::ViewCast(float globalAngle) {
    const engine::Vector3 dir = DirFromAngle(globalAngle, true);
    const engine::Vector3 eye = GetTransform().Position();
    engine::RaycastHit hit;
    if (BodyRaycast::Raycast(GetTransform(), eye, dir, hit, viewRadius, obstacleMask)) {
        return {true, hit.point, hit.distance, globalAngle};
    }
    // A miss still yields an end point, at full radius, so the outline has no gap.
    return {false, eye + dir * viewRadius, viewRadius, globalAngle};
}

void AIFieldOfView::Register(engine::TypeRegistry& registry) {
    registry.Component<AIFieldOfView>("AIFieldOfView")
        .Field("viewRadius", &AIFieldOfView::viewRadius)
        .Field("viewAngle", &AIFieldOfView::viewAngle)
        .Field("targetMask", &AIFieldOfView::targetMask)
        .Field("obstacleMask", &AIFieldOfView::obstacleMask)
        .Field("visibleTargets", &AIFieldOfView::visibleTargets);
}

}  // namespace Korvex::AI
