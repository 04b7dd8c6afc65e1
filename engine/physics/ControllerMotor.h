#pragma once

// Internal to the physics library.

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/Proxies.h"

namespace engine::physics_detail {

class BulletScene;

struct ControllerHit {
    ColliderProxy* proxy = nullptr;
    Vector3 point;
    Vector3 normal;
    float travelled = 0.0f;
};

struct ControllerMove {
    Vector3 displacement;
    CollisionFlags flags = CollisionFlags::None;
    std::vector<ControllerHit> hits;  // one per collider, in the order met
};

// The character controller's move: sweeps of an upright capsule widened by the skin width, in
// three passes. Up: the upward part of the motion plus, when stepping, the step offset. Side:
// the horizontal part, sliding along what it meets (up to four times): up walkable slopes,
// along steep faces and edges as along walls. Down: the downward part plus whatever the up pass
// added. A step that would end on a steep face, or higher than the step offset, is taken back
// and the move is made without stepping.
class ControllerMotor {
public:
    struct Capsule {
        float radius = 0.5f;
        float cylinder = 1.0f;  // length of the straight part
        float skin = 0.08f;
        float stepOffset = 0.3f;
        float slopeLimit = 45.0f;  // degrees
    };

    explicit ControllerMotor(BulletScene& scene);

    // `center` is the capsule's centre in the world; `self` the controller's own proxy.
    ControllerMove Move(const ColliderProxy& self, const Capsule& capsule, Vector3 center,
                        Vector3 motion, bool wasGrounded);

private:
    struct Pass;
    // `liftBlocked`: something above cut the step lift short, or the lifted body met something
    // above the unlifted body's top.
    ControllerMove Attempt(Pass& pass, Vector3 center, Vector3 motion, float stepUp,
                           bool& stepRefused, bool& liftBlocked);
    // Frees the capsule from anything it has sunk into (something moved into it).
    Vector3 Depenetrate(const ColliderProxy& self, const Capsule& capsule, Vector3 center);

    BulletScene& m_scene;
    btCollisionObject m_probe;
};

}  // namespace engine::physics_detail
