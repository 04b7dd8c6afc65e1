/*
 * Moves the body on a ladder from the stick and the view direction, and times the climbing sounds.
 * Init has to supply the references first; the owner then switches the ladder state on and off and
 * calls Climbing once per frame. A jump clears both ladder flags, and the owner has to allow
 * ladders again.
 */
#include "game/player/FPClimb.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "game/input/UInput.h"
#include "game/player/FootstepsSoundSystem.h"

namespace Korvex {

void FPClimb::Init(engine::Transform& player, engine::Transform& eye,
                   engine::CharacterController& controller, engine::AudioSource& source) {
    playerTransform = &player;
    camera = &eye;
    characterController = &controller;
    audioSource = &source;
    // Keeps the full interval, because playSoundCycle itself is counted down and refilled from
    // here.
    wasPlaySoundCycle = playSoundCycle;
    downThreshold = -0.4f;
    climbDirection = engine::Vector3::Up();
    lateralMove = engine::Vector3::Zero();
    ladderMovement = engine::Vector3::Zero();
    onLadder = false;
    useLadder = true;
}

void FPClimb::Climbing(const std::string& colliderMaterial) {
    if (!camera || !playerTransform || !characterController) {
        return;
    }
    cameraRotation = camera->Forward().y;
    if (!onLadder) {
        return;
    }
    // With v at 1, a level view (forward y of 0) climbs up, while a forward y of -0.6 is below
    // -0.4 and climbs down. The threshold lies about 24 degrees under the horizon.
    const float v = UInput::GetAxis("Vertical");
    const float h = UInput::GetAxis("Horizontal");
    // Pushing forward while looking lower than the threshold climbs down.
    const engine::Vector3 climb =
        climbDirection.Normalized() * v * (cameraRotation > downThreshold ? 1.0f : -1.0f);
    lateralMove = playerTransform->TransformDirection(engine::Vector3{h, 0.0f, v});
    ladderMovement = climb + lateralMove;
    const float dt = engine::Time::DeltaTime();
    if (characterController->IsActiveAndEnabled()) {
        characterController->Move(ladderMovement * speed * dt);
    }

    // The countdown runs only at full forward input; a partly pushed stick climbs silently and
    // leaves the remaining time as it is.
    if (v == 1.0f && engine::Time::GameTime() >= playTime && playSoundCycle >= 0.0f) {
        playSoundCycle -= dt;
        if (playSoundCycle <= 0.0f) {
            if (audioSource) {
                FootstepsSoundSystem::Play(surfaceList, colliderMaterial, *audioSource);
            }
            playSoundCycle = wasPlaySoundCycle;
        }
    }

    if (UInput::GetButtonDown("Jump")) {
        // Ladders stay unusable until the body leaves the ladder trigger.
        onLadder = false;
        useLadder = false;
    }
}

void FPClimb::Register(engine::TypeRegistry& registry) {
    registry.Record<FPClimb>("FPClimb")
        .Field("speed", &FPClimb::speed)
        .Field("playSoundCycle", &FPClimb::playSoundCycle)
        .Field("playTime", &FPClimb::playTime)
        .Field("useWeapon", &FPClimb::useWeapon)
        .Field("surfaceList", &FPClimb::surfaceList);
}

}  // namespace Korvex
