#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;

// What a ray or sphere cast struck. The references read empty once their targets are
// destroyed, so a hit may be kept across frames.
struct RaycastHit {
    Vector3 point;          // on the struck surface, world space
    Vector3 normal;         // of the struck surface, unit length, facing the query
    float distance = 0.0f;  // along the query's direction, from its origin
    Ref<Collider> collider;
    // The body the collider is attached to; empty for a static collider.
    Ref<Rigidbody> rigidbody;
    // The body's transform when there is a body, else the collider's.
    Ref<Transform> transform;
};

}  // namespace engine
