#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// Foot placement and head look-at for a humanoid animator, set from its IK callback: each foot
// is planted on the ground found straight below its pivot, with the weights the animation gives
// in "IK Left Foot" and "IK Right Foot"; the head turns towards `lookTarget`.
//
// The foot rays reach as far as the leg is long (measured on the skeleton at Init) and pass
// through the "Player" layer, through triggers and through every collider of the body's own
// hierarchy (an enemy's ragdoll legs, say), so a body never plants its feet on itself.
class InverseKinematics {
public:
    virtual ~InverseKinematics() = default;

    engine::Transform* LookTarget() const { return lookTarget.Get(); }
    void LookTarget(engine::Transform* value) { lookTarget = value; }
    bool Active() const { return active; }
    void Active(bool value) { active = value; }
    bool FootIKActive() const { return footIKActive; }
    void FootIKActive(bool value) { footIKActive = value; }
    bool HeadIKActive() const { return headIKActive; }
    void HeadIKActive(bool value) { headIKActive = value; }

    // Takes the animator's foot bones and builds the layer filter of the foot rays.
    void Init(engine::Animator& animator);
    virtual void FootIK();
    virtual void HeadIK();
    void SetActive(bool value) { active = value; }
    void SetFootIKActive(bool value) { footIKActive = value; }
    void SetHeadIKActive(bool value) { headIKActive = value; }
    void UpdateTarget(engine::Transform* target) { lookTarget = target; }

    // Every layer but "Player"; every layer when there is none.
    int32_t IgnoreLayer() const { return ignoreLayer; }
    float FootRayLength() const { return m_FootRayLength; }

    static void Register(engine::TypeRegistry& registry);

private:
    // Plants one foot; false when its ray finds no ground.
    bool PlaceFoot(int goal, const engine::Transform& pivot, const engine::Transform& foot);

    engine::Ref<engine::Transform> leftFootPivot;
    engine::Ref<engine::Transform> rightFootPivot;
    // Height of the foot goal above the ground hit.
    float offsetY = 0.0f;
    engine::Ref<engine::Transform> lookTarget;
    float upperBodyIKWeight = 0.0f;
    float bodyIKWeight = 0.0f;
    float headIKWeight = 0.0f;
    float eyesIKWeight = 0.0f;
    float clampWeight = 0.0f;
    bool active = false;
    bool footIKActive = false;
    bool headIKActive = false;
    engine::Ref<engine::Animator> animator;
    float leftFootWeight = 0.0f;
    float rightFootWeight = 0.0f;
    engine::Ref<engine::Transform> leftFoot;
    engine::Ref<engine::Transform> rightFoot;
    int32_t ignoreLayer = ~0;
    float m_FootRayLength = 0.0f;
};

}  // namespace Korvex
