#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsEnums.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyProxy;
}

// Makes its object a simulated body: the colliders on the object and on descendants without a
// body of their own move with it, and after each physics step the object's pose follows the
// body. A kinematic body is moved by code (its transform, MovePosition, MoveRotation) and
// pushes dynamic bodies without being pushed.
//
// Forces added between physics steps act on the next one. Velocity changes (Impulse,
// VelocityChange) show in Velocity() at once.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return m_mass; }
    // Kilograms; values below 1e-7 are raised to it.
    void SetMass(float mass);
    // Linear drag: each step the velocity loses the fraction drag × step length (up to all of it).
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return m_isKinematic; }
    // Switching to kinematic stops the body; switching back lets physics move it again.
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    // The constraints as the flags set, for content ("constraints": ["FreezeRotation"]).
    std::vector<RigidbodyConstraints> ConstraintList() const;
    void SetConstraintList(const std::vector<RigidbodyConstraints>& flags);
    CollisionDetectionMode GetCollisionDetectionMode() const { return m_collisionDetection; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // Radians per second; faster spins are slowed to it after each step.
    float MaxAngularVelocity() const { return m_maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    // Radians per second about each world axis.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);

    // The body's pose in the physics world (the object's pose once the step has written it).
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 WorldCenterOfMass() const;
    // A kinematic body travels there during the next step, pushing what is in its way; a
    // dynamic body is placed there at once.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // `force` in the body's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // At a world point: pushes and, off the centre of mass, turns.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A blast of `power` at `center`: full strength at the centre, falling linearly to none at
    // `radius` (distance to the body's centre of mass; radius 0: full strength everywhere),
    // pushing away from a point `upwardsModifier` below the centre, through the centre of mass.
    void AddExplosionForce(float power, Vector3 center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Stops the body and lets it rest until something touches or pushes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    bool IsInPhysicsWorld() const { return m_proxy != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    void AddVelocityChange(Vector3 linear, Vector3 angular);

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
    CollisionDetectionMode m_collisionDetection = CollisionDetectionMode::Discrete;
    float m_maxAngularVelocity = 7.0f;
    // Kept while the body is not in a physics world.
    Vector3 m_velocity;
    Vector3 m_angularVelocity;

    PhysicsWorld* m_world = nullptr;
    physics_detail::BodyProxy* m_proxy = nullptr;
};

}  // namespace engine
