#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/player/InverseKinematics.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex::AI {

class AIBehaviour;

// Makes an enemy's body follow its navigation agent: the agent plans and simulates the walk
// (it does not move the object itself), this component puts the object at the agent's
// simulated position, feeds the animator "Speed" (forward) and "Direction" (sideways, right
// positive) from that drift measured in the enemy's own frame and smoothed over about 0.15 s,
// plants the feet and turns the head towards the behaviour's target, keeping the last one
// after it is lost.
//
// The agent moves in the animation phase, after the frame steps, so the drift is measured
// there, just before the object takes the agent's new position. Without an animator nothing
// would move the object, so the agent is then left to move it itself.
class AIAnimatorHandler : public engine::Component {
public:
    // Seconds over which the drift is smoothed.
    static constexpr float kSmoothTime = 0.15f;

    bool IsAiming() const { return isAiming; }
    void IsAiming(bool value) { isAiming = value; }
    bool IsCrouching() const { return isCrouching; }
    void IsCrouching(bool value) { isCrouching = value; }
    // Smoothed drift per second: y forward, x sideways.
    float Speed() const { return velocity.y; }
    float Direction() const { return velocity.x; }
    engine::Vector2 SmoothDeltaPosition() const { return smoothDeltaPosition; }
    engine::Animator* Animator() const { return animator.Get(); }
    engine::NavMeshAgent* Agent() const { return agent.Get(); }
    void Agent(engine::NavMeshAgent* value) { agent = value; }
    AIBehaviour* Behaviour() const { return behaviour.Get(); }
    void Behaviour(AIBehaviour* value);
    Korvex::InverseKinematics& InverseKinematics() { return inverseKinematics; }

    void Start() override;
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layerIndex) override;

    static void Register(engine::TypeRegistry& registry);

private:
    // Smooths this frame's drift towards the agent and sends it to the animator.
    void MeasureDrift();

    Korvex::InverseKinematics inverseKinematics;
    bool isAiming = false;
    bool isCrouching = false;
    engine::Vector2 smoothDeltaPosition;
    engine::Vector2 velocity;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<AIBehaviour> behaviour;
};

}  // namespace Korvex::AI
