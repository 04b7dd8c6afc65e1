/*
 * Drives a capsule-shaped rigid body from player input, split between two clocks. Update turns the
 * view and latches a jump press; FixedUpdate probes the ground, reads the movement axes, pushes
 * the body, climbs low steps and carries out the jump. The ground state found in FixedUpdate also
 * decides in Update whether momentum turns with the view. Start must find the body, capsule and
 * camera first, since m_Inert is cleared only then.
 */
#include "game/player/RigidbodyFirstPersonController.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/input/UInput.h"

namespace Korvex {

namespace {

using engine::Mathf;
using engine::Vector3;

// Drag that brakes the body on the ground; none in the air, so jumps and falls keep momentum.
constexpr float kGroundDrag = 5.0f;
// Below this speed a grounded body with no input is put to sleep.
constexpr float kRestSpeed = 1.0f;
// Steeper surfaces than this do not hold the body down.
constexpr float kStickMaxSlope = 85.0f;
// The highest step walked onto, as the character-collider player's step offset.
constexpr float kStepHeight = 0.3f;
// How far ahead of the body a step is looked for.
constexpr float kStepLookAhead = 0.1f;
// The steepest face that counts as ground rather than the front of a step (cosine, 45°).
constexpr float kWalkableY = 0.7f;

bool Moved(float axis) {
    return std::fabs(axis) > Mathf::kEpsilon;
}

}  // namespace

// Gives zero until Start has found the rigid body, so callers need no check of their own.
Vector3 RigidbodyFirstPersonController::Velocity() const {
    return m_RigidBody ? m_RigidBody->Velocity() : Vector3::Zero();
}

void RigidbodyFirstPersonController::Start() {
    m_RigidBody = GetComponent<engine::Rigidbody>();
    m_Capsule = GetComponent<engine::CapsuleCollider>();
    // Collects every absent part so that one message names them together, for example "a
    // CapsuleCollider, a camera in 'cam'".
    std::string missing;
    for (const auto& [absent, name] :
         {std::pair{!m_RigidBody, "a Rigidbody"}, std::pair{!m_Capsule, "a CapsuleCollider"},
          std::pair{!cam, "a camera in 'cam'"}}) {
        if (absent) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    }
    if (!missing.empty()) {
        engine::Log::Error(engine::Format("RigidbodyFirstPersonController on '{0}' is missing: "
                                          "{1}; it stays still",
                                          GetGameObject().Name(), missing),
                           this);
        return;
    }
    mouseLook.Init(GetTransform(), cam->GetTransform());
    // The probes start inside the body's own capsule; leaving the player's layer out spares
    // them the costly test of what they would skip anyway.
    const int playerLayer = engine::LayerMask::NameToLayer("Player");
    m_QueryMask = engine::Physics::kAllLayers;
    // The test for a negative index keeps the shift valid when no such layer exists. The mask is
    // narrowed only if this object is on the layer; for layer 8, bit 8 is cleared.
    if (playerLayer >= 0 && GetGameObject().Layer() == playerLayer) {
        m_QueryMask &= ~(1 << playerLayer);
    }
    m_Inert = false;
}

// Moves the player as a fresh start: the camera is levelled, and speed and jump state are dropped
// so that nothing from the old place carries over. The look is initialised again after both
// rotations are set, so it is handed the new facing.
void RigidbodyFirstPersonController::PlaceAt(engine::Vector3 position,
                                             engine::Quaternion rotation) {
    GetTransform().SetPositionAndRotation(position, rotation);
    if (cam) {
        cam->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
        mouseLook.Init(GetTransform(), cam->GetTransform());
    }
    if (m_RigidBody) {
        m_RigidBody->SetVelocity(engine::Vector3::Zero());
        m_RigidBody->SetAngularVelocity(engine::Vector3::Zero());
    }
    m_Jump = false;
    m_Jumping = false;
}

void RigidbodyFirstPersonController::Update() {
    if (m_Inert || !m_RigidBody || !cam) {
        return;
    }
    RotateView();
    // Frames and physics steps do not run one to one, so the press is held in m_Jump until the
    // next FixedUpdate consumes it.
    if (UInput::GetButton("Jump") && !m_Jump) {
        m_Jump = true;
    }
}

void RigidbodyFirstPersonController::FixedUpdate() {
    if (m_Inert || !m_RigidBody || !m_Capsule || !cam) {
        return;
    }
    engine::Rigidbody& body = *m_RigidBody;
    // Must come first: the push, the jump and the drag below depend on the ground state and
    // contact normal it sets.
    GroundCheck();
    const engine::Vector2 input = GetInput();

    if ((Moved(input.x) || Moved(input.y)) && (advancedSettings.airControl || m_IsGrounded)) {
        const engine::Transform& eye = cam->GetTransform();
        Vector3 desiredMove = eye.Forward() * input.y + eye.Right() * input.x;
        // Flattening onto the ground plane keeps the push along a slope, and normalising gives it
        // the same length for diagonal or partial input. An input of (0, 0.5) at target speed 8
        // still gives a vector of length 8.
        desiredMove = Vector3::ProjectOnPlane(desiredMove, m_GroundContactNormal).Normalized();
        desiredMove *= movementSettings.CurrentTargetSpeed;
        const float target = movementSettings.CurrentTargetSpeed;
        // Compares squares to avoid a root. The impulse is withheld once the body is at target
        // speed, so repeated pushes do not keep accelerating it.
        if (body.Velocity().SqrMagnitude() < target * target) {
            body.AddForce(desiredMove * SlopeMultiplier(), engine::ForceMode::Impulse);
        }
        // Met while walking, so the body goes on over it at the speed it has.
        if (m_IsGrounded) {
            StepUp(Vector3{desiredMove.x, 0.0f, desiredMove.z}.Normalized());
        }
    }

    if (m_IsGrounded) {
        body.SetDrag(kGroundDrag);
        if (m_Jump) {
            // Drag is removed in the same step so that it does not brake the take-off. Clearing
            // the vertical speed first makes the jump start equally strong whether the body was
            // moving up or down a slope.
            body.SetDrag(0.0f);
            const Vector3 v = body.Velocity();
            body.SetVelocity({v.x, 0.0f, v.z});
            body.AddForce({0.0f, movementSettings.JumpForce, 0.0f}, engine::ForceMode::Impulse);
            m_Jumping = true;
        } else if (!m_Jumping && std::fabs(input.x) < Mathf::kEpsilon &&
                   std::fabs(input.y) < Mathf::kEpsilon &&
                   body.Velocity().Magnitude() < kRestSpeed) {
            body.Sleep();
        }
    } else {
        body.SetDrag(0.0f);
        // Holds only for the first step after ground contact is lost, and not for a jump, which
        // has to be free to leave the ground.
        if (m_PreviouslyGrounded && !m_Jumping) {
            StickToGroundHelper();
        }
    }
    // Cleared in the air too, so a press latched there is dropped at this step and not saved for
    // the landing.
    m_Jump = false;
}

// Turns the view, then rotates the velocity by the same yaw. A turn from 350 to 10 degrees gives a
// difference of -340, which is the same rotation as +20, so the wrap needs no special case.
void RigidbodyFirstPersonController::RotateView() {
    if (std::fabs(engine::Time::TimeScale()) < Mathf::kEpsilon) {
        return;
    }
    engine::Transform& self = GetTransform();
    const float oldYaw = self.EulerAngles().y;
    mouseLook.LookRotation(self, cam->GetTransform());
    const Vector3 velocity = m_RigidBody->Velocity();
    // A resting body has nothing to turn, and setting its velocity would wake it.
    if ((m_IsGrounded || advancedSettings.airControl) && velocity.SqrMagnitude() > 0.0f) {
        // Momentum follows the view.
        const engine::Quaternion turn =
            engine::Quaternion::AngleAxis(self.EulerAngles().y - oldYaw, Vector3::Up());
        m_RigidBody->SetVelocity(turn * velocity);
    }
}

// Also passes the input to the movement settings, so it has to run before CurrentTargetSpeed is
// read in the step.
engine::Vector2 RigidbodyFirstPersonController::GetInput() {
    const engine::Vector2 input{UInput::GetAxis("Horizontal"), UInput::GetAxis("Vertical")};
    movementSettings.UpdateDesiredTargetSpeed(input);
    return input;
}

// Sweeps a sphere down from the body's position. With radius 0.5, height 1.8, shell offset 0 and
// an extra distance of 0.01 it travels 0.41, so its lowest point ends 0.91 down, just past the
// capsule's half height of 0.9. A larger shell offset shrinks the sphere, which keeps it from
// catching on walls beside the body. The normal is written only on a hit.
bool RigidbodyFirstPersonController::ProbeGround(float extraDistance, Vector3& normal) const {
    const float radius = m_Capsule->Radius();
    engine::RaycastHit hit;
    const bool found = engine::Physics::SphereCast(
        GetTransform().Position(), radius * (1.0f - advancedSettings.shellOffset), Vector3::Down(),
        hit, m_Capsule->Height() / 2.0f - radius + extraDistance, m_QueryMask,
        engine::QueryTriggerInteraction::Ignore);
    if (found) {
        normal = hit.normal;
    }
    return found;
}

// Lifts the body onto a low obstacle after three checks: a steep face ahead, a walkable top within
// step height, and room for the capsule there. Failing one of them leaves the body where it is.
// The direction must be horizontal.
void RigidbodyFirstPersonController::StepUp(Vector3 direction) {
    if (direction == Vector3::Zero()) {
        return;
    }
    const Vector3 position = GetTransform().Position();
    const float radius = m_Capsule->Radius();
    const float foot = position.y + m_Capsule->Center().y - m_Capsule->Height() * 0.5f;
    // Something low in the way, steeper than ground.
    engine::RaycastHit front;
    // Slightly above the foot, so the ray passes over a level floor. Its length reaches
    // kStepLookAhead beyond the capsule's side.
    const Vector3 low{position.x, foot + 0.05f, position.z};
    if (!engine::Physics::Raycast(low, direction, front, radius + kStepLookAhead, m_QueryMask,
                                  engine::QueryTriggerInteraction::Ignore) ||
        front.normal.y >= kWalkableY) {
        return;
    }
    // Its top, no higher than a step, and ground to stand on.
    engine::RaycastHit top;
    // The front hit lies 0.05 above the foot, so this ray starts 0.40 above the foot, just behind
    // the face, and ends at 0.05.
    const Vector3 above = front.point + direction * 0.05f + Vector3::Up() * (kStepHeight + 0.05f);
    if (!engine::Physics::Raycast(above, Vector3::Down(), top, kStepHeight + 0.05f, m_QueryMask,
                                  engine::QueryTriggerInteraction::Ignore) ||
        top.normal.y < kWalkableY) {
        return;
    }
    const float rise = top.point.y - foot;
    if (rise <= 0.01f || rise > kStepHeight + 0.01f) {
        return;
    }
    // Room for the body up there: ahead at the new height, and above the head.
    const Vector3 lowerSphere =
        position + m_Capsule->Center() +
        Vector3::Up() * (radius - m_Capsule->Height() * 0.5f + rise + 0.01f);
    // The top sphere of the capsule where it is now; the sweep upward from it covers the extra
    // headroom the lift needs.
    const Vector3 upperSphere =
        position + m_Capsule->Center() + Vector3::Up() * (m_Capsule->Height() * 0.5f - radius);
    engine::RaycastHit blocked;
    // The spheres are cut to 0.9 of the radius so that surfaces the body already touches do not
    // count as blocking.
    if (engine::Physics::SphereCast(lowerSphere, radius * 0.9f, direction, blocked, kStepLookAhead,
                                    m_QueryMask, engine::QueryTriggerInteraction::Ignore) ||
        engine::Physics::SphereCast(upperSphere, radius * 0.9f, Vector3::Up(), blocked,
                                    rise + 0.01f, m_QueryMask,
                                    engine::QueryTriggerInteraction::Ignore)) {
        return;
    }
    // Moves straight up and leaves the forward motion to the body's own speed. A step of 0.2 lifts
    // it by 0.21, which leaves a small gap above the edge.
    m_RigidBody->MovePosition(position + Vector3::Up() * (rise + 0.01f));
}

void RigidbodyFirstPersonController::GroundCheck() {
    m_PreviouslyGrounded = m_IsGrounded;
    Vector3 normal;
    if (ProbeGround(advancedSettings.groundCheckDistance, normal)) {
        m_IsGrounded = true;
        m_GroundContactNormal = normal;
    } else {
        m_IsGrounded = false;
        // With an upright normal in the air, air control pushes horizontally and the slope curve
        // is read at 0 degrees.
        m_GroundContactNormal = Vector3::Up();
    }
    // A jump ends on the change from air to ground, not on ground contact alone, because the probe
    // may still find the ground just after take-off.
    if (!m_PreviouslyGrounded && m_IsGrounded && m_Jumping) {
        m_Jumping = false;
    }
}

float RigidbodyFirstPersonController::SlopeMultiplier() const {
    const float angle = Vector3::Angle(m_GroundContactNormal, Vector3::Up());
    return movementSettings.SlopeCurveModifier.Evaluate(angle);
}

// Keeps a walking body on ground that drops away, such as the start of a down slope. It removes
// the part of the velocity along the surface normal: over level ground, (4, 1, 0) becomes (4, 0,
// 0).
void RigidbodyFirstPersonController::StickToGroundHelper() {
    Vector3 normal;
    if (ProbeGround(advancedSettings.stickToGroundHelperDistance, normal) &&
        std::fabs(Vector3::Angle(normal, Vector3::Up())) < kStickMaxSlope) {
        m_RigidBody->SetVelocity(Vector3::ProjectOnPlane(m_RigidBody->Velocity(), normal));
    }
}

// Registers the camera reference and the three settings records; running state such as the jump
// flags is left out.
void RigidbodyFirstPersonController::Register(engine::TypeRegistry& registry) {
    registry.Component<RigidbodyFirstPersonController>("RigidbodyFirstPersonController")
        .Field("cam", &RigidbodyFirstPersonController::cam)
        .Field("movementSettings", &RigidbodyFirstPersonController::movementSettings)
        .Field("mouseLook", &RigidbodyFirstPersonController::mouseLook)
        .Field("advancedSettings", &RigidbodyFirstPersonController::advancedSettings);
}

}  // namespace Korvex
