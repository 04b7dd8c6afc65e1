#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/ai/ViewCastInfo.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex::AI {

// An enemy's sight: five times a second it lists the live damageable objects within
// `viewRadius` on the `targetMask` layers that lie strictly inside the cone of `viewAngle`
// degrees around its forward direction with no `obstacleMask` collider in between (its own
// body never counts as one: the sight rays start at its feet, inside its capsule). The
// search takes colliders in the physics scene's order and ends at the first one whose object
// carries no IHealth.
class AIFieldOfView : public engine::Component {
public:
    static constexpr float kSearchInterval = 0.2f;

    float ViewRadius() const { return viewRadius; }
    void ViewRadius(float value) { viewRadius = value; }
    // Full opening angle, degrees.
    float ViewAngle() const { return viewAngle; }
    void ViewAngle(float value) { viewAngle = value; }
    int32_t TargetMask() const { return targetMask; }
    void TargetMask(int32_t value) { targetMask = value; }
    int32_t ObstacleMask() const { return obstacleMask; }
    void ObstacleMask(int32_t value) { obstacleMask = value; }
    const std::vector<engine::Ref<engine::Transform>>& VisibleTargets() const {
        return visibleTargets;
    }
    void VisibleTargets(const std::vector<engine::Ref<engine::Transform>>& value) {
        visibleTargets = value;
    }

    void Start() override;
    // Searches every `delay` seconds for as long as the component lives.
    virtual engine::Routine FindTargetsWithDelay(float delay);
    virtual void FindVisibleTargets();
    // The sight ray along a global angle, for drawing the cone's outline.
    virtual ViewCastInfo ViewCast(float globalAngle);
    // The horizontal unit vector of a yaw angle; a local angle is turned by the enemy's yaw.
    engine::Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

    static void Register(engine::TypeRegistry& registry);

private:
    float viewRadius = 0.0f;
    float viewAngle = 0.0f;
    int32_t targetMask = 0;
    int32_t obstacleMask = 0;
    std::vector<engine::Ref<engine::Transform>> visibleTargets;
};

}  // namespace Korvex::AI
