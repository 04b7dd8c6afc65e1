/*
 * Keeps an enemy's body on its navigation agent and turns the gap between the two into walk
 * animation values. Start looks up the components and takes position updates away from the agent.
 * On each animator move the gap is measured from the body's old position and only then closed, so
 * the next measurement covers just the agent's newest movement. The IK pass plants the feet and
 * aims the head.
 */
#include "game/ai/AIAnimatorHandler.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/ai/AIBehaviour.h"

namespace Korvex::AI {

namespace {

// Below this frame time the drift per second is not recomputed.
constexpr float kMinDeltaTime = 0.00001f;

}  // namespace

// Null is accepted: the IK pass then only plants the feet. Start replaces whatever was set before
// it ran.
void AIAnimatorHandler::Behaviour(AIBehaviour* value) {
    behaviour = value;
}

void AIAnimatorHandler::Start() {
    animator = GetComponent<engine::Animator>();
    agent = GetComponent<engine::NavMeshAgent>();
    behaviour = GetComponent<AIBehaviour>();
    if (animator) {
        inverseKinematics.Init(*animator);
    }
    smoothDeltaPosition = {0.0f, 0.0f};
    velocity = {0.0f, 0.0f};
    // Both are needed because OnAnimatorMove, which takes over the moving, returns early when
    // either is missing.
    if (agent && animator) {
        agent->SetUpdatePosition(false);
    }
}

// The caller must have checked agent and animator, since both are used here unguarded.
void AIAnimatorHandler::MeasureDrift() {
    const engine::Transform& self = GetTransform();
    const engine::Vector3 delta = agent->NextPosition() - self.Position();
    const engine::Vector2 d{engine::Vector3::Dot(self.Right(), delta),
                            engine::Vector3::Dot(self.Forward(), delta)};
    const float dt = engine::Time::DeltaTime();
    // At 0.02 s a frame k is about 0.133, so an agent walking at 3 m/s (0.06 m a frame) first
    // gives 0.008 m, or a speed of 0.4, and climbs towards 3 over the next frames. The cap at 1
    // keeps a frame longer than kSmoothTime from overshooting.
    const float k = std::min(1.0f, dt / kSmoothTime);
    smoothDeltaPosition = smoothDeltaPosition + (d - smoothDeltaPosition) * k;
    // With a frame time near zero the last velocity stays, which avoids dividing by zero.
    if (dt > kMinDeltaTime) {
        velocity = smoothDeltaPosition / dt;
    }
    animator->SetFloat("Speed", velocity.y);
    animator->SetFloat("Direction", velocity.x);
}

void AIAnimatorHandler::OnAnimatorMove() {
    if (!agent || !animator) {
        return;
    }
    // Must come before SetPosition; afterwards the gap would be zero and the animator would get no
    // speed.
    MeasureDrift();
    GetTransform().SetPosition(agent->NextPosition());
}

void AIAnimatorHandler::OnAnimatorIK(int /*layerIndex*/) {
    inverseKinematics.FootIK();
    if (!behaviour) {
        return;
    }
    if (engine::Transform* target = behaviour->Target()) {
        inverseKinematics.LookTarget(target);
    }
    // False until a first target has been given, so the head is left alone before then.
    if (inverseKinematics.LookTarget()) {
        inverseKinematics.HeadIK();
    }
}

void AIAnimatorHandler::Register(engine::TypeRegistry& registry) {
    registry.Component<AIAnimatorHandler>("AIAnimatorHandler")
        .Field("inverseKinematics", &AIAnimatorHandler::inverseKinematics)
        .Field("isAiming", &AIAnimatorHandler::isAiming)
        .Field("isCrouching", &AIAnimatorHandler::isCrouching);
}

}  // namespace Korvex::AI
