#include "game/ai/PatrolSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"

namespace Korvex::AI {

int32_t PatrolSystem::RandomIndex() const {
    return engine::Random::Range(0, static_cast<int>(points.size()));
}

void PatrolSystem::Initialize(engine::GameObject& ownerObject, engine::NavMeshAgent* navAgent) {
    owner = &ownerObject;
    agent = navAgent;
    if (points.empty()) {
        return;
    }
    point = patrolType == PatrolType::Sequential ? 0 : RandomIndex();
}

void PatrolSystem::PatrolHandler() {
    if (points.empty()) {
        return;
    }
    switch (patrolType) {
        case PatrolType::Random:
            RandomPatrol();
            break;
        case PatrolType::Sequential:
            SequentialPatrol();
            break;
    }
}

template <typename Next>
void PatrolSystem::Step(Next next) {
    if (!owner) {
        return;
    }
    // The points may have been replaced by a shorter list since the index was chosen.
    if (point < 0 || point >= static_cast<int32_t>(points.size())) {
        point = 0;
    }
    const engine::Transform* goal = points[static_cast<size_t>(point)].Get();
    // A patrol point that no longer exists counts as reached, so the round goes on.
    if (!goal || engine::Vector3::Distance(owner->GetTransform().Position(), goal->Position()) <=
                     updatePointDistance) {
        point = next();
        return;
    }
    if (agent) {
        agent->SetDestination(goal->Position());
    }
}

void PatrolSystem::RandomPatrol() {
    Step([this] { return RandomIndex(); });
}

void PatrolSystem::SequentialPatrol() {
    Step([this] { return point + 1 >= static_cast<int32_t>(points.size()) ? 0 : point + 1; });
}

void PatrolSystem::Register(engine::TypeRegistry& registry) {
    registry.Enum<PatrolType>(
        "PatrolType", {{"Random", PatrolType::Random}, {"Sequential", PatrolType::Sequential}});
    registry.Record<PatrolSystem>("PatrolSystem")
        .Field("patrolType", &PatrolSystem::patrolType)
        .Field("points", &PatrolSystem::points)
        .Field("updatePointDistance", &PatrolSystem::updatePointDistance)
        .Field("point", &PatrolSystem::point);
}

}  // namespace Korvex::AI
