#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/player/FootstepSurface.h"

namespace engine {
class AudioSource;
class CharacterController;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// Ladder climbing, ticked by the first-person controller each frame while the body is on a
// ladder: "Vertical" climbs (down instead of up while the view points lower than
// `downThreshold`), the stick also moves the body across and towards the ladder, climbing
// sounds play by the ladder's surface, and "Jump" lets go until the ladder trigger is left.
class FPClimb {
public:
    bool UseWeapon() const { return useWeapon; }
    void UseWeapon(bool value) { useWeapon = value; }
    const std::vector<FootstepSurface>& SurfaceList() const { return surfaceList; }
    void SurfaceList(const std::vector<FootstepSurface>& value) { surfaceList = value; }
    bool OnLadder() const { return onLadder; }
    void OnLadder(bool value) { onLadder = value; }
    bool UseLadder() const { return useLadder; }
    void UseLadder(bool value) { useLadder = value; }

    void Init(engine::Transform& playerTransform, engine::Transform& camera,
              engine::CharacterController& characterController, engine::AudioSource& audioSource);
    // One climbing step; `colliderMaterial` is the ladder trigger's surface name (empty for none).
    void Climbing(const std::string& colliderMaterial);

    float CameraRotation() const { return cameraRotation; }
    engine::Vector3 LadderMovement() const { return ladderMovement; }

    static void Register(engine::TypeRegistry& registry);

    // Climbing speed, units per second.
    float speed = 0.0f;
    // Seconds to the next climbing sound.
    float playSoundCycle = 0.0f;
    // Game time before which no climbing sound plays.
    float playTime = 0.0f;
    // When false the weapon in hand is put away on the ladder.
    bool useWeapon = false;
    std::vector<FootstepSurface> surfaceList;

private:
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::Transform> camera;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::AudioSource> audioSource;
    // Vertical component of the camera's forward direction at the last call.
    float cameraRotation = 0.0f;
    float wasPlaySoundCycle = 0.0f;
    float downThreshold = -0.4f;
    bool onLadder = false;
    bool useLadder = true;
    engine::Vector3 climbDirection = engine::Vector3::Up();
    engine::Vector3 lateralMove;
    engine::Vector3 ladderMovement;
};

}  // namespace Korvex
