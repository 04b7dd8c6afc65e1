/*
 * Walks an enemy from patrol point to patrol point, one step per call of PatrolHandler. Initialize
 * must supply the owner first, as a step without one does nothing. Both patrol types run the same
 * Step and differ only in how they choose the next index; Step either sends the agent to the
 * current point or, with the progress watch of AsNearAsItGets, counts the point as reached.
 */
#include "game/ai/PatrolSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"

namespace Korvex::AI {

namespace {

// Nearer than this to the end of its path an agent with no stopping distance has arrived.
constexpr float kArrived = 0.05f;

}  // namespace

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

bool PatrolSystem::AsNearAsItGets() {
    if (!agent || m_SentTo != point || !agent->HasPath() || agent->PathPending()) {
        return false;
    }
    const float left = agent->RemainingDistance();
    if (!std::isfinite(left)) {
        return false;
    }
    if (left <= std::max(agent->StoppingDistance(), kArrived)) {
        return true;
    }
    // Progress is measured from the shortest path so far, so a slow approach still adds up: after
    // 5.0, a path of 4.95 leaves the stall clock running, while 4.89 restarts it.
    if (left < m_ShortestPath - kProgress) {
        m_ShortestPath = left;
        m_StalledFor = 0.0f;
        return false;
    }
    m_StalledFor += engine::Time::DeltaTime();
    return m_StalledFor >= kStallSeconds;
}

template <typename Next>
void PatrolSystem::Step(Next next) {
    if (!owner) {
        return;
    }
    const int frame = engine::Time::FrameCount();
    // A skipped frame makes the old progress meaningless; a second step in the same frame keeps
    // the watch.
    if (m_LastStepFrame != frame - 1 && m_LastStepFrame != frame) {
        m_SentTo = -1;
    }
    m_LastStepFrame = frame;
    // The points may have been replaced by a shorter list since the index was chosen.
    if (point < 0 || point >= static_cast<int32_t>(points.size())) {
        point = 0;
    }
    const engine::Transform* goal = points[static_cast<size_t>(point)].Get();
    // A patrol point that no longer exists counts as reached, so the round goes on.
    if (!goal ||
        engine::Vector3::Distance(owner->GetTransform().Position(), goal->Position()) <=
            updatePointDistance ||
        AsNearAsItGets()) {
        point = next();
        // The next index may equal the old one, so the watch is dropped explicitly.
        m_SentTo = -1;
        return;
    }
    // The destination is renewed on each such step, which follows a moving point, but the watch
    // restarts only for a newly targeted one.
    if (agent && agent->SetDestination(goal->Position()) && m_SentTo != point) {
        m_SentTo = point;
        m_ShortestPath = std::numeric_limits<float>::infinity();
        m_StalledFor = 0.0f;
    }
}

void PatrolSystem::RandomPatrol() {
    Step([this] { return RandomIndex(); });
}

void PatrolSystem::SequentialPatrol() {
    // With 3 points the index runs 0, 1, 2, 0.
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
