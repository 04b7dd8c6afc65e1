#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class CharacterController;
class GameObject;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// The view after death: the first-person body and camera are hidden, the full body model falls
// as a ragdoll, and a free camera backs away from nearby geometry while it turns towards
// `lookAt`. Reset undoes it all.
class KillCam {
public:
    virtual ~KillCam() = default;

    engine::Transform* Camera() const { return killCamera.Get(); }
    void Camera(engine::Transform* value) { killCamera = value; }
    float Radius() const { return radius; }
    void Radius(float value) { radius = value; }
    engine::GameObject* PlayerModel() const { return playerModel.Get(); }
    void PlayerModel(engine::GameObject* value) { playerModel = value; }

    virtual void Init(engine::Transform* fpsCamera, engine::CharacterController* controller);
    // One frame of the death view; runs every frame while dead.
    virtual void Play();
    // The first live frame after death.
    virtual void Reset();
    virtual void DisableInterferingComponents();
    virtual void EnableRequiredComponents();

    static void Register(engine::TypeRegistry& registry);

protected:
    engine::Ref<engine::Transform> killCamera;
    float radius = 0.0f;
    // Distance threshold of the push-away step.
    float minDistance = 0.0f;
    // The full body with its ragdoll bodies; hidden while alive.
    engine::Ref<engine::GameObject> playerModel;
    // The first-person body shown while alive.
    engine::Ref<engine::GameObject> _FPSBody;
    engine::Ref<engine::Transform> lookAt;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::Transform> playerCamera;

private:
    // The kinematic flag of every rigid body of the model and its children, shown or hidden.
    void SetKinematic(bool active);
};

}  // namespace Korvex
