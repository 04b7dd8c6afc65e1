/*
 * Runs swimming one frame at a time. Init binds the camera, the character controller and the audio
 * source and must come first, since Swimming returns early without a camera or controller.
 * Swimming probes around the camera for entry markers; once one has set the swim flag, "Jump" and
 * the axes become moves and stroke sounds. The flag, the water state and the surface height last
 * between frames and can also be set from outside.
 */
#include "game/player/FPSwimming.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/input/UInput.h"
#include "game/weapons/Marking.h"

namespace Korvex {

namespace {

// Radius of the probe around the camera that finds water entry markers.
constexpr float kProbeRadius = 0.1f;

}  // namespace

void FPSwimming::Init(engine::Transform& camera, engine::CharacterController& controller,
                      PlayerInventory* /*playerInventory*/, engine::AudioSource& source) {
    playerCamera = &camera;
    characterController = &controller;
    audioSource = &source;
    // Keeps the full interval, because playSoundSpeed itself is counted down and refilled from
    // this copy. A value set later through PlaySoundSpeed changes only the countdown in progress.
    wasplaySoundSpeed = playSoundSpeed;
}

void FPSwimming::Swimming() {
    engine::Transform* camera = playerCamera.Get();
    engine::CharacterController* controller = characterController.Get();
    if (!camera || !controller) {
        return;
    }
    // Water entry zones are triggers, which queries leave out unless asked.
    for (engine::Collider* collider : engine::Physics::OverlapSphere(
             camera->Position(), kProbeRadius, engine::Physics::kAllLayers,
             engine::QueryTriggerInteraction::Collide)) {
        const Marking* mark = collider->GetComponent<Marking>();
        if (mark && mark->CompareMark(MarkItem::EnterWater)) {
            if (audioSource && landWaterSound) {
                audioSource->PlayOneShot(landWaterSound);
            }
            // Runs on each frame of contact, so touching a marker while already swimming also puts
            // the state back to In.
            waterState = WaterState::In;
            isSwim = true;
        }
    }
    // The flag outlives the contact: once the camera has left the marker, later frames still get
    // past this check until SetSwim(false).
    if (!isSwim) {
        return;
    }
    const engine::Vector3 forward = camera->Forward();
    const float dt = engine::Time::DeltaTime();
    // A disabled controller blocks the moves only; the stroke sounds below still run.
    const bool canMove = controller->IsActiveAndEnabled();
    if (UInput::GetButton("Jump") && canMove) {
        // With speed 3 and a 0.02 s frame the rise is 0.06; an eye 0.04 below the surface rises
        // just 0.04, and one above it not at all. The clamp needs its bounds in order, so speed
        // must not be negative.
        float rise = speed * dt;
        if (m_surface) {
            // At the surface the player treads water: the eye rises no higher than the top.
            rise = std::clamp(*m_surface - camera->Position().y, 0.0f, rise);
        }
        if (rise > 0.0f) {
            controller->Move(engine::Vector3::Up() * rise);
        }
    }
    const float v = UInput::GetAxis("Vertical");
    const float h = UInput::GetAxis("Horizontal");
    // With both axes at rest the sound countdown pauses where it is and resumes with the next
    // input.
    if (v == 0.0f && h == 0.0f) {
        return;
    }
    // Only a full stroke moves; partial deflections and "Horizontal" count for the sound alone.
    if (canMove && v == 1.0f) {
        // The view direction is used with its pitch, so looking down while swimming forward dives.
        controller->Move(forward * speed * dt);
    } else if (canMove && v == -1.0f) {
        controller->Move(-forward * speed * dt);
    }
    if (waterState == WaterState::Out) {
        SwimmingSoundHandler(outWaterSound);
    } else {
        SwimmingSoundHandler(inWaterSound);
    }
}

// Counts playSoundSpeed down by the frame time, plays the clip once it reaches zero and refills
// it. Time past zero is dropped: with 0.01 s left, a 0.02 s frame plays the sound and the next
// wait is again the full interval.
void FPSwimming::SwimmingSoundHandler(const std::shared_ptr<engine::AudioClip>& swimmingSound) {
    playSoundSpeed -= engine::Time::DeltaTime();
    if (playSoundSpeed > 0.0f) {
        return;
    }
    if (audioSource) {
        audioSource->SetClip(swimmingSound);
        audioSource->Play();
    }
    playSoundSpeed = wasplaySoundSpeed;
}

void FPSwimming::Register(engine::TypeRegistry& registry) {
    registry.Enum<WaterState>("WaterState", {{"In", WaterState::In}, {"Out", WaterState::Out}});
    registry.Record<FPSwimming>("FPSwimming")
        .Field("speed", &FPSwimming::speed)
        .Field("playSoundSpeed", &FPSwimming::playSoundSpeed)
        .Field("inWaterSound", &FPSwimming::inWaterSound)
        .Field("outWaterSound", &FPSwimming::outWaterSound)
        .Field("landWaterSound", &FPSwimming::landWaterSound)
        .Field("waterState", &FPSwimming::waterState);
}

}  // namespace Korvex
