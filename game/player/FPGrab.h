#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class GameObject;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class PlayerInventory;

// Carrying objects marked Grab, ticked by the first-person controller each frame: "Action_2"
// takes the object the view points at (within `range`) or drops the one held, "Fire" throws
// the one held along the view, and a held object floats `rangeObject` in front of the camera
// while the weapon is put away. An object without a rigid body cannot be held.
class FPGrab {
public:
    void Init(engine::Transform& camera, PlayerInventory* playerInventory);
    void Grabbing();

    bool IsGrab() const { return isGrab; }
    engine::GameObject* GrabObject() const { return grabObject.Get(); }

    static void Register(engine::TypeRegistry& registry);

    // Reach of the grab ray, metres.
    float range = 0.0f;
    // Distance in front of the camera at which a held object floats.
    float rangeObject = 0.0f;
    // Impulse of a throw along the view.
    float throwForce = 0.0f;
    // A held object's body is made kinematic when set.
    bool useIsKinematic = false;

private:
    // Gravity back on and non-kinematic; nothing is held any more.
    void Release();

    engine::Ref<engine::Transform> camera;
    engine::Ref<PlayerInventory> playerInventory;
    engine::Ref<engine::GameObject> grabObject;
    engine::RaycastHit raycastHit;
    bool isGrab = false;
};

}  // namespace Korvex
