#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

// A collider a character controller ran into during CharacterController::Move; handed to
// OnControllerColliderHit of the components on the controller's object. The pointers are valid
// during the callback.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    // null for a static collider
    GameObject* gameObject = nullptr;  // the collider's object
    Transform* transform = nullptr;    // the collider's transform
    Vector3 point;
    Vector3 normal;  // of the struck surface, towards the controller
    // Direction of the whole displacement asked of Move, unit length.
    Vector3 moveDirection;
    // How far the controller had travelled in this move when it struck the collider.
    float moveLength = 0.0f;
};

}  // namespace engine
