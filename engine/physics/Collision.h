#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    // Points away from the other collider, towards this one: the other's surface normal.
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // Negative while the two overlap.
    float separation = 0.0f;
};

// One collider pair touching, as seen from one side; handed to OnCollisionEnter/Stay/Exit.
// The pointers are valid during the callback.
struct Collision {
    // The other collider and the body it is attached to (null for a static collider).
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    // The other body's object when it has a body, else the other collider's.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Empty on exit.
    std::vector<ContactPoint> contacts;
    // This side's velocity relative to the other's just before the step that reported it.
    Vector3 relativeVelocity;
    // Total impulse the step applied to resolve the contact, N·s.
    Vector3 impulse;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

}  // namespace engine
