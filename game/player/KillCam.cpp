/*
 * Swaps the live player for a ragdoll and a free camera, and back again. Play repeats the whole
 * swap every frame before it moves the camera, so the calls it makes must be harmless when
 * repeated. Reset reverses the visibility, the kinematic flags and the character controller, but
 * leaves the kill camera where the last frame put it. Unset references are skipped throughout.
 */
#include "game/player/KillCam.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Korvex {

namespace {

void Show(engine::GameObject* object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// Gives null for an unset reference, which Show accepts.
engine::GameObject* ObjectOf(const engine::Ref<engine::Transform>& node) {
    return node ? &node->GetGameObject() : nullptr;
}

}  // namespace

void KillCam::Init(engine::Transform* fpsCamera, engine::CharacterController* controller) {
    playerCamera = fpsCamera;
    characterController = controller;
}

void KillCam::Play() {
    DisableInterferingComponents();
    EnableRequiredComponents();
    engine::Transform* camera = killCamera.Get();
    // The swap above has already happened, so a missing kill camera costs only the camera motion.
    if (!camera) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    const engine::Transform& ownRoot = camera->Root();
    for (engine::Collider* collider : engine::Physics::OverlapSphere(camera->Position(), radius)) {
        // Colliders under the camera's own root are left out, so the camera is not pushed by its
        // own hierarchy.
        if (&collider->GetTransform().Root() == &ownRoot) {
            continue;
        }
        // Read again for each collider, because an earlier one in the loop may have moved the
        // camera.
        const engine::Vector3 from = camera->Position();
        const engine::Vector3 other = collider->GetTransform().Position();
        if (engine::Vector3::Distance(from, other) > minDistance) {
            // Directly away from the collider.
            camera->SetPosition(
                engine::Vector3::MoveTowards(from, from + (from - other) * 2.0f, 5.0f * dt));
        }
    }
    if (lookAt) {
        const engine::Vector3 towards = lookAt->Position() - camera->Position();
        // A zero vector has no direction to look along, so the rotation is left as it is.
        if (towards.SqrMagnitude() > 0.0f) {
            camera->SetRotation(engine::Quaternion::Slerp(
                camera->Rotation(), engine::Quaternion::LookRotation(towards), 2.0f * dt));
        }
    }
}

void KillCam::Reset() {
    Show(ObjectOf(killCamera), false);
    // Kinematic bodies no longer answer to forces or gravity, which ends the ragdoll's fall.
    SetKinematic(true);
    Show(playerModel.Get(), false);
    if (characterController) {
        characterController->SetEnabled(true);
    }
    Show(ObjectOf(playerCamera), true);
    Show(_FPSBody.Get(), true);
}

void KillCam::DisableInterferingComponents() {
    if (characterController) {
        characterController->SetEnabled(false);
    }
    Show(_FPSBody.Get(), false);
    Show(ObjectOf(playerCamera), false);
    // Frees the model's bodies for physics, so the ragdoll can fall.
    SetKinematic(false);
}

void KillCam::EnableRequiredComponents() {
    Show(ObjectOf(killCamera), true);
    Show(playerModel.Get(), true);
}

void KillCam::SetKinematic(bool active) {
    if (!playerModel) {
        return;
    }
    // The model is hidden while alive, so its bodies are looked up whether shown or not.
    for (engine::Rigidbody* body : playerModel->GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetIsKinematic(active);
    }
}

void KillCam::Register(engine::TypeRegistry& registry) {
    registry.Record<KillCam>("KillCam")
        .Field("killCamera", &KillCam::killCamera)
        .Field("radius", &KillCam::radius)
        .Field("minDistance", &KillCam::minDistance)
        .Field("playerModel", &KillCam::playerModel)
        .Field("_FPSBody", &KillCam::_FPSBody)
        .Field("lookAt", &KillCam::lookAt);
}

}  // namespace Korvex
