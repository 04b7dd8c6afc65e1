#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class CharacterController;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class PlayerInventory;

enum class WaterState : int32_t { In = 0, Out = 1 };

// Swimming, ticked by the first-person controller each frame: the camera touching a water entry
// marker (a Marking of EnterWater) starts it; then the body rises while "Jump" is held and
// moves along the view at full forward or full back on "Vertical", with stroke sounds. Leaving
// the water trigger ends it (the controller clears the flag).
class FPSwimming {
public:
    float Speed() const { return speed; }
    void Speed(float value) { speed = value; }
    float PlaySoundSpeed() const { return playSoundSpeed; }
    void PlaySoundSpeed(float value) { playSoundSpeed = value; }
    const std::shared_ptr<engine::AudioClip>& InWaterSound() const { return inWaterSound; }
    void InWaterSound(const std::shared_ptr<engine::AudioClip>& value) { inWaterSound = value; }
    const std::shared_ptr<engine::AudioClip>& OutWaterSound() const { return outWaterSound; }
    void OutWaterSound(const std::shared_ptr<engine::AudioClip>& value) { outWaterSound = value; }
    bool IsSwim() const { return isSwim; }
    WaterState GetWaterState() const { return waterState; }

    void Init(engine::Transform& playerCamera, engine::CharacterController& characterController,
              PlayerInventory* playerInventory, engine::AudioSource& audioSource);
    void Swimming();
    void SwimmingSoundHandler(const std::shared_ptr<engine::AudioClip>& swimmingSound);
    void SetWaterState(WaterState state) { waterState = state; }
    void SetSwim(bool swim) {
        isSwim = swim;
        if (!swim) {
            m_surface.reset();
        }
    }
    // The height of the top of the water the body is in (the controller reports it from the
    // water's trigger); the rise stops with the eye there, treading water.
    void WaterSurface(float y) { m_surface = y; }

    static void Register(engine::TypeRegistry& registry);

    // Units per second.
    float speed = 0.0f;
    // Seconds to the next stroke sound.
    float playSoundSpeed = 0.0f;
    std::shared_ptr<engine::AudioClip> inWaterSound;
    std::shared_ptr<engine::AudioClip> outWaterSound;
    // Played on every frame the camera touches a water entry marker.
    std::shared_ptr<engine::AudioClip> landWaterSound;

private:
    WaterState waterState = WaterState::In;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::Transform> playerCamera;
    engine::Ref<engine::AudioSource> audioSource;
    float wasplaySoundSpeed = 0.0f;
    bool isSwim = false;
    std::optional<float> m_surface;
};

}  // namespace Korvex
