#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/ai/PatrolType.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex::AI {

// Walks an enemy between patrol points while it sees nobody: the agent heads for point
// `point`; once the enemy is within `updatePointDistance` of it (3D distance, bound included)
// the next index is chosen, in order or at random, and that frame sets no destination.
// Owned by AIBehaviour, which ticks it.
//
// A point also counts as reached once the agent has come as near as it can: it has arrived at
// the end of its path, or its path to the point has not got shorter for kStallSeconds. A crowd
// of enemies at one point, or a point off the navigation mesh, holds some of them further off
// than `updatePointDistance`; they move on instead of pressing in for good.
class PatrolSystem {
public:
    virtual ~PatrolSystem() = default;

    PatrolType _PatrolType() const { return patrolType; }
    void _PatrolType(PatrolType value) { patrolType = value; }
    const std::vector<engine::Ref<engine::Transform>>& Points() const { return points; }
    void Points(const std::vector<engine::Ref<engine::Transform>>& value) { points = value; }
    float UpdatePointDistance() const { return updatePointDistance; }
    void UpdatePointDistance(float value) { updatePointDistance = value; }
    int32_t Point() const { return point; }
    void Point(int32_t value) { point = value; }

    // Takes the enemy and its agent; with patrol points, picks the first one (0 in order, a
    // random one otherwise).
    virtual void Initialize(engine::GameObject& owner, engine::NavMeshAgent* agent);
    // One patrol step; nothing without patrol points.
    virtual void PatrolHandler();
    virtual void RandomPatrol();
    virtual void SequentialPatrol();

    // Seconds without getting nearer after which the agent is as near as it gets.
    static constexpr float kStallSeconds = 1.5f;
    // Metres by which the path must shorten to count as getting nearer.
    static constexpr float kProgress = 0.1f;

    static void Register(engine::TypeRegistry& registry);

private:
    // The step both kinds share; `next` picks the index after a point is reached.
    template <typename Next>
    void Step(Next next);
    int32_t RandomIndex() const;
    // The agent heads for the current point and has come as near as it can; keeps the watch
    // on its progress.
    bool AsNearAsItGets();

    PatrolType patrolType = PatrolType::Random;
    std::vector<engine::Ref<engine::Transform>> points;
    float updatePointDistance = 0.0f;
    engine::Ref<engine::GameObject> owner;
    engine::Ref<engine::NavMeshAgent> agent;
    int32_t point = 0;

    // The watch on the agent's progress towards the point it was sent to (-1: none). It is
    // dropped when a frame goes by without a patrol step (the enemy chased or shot meanwhile).
    int32_t m_SentTo = -1;
    int m_LastStepFrame = -1;
    float m_ShortestPath = 0.0f;
    float m_StalledFor = 0.0f;
};

}  // namespace Korvex::AI
