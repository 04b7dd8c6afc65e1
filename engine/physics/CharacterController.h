#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEnums.h"

namespace engine {

// An upright capsule moved by code: Move slides it along walls and floors, climbs steps up to
// `stepOffset`, keeps it off slopes steeper than `slopeLimit`, and keeps it `skinWidth` away
// from what it touches. It never pushes bodies itself: colliders it runs into are reported to
// OnControllerColliderHit of the components on its object (once per collider and move, in the
// order met), and code decides what to do with them. Rotation does not turn the capsule; scale
// stretches it (radius by the larger of x and z, height by y). Other bodies bump into it;
// triggers report it like a kinematic body.
class CharacterController final : public Collider {
public:
    // Moves by `motion` (metres) and tells where the capsule touched something. A move shorter
    // than MinMoveDistance() does nothing and reports no contact. On a disabled or inactive
    // controller it is refused with a warning.
    CollisionFlags Move(Vector3 motion);

    // Touched the ground during the last move.
    bool IsGrounded() const { return HasAny(m_flags, CollisionFlags::Below); }
    CollisionFlags GetCollisionFlags() const { return m_flags; }
    // Distance actually moved in the last move, over that frame's delta time.
    Vector3 Velocity() const { return m_velocity; }

    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    // End to end; never less than the diameter.
    float Height() const { return m_height; }
    void SetHeight(float height);
    // Degrees from horizontal the controller can walk up.
    float SlopeLimit() const { return m_slopeLimit; }
    void SetSlopeLimit(float degrees);
    float StepOffset() const { return m_stepOffset; }
    void SetStepOffset(float metres);
    float SkinWidth() const { return m_skinWidth; }
    void SetSkinWidth(float metres);
    float MinMoveDistance() const { return m_minMoveDistance; }
    void SetMinMoveDistance(float metres);

    ColliderShape Shape() const override;

private:
    friend class PhysicsWorld;

    Vector3 m_center;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    float m_slopeLimit = 45.0f;
    float m_stepOffset = 0.3f;
    float m_skinWidth = 0.08f;
    float m_minMoveDistance = 0.001f;

    CollisionFlags m_flags = CollisionFlags::None;
    Vector3 m_velocity;
};

}  // namespace engine
