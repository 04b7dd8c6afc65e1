/*
 * Runs an enemy's frame: check health, pick a target, react to a blow, choose an action by
 * distance, then settle who turns the body. Start gathers the components and passes them on to the
 * patrol system and the attack, which have no lookup of their own here. The order within AIHandler
 * matters: death ends the frame before any decision, and the blow is handled before Decide so that
 * both can claim the body's facing. The animator handler reads the resulting target for the head.
 */
#include "game/ai/AIBehaviour.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIAnimatorHandler.h"
#include "game/ai/AIFieldOfView.h"
#include "game/ai/AIHealth.h"

namespace Korvex::AI {

namespace {

// A backing-off enemy heads for this share of `shootDistance` from its target: the middle
// of the band where it stands and shoots.
constexpr float kRetreatShare = 0.75f;
// How far from the enemy's feet the navigation mesh is looked for.
constexpr float kMeshSearch = 2.0f;

engine::Vector3 Flat(engine::Vector3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

void AIBehaviour::Start() {
    health = GetComponent<IHealth>();
    fieldOfView = GetComponent<AIFieldOfView>();
    animatorHandler = GetComponent<AIAnimatorHandler>();
    agent = GetComponent<engine::NavMeshAgent>();
    audioSource = GetComponent<engine::AudioSource>();
    _collider = GetComponent<engine::Collider>();
    patrolSystem.Initialize(GetGameObject(), agent.Get());
    attack.Initialize(audioSource.Get());
    // Holds the bones to the animation until StartRagdoll releases them.
    SetBoneKinematic(true);
    // Starting from the current health keeps the first frame from looking like a blow. Without
    // health the value is 0, which can never read as a drop to a non-negative health.
    lastHealth = health ? static_cast<float>(health->Health()) : 0.0f;
}

void AIBehaviour::Update() {
    AIHandler();
}

void AIBehaviour::Fault() {
    if (m_FaultReported) {
        return;
    }
    m_FaultReported = true;
    engine::Log::Error(
        engine::Format("AIBehaviour on '{0}' needs a damageable component (AIHealth) "
                       "on its object; the enemy does nothing",
                       GetGameObject().Name()),
        this);
}

// Takes the first live entry in the order of the list; distances are not compared.
engine::Transform* AIBehaviour::FirstVisibleTarget() const {
    if (!fieldOfView) {
        return nullptr;
    }
    // A target removed since the last search is skipped rather than chased.
    for (const engine::Ref<engine::Transform>& seen : fieldOfView->VisibleTargets()) {
        if (seen) {
            return seen.Get();
        }
    }
    return nullptr;
}

void AIBehaviour::AIHandler() {
    if (!health) {
        Fault();
        return;
    }
    // The object stays for timeBeforeDestory seconds and keeps updating, so c_Bool stops the
    // shutdown from being repeated on each of those frames.
    if (!health->IsAlive()) {
        if (c_Bool) {
            return;
        }
        if (agent) {
            agent->SetEnabled(false);
        }
        if (_collider) {
            _collider->SetEnabled(false);
        }
        StartRagdoll();
        engine::Destroy(GetGameObject(), timeBeforeDestory);
        c_Bool = true;
        return;
    }

    target = FirstVisibleTarget();
    // Counted down before the blow check, so a new blow gets its full second.
    m_HitFacingLeft = std::max(0.0f, m_HitFacingLeft - engine::Time::DeltaTime());
    LookBehindByHit();
    const bool facesTarget = Decide();
    HoldAgentTurning(facesTarget || m_HitFacingLeft > 0.0f);
}

// The bands are tested from the nearest outwards. With shootDistance 10 and maxFollowDistance 25,
// a target at 5 makes it back off, at 8 stand, at 20 chase and at 30 give up. Without an agent it
// still turns and shoots but does not walk.
bool AIBehaviour::Decide() {
    if (!target) {
        patrolSystem.PatrolHandler();
        if (agent) {
            agent->SetIsStopped(false);
        }
        return false;
    }

    const engine::Vector3 goal = target->Position();
    const float d = engine::Vector3::Distance(GetTransform().Position(), goal);
    if (d <= shootDistance * 0.5f) {
        // It backs away with its face and its gun to the target.
        LootAt(goal, kTurnDamping);
        if (agent) {
            agent->SetDestination(RetreatPoint(goal));
            agent->SetIsStopped(false);
        }
        // Asked for on every frame in the shooting bands; the attack's own countdown decides when
        // a shot leaves.
        attack.Shoot(goal);
        return true;
    }
    if (d <= shootDistance) {
        LootAt(goal, kTurnDamping);
        if (agent) {
            agent->SetIsStopped(true);
        }
        attack.Shoot(goal);
        return true;
    }
    if (d <= maxFollowDistance) {
        if (agent) {
            agent->SetIsStopped(false);
            agent->SetDestination(goal);
        }
        return false;
    }
    // No new destination is set here. The agent is only released, in case the standing band had
    // stopped it.
    if (agent) {
        agent->SetIsStopped(false);
    }
    // Clears this frame's target for readers of Target(); the next frame searches again.
    target = nullptr;
    return false;
}

// Acts only when the hold changes, so calling it every frame with the same value leaves the agent
// alone.
void AIBehaviour::HoldAgentTurning(bool hold) {
    if (!agent) {
        return;
    }
    // Only a turning the agent was set to do is taken away, and given back when done.
    if (hold && !m_HoldsAgentTurning && agent->UpdateRotation()) {
        agent->SetUpdateRotation(false);
        m_HoldsAgentTurning = true;
    } else if (!hold && m_HoldsAgentTurning) {
        agent->SetUpdateRotation(true);
        m_HoldsAgentTurning = false;
    }
}

// The fallback is a point two metres behind the body, so an enemy at the origin facing (0, 0, 1)
// turns towards (0, 0, -2).
engine::Vector3 AIBehaviour::HitOrigin() const {
    if (const auto* own = dynamic_cast<const AIHealth*>(health.Get())) {
        if (const auto origin = own->LastHitOrigin()) {
            return *origin;
        }
    }
    const engine::Transform& self = GetTransform();
    return self.Position() - self.Forward() * 2.0f;
}

// Needs a non-null health, which AIHandler has checked. Blows are noticed by comparing with the
// last frame: 100 to 80 triggers a turn, and several blows within one frame count as one. Healing
// from 80 to 90 only moves the baseline, so a later drop to 85 is still noticed.
void AIBehaviour::LookBehindByHit() {
    const auto current = static_cast<float>(health->Health());
    if (lastHealth > current) {
        LootAt(HitOrigin(), kTurnDamping);
        m_HitFacingLeft = kHitFacingHold;
    }
    lastHealth = current;
}

// With shootDistance 10, a target at the origin and the enemy at (4, 0, 0), the wanted point is
// (7.5, 0, 0). Decide stops the agent once the distance passes 5, so against a still target the
// walk ends before that point.
engine::Vector3 AIBehaviour::RetreatPoint(engine::Vector3 from) const {
    const engine::Transform& self = GetTransform();
    const engine::Vector3 here = self.Position();
    engine::Vector3 away = Flat(here - from);
    // A target standing right on the enemy gives no direction: back off the way it faces.
    away = away.SqrMagnitude() > 1e-6f ? away.Normalized() : -Flat(self.Forward()).Normalized();
    const engine::Vector3 wanted =
        Flat(from) + away * (shootDistance * kRetreatShare) + engine::Vector3::Up() * here.y;
    if (!agent) {
        return wanted;
    }
    const engine::Vector3 offset = engine::Vector3::Up() * agent->BaseOffset();
    engine::NavMeshHit start;
    // The base offset is taken off because the mesh lies at the agent's feet. With no mesh within
    // kMeshSearch the wanted point is returned unclamped.
    if (!engine::NavMesh::SamplePosition(agent->NextPosition() - offset, start, kMeshSearch)) {
        return wanted;
    }
    // Walk the mesh straight towards the wanted point; an edge in between stops the retreat.
    engine::NavMeshHit edge;
    if (engine::NavMesh::Raycast(start.position, wanted - offset, edge)) {
        return edge.position;
    }
    return wanted - offset;
}

void AIBehaviour::LootAt(engine::Vector3 goalPoint, float damping) {
    engine::Transform& self = GetTransform();
    const engine::Vector3 direction = Flat(goalPoint - self.Position());
    // Standing on the point gives no direction to turn to.
    if (direction.SqrMagnitude() < 1e-12f) {
        return;
    }
    const engine::Quaternion goal =
        engine::Quaternion::LookRotation(direction, engine::Vector3::Up());
    // Each call covers a share of the angle that is left: at 0.02 s and damping 3 that is 0.06, so
    // 90 degrees shrinks by 5.4. The turn therefore slows as it nears the goal.
    self.SetRotation(
        engine::Quaternion::Slerp(self.Rotation(), goal, engine::Time::DeltaTime() * damping));
}

// The animator goes off first so that it no longer poses the bones when physics takes them over.
void AIBehaviour::StartRagdoll() {
    if (animatorHandler) {
        if (engine::Animator* animator = animatorHandler->Animator()) {
            animator->SetEnabled(false);
        }
    }
    SetBoneKinematic(false);
}

void AIBehaviour::SetBoneKinematic(bool active) {
    for (engine::Rigidbody* bone : GetComponentsInChildren<engine::Rigidbody>(true)) {
        bone->SetIsKinematic(active);
    }
}

// StartRagdoll is also registered as an operation, so it can be reached by that name; renaming it
// here changes what such callers must use.
void AIBehaviour::Register(engine::TypeRegistry& registry) {
    registry.Component<AIBehaviour>("AIBehaviour")
        .Field("shootDistance", &AIBehaviour::shootDistance)
        .Field("maxFollowDistance", &AIBehaviour::maxFollowDistance)
        .Field("timeBeforeDestory", &AIBehaviour::timeBeforeDestory)
        .Field("patrolSystem", &AIBehaviour::patrolSystem)
        .Field("attack", &AIBehaviour::attack)
        .Operation("StartRagdoll", &AIBehaviour::StartRagdoll);
}

}  // namespace Korvex::AI
