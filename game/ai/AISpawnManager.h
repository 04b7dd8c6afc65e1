#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/player/SpawnManager.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex::AI {

// Keeps creating copies of an enemy template, one every `interval` seconds (plus one frame),
// at random points of a rectangle or circle around itself at its own height, each with the
// rotation `rotation` and the route of `patrolPoint`, each copy joining it one point further
// on than the copy before. Only the sign of `startTime` matters: 0 or more switches spawning
// on at start, negative leaves it off. By default there is no limit on the number of copies;
// with `maxCopies` of 0 or more, a turn that finds that many copies still there makes none.
// Clearing `IsSpawn` ends the routine after the copy of the wait under way.
class AISpawnManager : public engine::Component {
public:
    SpawnShape Shape() const { return shape; }
    void Shape(SpawnShape value) { shape = value; }
    const std::shared_ptr<engine::Prefab>& AI() const { return _AI; }
    void AI(const std::shared_ptr<engine::Prefab>& value) { _AI = value; }
    engine::Vector3 Rotation() const { return rotation; }
    void Rotation(engine::Vector3 value) { rotation = value; }
    float Radius() const { return radius; }
    void Radius(float value) { radius = value; }
    float Lenght() const { return lenght; }
    void Lenght(float value) { lenght = value; }
    float Weight() const { return weight; }
    void Weight(float value) { weight = value; }
    float Interval() const { return interval; }
    void Interval(float value) { interval = value; }
    float StartTime() const { return startTime; }
    void StartTime(float value) { startTime = value; }
    const std::vector<engine::Ref<engine::Transform>>& PatrolPoint() const { return patrolPoint; }
    void PatrolPoint(const std::vector<engine::Ref<engine::Transform>>& value) {
        patrolPoint = value;
    }
    bool IsSpawn() const { return isSpawn; }
    void IsSpawn(bool value) { isSpawn = value; }
    // The most copies of this spawner that may exist at once; negative: no limit.
    int32_t MaxCopies() const { return maxCopies; }
    void MaxCopies(int32_t value) { maxCopies = value; }

    void Start() override;
    virtual engine::Routine Spawn(float seconds);

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Vector3 SpawnPoint() const;
    // One copy at a random point; null when the template could not be copied.
    engine::GameObject* SpawnOne();
    // Fewer copies are left than the cap allows.
    bool HasRoom();
    // `patrolPoint` in its order, starting at its point `start` (modulo its length).
    std::vector<engine::Ref<engine::Transform>> RouteFrom(size_t start) const;

    SpawnShape shape = SpawnShape::Rectangle;
    std::shared_ptr<engine::Prefab> _AI;
    // Euler angles, degrees.
    engine::Vector3 rotation;
    float radius = 1.0f;
    // Rectangle extents along z and x.
    float lenght = 1.0f;
    float weight = 1.0f;
    // Seconds between two copies.
    float interval = 0.0f;
    float startTime = -1.0f;
    std::vector<engine::Ref<engine::Transform>> patrolPoint;
    bool isSpawn = false;
    int32_t maxCopies = -1;
    // Copies made so far, and those of them still in the scene.
    size_t m_Spawned = 0;
    std::vector<engine::Ref<engine::GameObject>> m_Copies;
};

}  // namespace Korvex::AI
