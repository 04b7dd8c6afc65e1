#pragma once

// Internal to the physics library: what the physics world keeps per collider and per body.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/TransformObserver.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerTrees.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

// btCollisionObject::getUserIndex() says what getUserPointer() holds.
enum ObjectTag : int { kTagCollider = 1, kTagBody = 2 };

enum class ProxyRole : uint8_t {
    Static,         // own collision object, never moved by physics
    StaticTrigger,  // own collision object, reports overlaps only
    BodyChild,      // a child shape of its body's compound
    BodyTrigger,    // own collision object that follows its body
    Controller,     // a character controller's capsule, moved by Move
};

// A Bullet shape made for one collider at one scale.
struct ShapeInstance {
    std::unique_ptr<btCollisionShape> shape;
    // Shared data the shape points into (a triangle mesh and its tree).
    std::shared_ptr<void> keepAlive;
    // Centre of the shape from the collider's pivot, in the collider's axes, scaled.
    Vector3 offset;
    float volume = 0.0f;
};

// One local pose on the way from a body's child collider up to the body.
struct PoseLink {
    const Transform* transform = nullptr;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale;
};

struct BodyProxy;
class ChangeQueue;

// Hears its collider's transform: moves are queued for the physics world's next sync, a new
// layer is filed at once.
struct ColliderProxy final : TransformObserver {
    void OnTransformChanged(Transform& transform, Change change) override;

    Collider* collider = nullptr;
    uint64_t id = 0;  // the collider's instance id: creation order
    ProxyRole role = ProxyRole::Static;
    BodyProxy* body = nullptr;  // BodyChild and BodyTrigger
    int childIndex = -1;        // BodyChild: index in the body's compound
    ShapeInstance shape;        // null shape: nothing to collide with (an empty mesh)
    std::unique_ptr<btCollisionObject> object;  // every role but BodyChild
    bool inScene = false;
    size_t slot = 0;  // place in the physics world's list
    ChangeQueue* changes = nullptr;
    bool queued = false;           // in the change queue
    std::vector<TreeLeaf> leaves;  // the layer trees' leaves of `object`

    // What was last given to Bullet, to notice code moving things.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    uint64_t ancestry = 0;
    std::vector<PoseLink> chain;  // BodyChild on a descendant of the body's object
};

// Hears its body's transform: moves are queued for the physics world's next sync.
struct BodyProxy final : TransformObserver {
    void OnTransformChanged(Transform& transform, Change change) override;

    Rigidbody* rigidbody = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> children;  // compound order: ascending collider id
    std::vector<ColliderProxy*> triggers;
    bool inScene = false;
    size_t slot = 0;  // place in the physics world's list
    ChangeQueue* changes = nullptr;
    bool queued = false;           // in the change queue
    std::vector<TreeLeaf> leaves;  // the layer trees' leaves of `body`
    Vector3 centerOfMass;          // in the body object's axes, from its pivot
    Vector3 inertia;               // principal moments about the centre of mass

    // The object's pose as last read from or written to its transform.
    Vector3 position;
    Quaternion rotation;
    // Kinematic MovePosition / MoveRotation for the next step.
    bool hasTarget = false;
    Vector3 targetPosition;
    Quaternion targetRotation;
    // Torque in Acceleration mode waits for the step, which knows its length.
    Vector3 pendingAngularAcceleration;
    Vector3 preStepVelocity;
};

}  // namespace engine::physics_detail
