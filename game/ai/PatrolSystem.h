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

    static void Register(engine::TypeRegistry& registry);

private:
    // The step both kinds share; `next` picks the index after a point is reached.
    template <typename Next>
    void Step(Next next);
    int32_t RandomIndex() const;

    PatrolType patrolType = PatrolType::Random;
    std::vector<engine::Ref<engine::Transform>> points;
    float updatePointDistance = 0.0f;
    engine::Ref<engine::GameObject> owner;
    engine::Ref<engine::NavMeshAgent> agent;
    int32_t point = 0;
};

}  // namespace Korvex::AI
