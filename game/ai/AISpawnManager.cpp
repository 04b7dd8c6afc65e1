#include "game/ai/AISpawnManager.h"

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

engine::GameObject* AISpawnManager::SpawnOne() {
    engine::GameObject* copy =
        engine::Instantiate(_AI, SpawnPoint(), engine::Quaternion::Euler(rotation));
    if (!copy) {
        return nullptr;
    }
    // The copy starts in a later frame and picks its first patrol point from these.
    if (auto* behaviour = copy->GetComponent<AIBehaviour>()) {
        behaviour->_PatrolSystem().Points(patrolPoint);
    }
    return copy;
}

engine::Routine AISpawnManager::Spawn(float seconds) {
    while (isSpawn) {
        co_await engine::WaitForSeconds{seconds};
        SpawnOne();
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
        .Field("isSpawn", &AISpawnManager::isSpawn);
}

}  // namespace Korvex::AI
