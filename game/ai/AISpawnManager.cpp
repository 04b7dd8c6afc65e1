#include "game/ai/AISpawnManager.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "game/ai/AIBehaviour.h"

namespace Korvex::AI {

void AISpawnManager::Start() {
    isSpawn = startTime >= 0.0f;
    if (isSpawn && !_AI) {
        // Without a template every step would fail; say so once and stay off.
        engine::Log::Error(engine::Format("AISpawnManager on '{0}' has no _AI template; nothing "
                                          "is spawned",
                                          GetGameObject().Name()),
                           this);
        isSpawn = false;
    }
    StartCoroutine(Spawn(interval));
}

engine::Vector3 AISpawnManager::SpawnPoint() const {
    return RandomSpawnPoint(shape, GetTransform().Position(), radius, lenght, weight);
}

bool AISpawnManager::HasRoom() {
    std::erase_if(m_Copies, [](const engine::Ref<engine::GameObject>& copy) { return !copy; });
    return maxCopies < 0 || m_Copies.size() < static_cast<size_t>(maxCopies);
}

std::vector<engine::Ref<engine::Transform>> AISpawnManager::RouteFrom(size_t start) const {
    std::vector<engine::Ref<engine::Transform>> route = patrolPoint;
    if (!route.empty()) {
        std::rotate(route.begin(),
                    route.begin() + static_cast<std::ptrdiff_t>(start % route.size()), route.end());
    }
    return route;
}

engine::GameObject* AISpawnManager::SpawnOne() {
    engine::GameObject* copy =
        engine::Instantiate(_AI, SpawnPoint(), engine::Quaternion::Euler(rotation));
    if (!copy) {
        return nullptr;
    }
    // The copy starts in a later frame and picks its first patrol point from these. Each copy
    // joins the route at the point after the previous copy's, so they spread over it instead
    // of walking it in one bunch.
    if (auto* behaviour = copy->GetComponent<AIBehaviour>()) {
        behaviour->_PatrolSystem().Points(RouteFrom(m_Spawned));
    }
    ++m_Spawned;
    m_Copies.emplace_back(copy);
    return copy;
}

engine::Routine AISpawnManager::Spawn(float seconds) {
    while (isSpawn) {
        co_await engine::WaitForSeconds{seconds};
        // At the cap the turn passes; a copy that is gone frees its place for a later turn.
        if (HasRoom()) {
            SpawnOne();
        }
        co_await engine::NextFrame{};
    }
}

void AISpawnManager::Register(engine::TypeRegistry& registry) {
    registry.Component<AISpawnManager>("AISpawnManager")
        .Field("shape", &AISpawnManager::shape)
        .Field("_AI", &AISpawnManager::_AI)
        .Field("rotation", &AISpawnManager::rotation)
        .Field("radius", &AISpawnManager::radius)
        .Field("lenght", &AISpawnManager::lenght)
        .Field("weight", &AISpawnManager::weight)
        .Field("interval", &AISpawnManager::interval)
        .Field("startTime", &AISpawnManager::startTime)
        .Field("patrolPoint", &AISpawnManager::patrolPoint)
        .Field("isSpawn", &AISpawnManager::isSpawn)
        .Field("maxCopies", &AISpawnManager::maxCopies);
}

}  // namespace Korvex::AI
