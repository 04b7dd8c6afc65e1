#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/ai/AIAnimatorHandler.h"
#include "game/ai/AIAttack.h"
#include "game/ai/AIFieldOfView.h"
#include "game/ai/PatrolSystem.h"
#include "game/weapons/IHealth.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex::AI {

// An enemy's decisions, made afresh each frame from what it sees and how far away that is:
// patrol while it sees nobody; chase a target beyond `shootDistance` up to
// `maxFollowDistance`; stand, turn and shoot within `shootDistance`; shoot while backing off
// within half of it (every bound included), facing the target; beyond `maxFollowDistance` it
// lets the target go.
// A hurt enemy makes one damped turning step towards where the blow came from and keeps that
// facing for a moment, walking on without turning to its walk. At death the agent and collider
// go off, the animator stops, the ragdoll bones fall under physics and the object is removed
// `timeBeforeDestory` seconds later; that happens once.
//
// Needs a damageable component (AIHealth) on its object; AIFieldOfView, AIAnimatorHandler, a
// NavMeshAgent, an AudioSource and a Collider are used when there.
class AIBehaviour : public engine::Component {
public:
    // Damping of the turning steps towards a target and towards a blow.
    static constexpr float kTurnDamping = 3.0f;
    // Seconds a hurt enemy keeps the facing its turn towards the blow gave it before its agent
    // may turn it towards its walk again: long enough to be seen, and to see the shooter at
    // the next searches of its sight.
    static constexpr float kHitFacingHold = 1.0f;

    float ShootDistance() const { return shootDistance; }
    void ShootDistance(float value) { shootDistance = value; }
    float MaxFollowDistance() const { return maxFollowDistance; }
    void MaxFollowDistance(float value) { maxFollowDistance = value; }
    float TimeBeforeDestory() const { return timeBeforeDestory; }
    void TimeBeforeDestory(float value) { timeBeforeDestory = value; }
    PatrolSystem& _PatrolSystem() { return patrolSystem; }
    void _PatrolSystem(const PatrolSystem& value) { patrolSystem = value; }
    AIAttack& Attack() { return attack; }
    void Attack(const AIAttack& value) { attack = value; }
    // This frame's target, or null.
    engine::Transform* Target() const { return target.Get(); }
    IHealth* Health() const { return health.Get(); }
    void Health(IHealth* value) { health = value; }
    AIFieldOfView* FieldOfView() const { return fieldOfView.Get(); }
    void FieldOfView(AIFieldOfView* value) { fieldOfView = value; }
    AIAnimatorHandler* AnimatorHandler() const { return animatorHandler.Get(); }
    void AnimatorHandler(AIAnimatorHandler* value) { animatorHandler = value; }
    engine::NavMeshAgent* Agent() const { return agent.Get(); }
    void Agent(engine::NavMeshAgent* value) { agent = value; }
    engine::AudioSource* AudioSource() const { return audioSource.Get(); }
    void AudioSource(engine::AudioSource* value) { audioSource = value; }
    engine::Collider* Collider() const { return _collider.Get(); }
    void Collider(engine::Collider* value) { _collider = value; }

    void Start() override;
    void Update() override;
    virtual void AIHandler();
    // One damped turning step towards where the last blow came from, when hurt since the last
    // check.
    virtual void LookBehindByHit();
    // Stops the animator and lets the bones fall.
    void StartRagdoll();
    // Every rigid body of the enemy's hierarchy kinematic (following the animation) or not.
    void SetBoneKinematic(bool active);
    // Turns about the vertical axis towards `target` by the fraction frame time × `damping`.
    void LootAt(engine::Vector3 target, float damping);

    // Where the enemy backs off to from `from`: the point of the navigation mesh directly away
    // from it, at three quarters of `shootDistance` from it, or the edge of the mesh in between.
    engine::Vector3 RetreatPoint(engine::Vector3 from) const;
    // Where the enemy turns when hurt: where the blow came from when known, else behind it.
    engine::Vector3 HitOrigin() const;

    static void Register(engine::TypeRegistry& registry);

private:
    // Reports a missing damageable component once.
    void Fault();
    // The distance bands of a live enemy; true when it turns to face its target itself.
    bool Decide();
    // While the enemy faces something itself (the target it shoots at, a blow), its agent must
    // not turn the body towards where it walks, or the facing is undone within frames.
    void HoldAgentTurning(bool hold);
    engine::Transform* FirstVisibleTarget() const;

    float shootDistance = 0.0f;
    float maxFollowDistance = 0.0f;
    float timeBeforeDestory = 0.0f;
    PatrolSystem patrolSystem;
    AIAttack attack;
    engine::Ref<engine::Transform> target;
    engine::Ref<IHealth> health;
    engine::Ref<AIFieldOfView> fieldOfView;
    engine::Ref<AIAnimatorHandler> animatorHandler;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Collider> _collider;
    float lastHealth = 0.0f;
    // The death has been handled.
    bool c_Bool = false;
    bool m_FaultReported = false;
    bool m_HoldsAgentTurning = false;
    // Seconds left of the facing a blow gave.
    float m_HitFacingLeft = 0.0f;
};

}  // namespace Korvex::AI
