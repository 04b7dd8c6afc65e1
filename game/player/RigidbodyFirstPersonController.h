#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/player/AdvancedSettings.h"
#include "game/player/IFirstPersonBody.h"
#include "game/player/KdMouseLook.h"
#include "game/player/MovementSettings.h"

namespace engine {
class Camera;
class CapsuleCollider;
class Rigidbody;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// A first-person player on a simulated rigid body with a capsule collider: input pushes the
// body with impulses towards a target speed, drag stops it on the ground, a sphere probe below
// the capsule decides whether it stands and holds it on slopes as it walks off an edge. The
// view turns every frame through the look state, and the body's momentum turns with it.
//
// It needs a Rigidbody and a CapsuleCollider on its object and `cam`; without one of them its
// start-up says so and the controller stays inert.
class RigidbodyFirstPersonController : public engine::Component, public IFirstPersonBody {
public:
    engine::Ref<engine::Camera> cam;
    MovementSettings movementSettings;
    KdMouseLook mouseLook;
    AdvancedSettings advancedSettings;

    // --- properties ----------------------------------------------------------------------------
    engine::Vector3 Velocity() const override;
    bool Grounded() const override { return m_IsGrounded; }
    bool Jumping() const { return m_Jumping; }
    bool Running() const override { return movementSettings.Running(); }
    // A jump asked for and not yet taken or dropped by a physics step.
    bool JumpRequested() const { return m_Jump; }
    engine::Vector3 GroundContactNormal() const { return m_GroundContactNormal; }
    // The start-up stopped on a missing body, capsule or camera; nothing runs.
    bool IsInert() const { return m_Inert; }

    // Puts the body at `position` facing `rotation` with a level view and at rest, as a respawn
    // does.
    void PlaceAt(engine::Vector3 position, engine::Quaternion rotation);

    // --- handlers ------------------------------------------------------------------------------
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Register(engine::TypeRegistry& registry);

private:
    void RotateView();
    engine::Vector2 GetInput();
    void GroundCheck();
    float SlopeMultiplier() const;
    void StickToGroundHelper();
    // Onto a step no higher than the character-collider player climbs, in the way along
    // `direction` (horizontal, unit length): the body is lifted when there is room for it.
    void StepUp(engine::Vector3 direction);
    // The probe: the capsule's lower sphere (shrunk by `shellOffset`) cast down from the body's
    // position by the capsule's half straight length plus `extraDistance`.
    bool ProbeGround(float extraDistance, engine::Vector3& normal) const;

    engine::Ref<engine::Rigidbody> m_RigidBody;
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    engine::Vector3 m_GroundContactNormal = engine::Vector3::Up();
    bool m_Jump = false;
    bool m_PreviouslyGrounded = false;
    bool m_Jumping = false;
    bool m_IsGrounded = false;
    bool m_Inert = true;
    // Layers the probes look at: every one but the player's own.
    int m_QueryMask = ~0;
};

}  // namespace Korvex
