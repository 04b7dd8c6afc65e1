#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"
#include "game/player/SpawnShape.h"
#include "game/weapons/IHealth.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Text;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// Brings a dead player back: while the player's IHealth is not alive it shows `panel` with a
// countdown in `message`; `time` seconds after the death it restores full health and places the
// player at a random point of a rectangle or circle around the manager's own position (at the
// manager's height) with the rotation `rotation`, at once or when `spawnKey` is pressed.
class SpawnManager : public engine::Component {
public:
    inline static const char* const kMessagePrefix = "Respawn after: ";

    SpawnShape Shape() const { return shape; }
    void Shape(SpawnShape value) { shape = value; }
    engine::Vector3 Rotation() const { return rotation; }
    void Rotation(engine::Vector3 value) { rotation = value; }
    float Radius() const { return radius; }
    void Radius(float value) { radius = value; }
    float Lenght() const { return lenght; }
    void Lenght(float value) { lenght = value; }
    float Weight() const { return weight; }
    void Weight(float value) { weight = value; }
    float SpawnTime() const { return time; }
    void SpawnTime(float value) { time = value; }
    bool AutoSpawn() const { return autoSpawn; }
    void AutoSpawn(bool value) { autoSpawn = value; }
    engine::KeyCode SpawnKey() const { return spawnKey; }
    void SpawnKey(engine::KeyCode value) { spawnKey = value; }
    const std::shared_ptr<engine::AudioClip>& Sound() const { return sound; }
    void Sound(const std::shared_ptr<engine::AudioClip>& value) { sound = value; }
    engine::Text* Message() const { return message.Get(); }
    void Message(engine::Text* value) { message = value; }
    IHealth* Health() const { return health.Get(); }
    void Health(IHealth* value) { health = value; }
    engine::AudioSource* AudioSource() const { return audioSource.Get(); }
    void AudioSource(engine::AudioSource* value) { audioSource = value; }

    void Start() override;
    void Update() override;
    virtual void Spawn(float seconds);
    virtual engine::Routine SpawnHandler(float seconds);

    static void Register(engine::TypeRegistry& registry);

private:
    void ShowCountdown();
    engine::Vector3 SpawnPoint() const;

    SpawnShape shape = SpawnShape::Rectangle;
    engine::Ref<engine::Transform> player;
    // Euler angles in degrees given to the player on respawn.
    engine::Vector3 rotation;
    float radius = 1.0f;
    // Rectangle extents along the world z and x axes.
    float lenght = 1.0f;
    float weight = 1.0f;
    // Seconds from death to the earliest respawn.
    float time = 0.0f;
    bool autoSpawn = false;
    engine::KeyCode spawnKey = engine::KeyCode::None;
    std::shared_ptr<engine::AudioClip> sound;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> message;
    engine::Ref<IHealth> health;
    engine::Ref<engine::AudioSource> audioSource;
    float displayTime = 0.0f;
    // The respawn routine has been started for this death.
    bool isCalled = false;
    bool doSpawn = false;
};

}  // namespace Korvex
