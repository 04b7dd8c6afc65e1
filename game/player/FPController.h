#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/render/Camera.h"
#include "game/player/FPClimb.h"
#include "game/player/FPCrouch.h"
#include "game/player/FPGrab.h"
#include "game/player/FPSwimming.h"
#include "game/player/FPTilts.h"
#include "game/player/FootstepSurface.h"
#include "game/player/KdCurveControlledBob.h"
#include "game/player/KdFOVKick.h"
#include "game/player/KdLerpControlledBob.h"
#include "game/player/KdMouseLook.h"
#include "game/weapons/PickupWeapon.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class CharacterController;
class Rigidbody;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class PlayerInventory;

// The player of the shooting levels: a capsule character collider moved by code, a camera at
// eye height, and the records it owns and ticks (crouch, lean, swim, climb, grab, weapon
// pick-up). It turns the input facade's axes and buttons into walking, running, jumping and
// falling, turns the view by touch drags through its look state while no window of the level
// is open and the finger is off the on-screen buttons, bobs and kicks the camera, and times
// footstep, jump and landing sounds.
//
// On a desktop a left-button drag of the mouse turns the view as a touch drag does; with
// `m_PointerLockLook` set the view follows the mouse whenever the pointer is locked instead.
//
// It needs a CharacterController, an AudioSource, a PlayerInventory and a Rigidbody on its
// object and `m_Camera`: without one of them (or without the field-of-view kick's curve) its
// start-up stops with an error and the controller stays inert.
class FPController : public engine::Component {
public:
    // --- editor settings (units per second, metres, seconds) ----------------------------------
    bool m_IsWalking = true;
    // Rewritten every physics step: the crouch speed while crouched.
    float m_WalkSpeed = 0.0f;
    float m_RunSpeed = 0.0f;
    // Factor on the input speed in the step cycle and head bob while running.
    float m_RunstepLenghten = 0.0f;
    float m_JumpSpeed = 0.0f;
    // Downward speed kept while grounded.
    float m_StickToGroundForce = 0.0f;
    // Factor on the physics gravity while airborne.
    float m_GravityMultiplier = 0.0f;
    bool m_UseFovKick = false;
    bool m_UseHeadBob = false;
    // Step-cycle distance between two footsteps; the head bob's base interval too.
    float m_StepInterval = 0.0f;
    std::shared_ptr<engine::AudioClip> m_JumpSound;
    std::shared_ptr<engine::AudioClip> m_LandSound;
    engine::Ref<engine::Camera> m_Camera;
    std::vector<FootstepSurface> surfaceList;
    // Per-frame and per-physics-step work is skipped while set (death).
    bool lockMovement = false;
    // The speed chosen in the last physics step.
    float fpSpeed = 0.0f;
    // Desktop look: the view follows the mouse while the pointer is locked, with no drag.
    bool m_PointerLockLook = false;

    // --- properties ----------------------------------------------------------------------------
    bool IsWalking() const { return fpSpeed == m_WalkSpeed; }
    bool IsRunning() const { return fpSpeed == m_RunSpeed; }
    engine::Camera* Camera() const { return m_Camera.Get(); }
    void Camera(engine::Camera* camera) { m_Camera = camera; }
    engine::CharacterController* FPCharacterController() const;
    bool LockMovement() const { return lockMovement; }
    void LockMovement(bool value) { lockMovement = value; }
    Korvex::FPSwimming& FPSwimming() { return m_FPSwimming; }
    Korvex::FPCrouch& FPCrouch() { return m_FPCrouch; }
    Korvex::FPTilts& FPTilts() { return m_FPTilts; }
    Korvex::FPClimb& FPClimb() { return m_FPClimb; }
    Korvex::FPGrab& FPGrab() { return m_FPGrab; }
    const std::vector<FootstepSurface>& SurfaceList() const { return surfaceList; }
    void SurfaceList(const std::vector<FootstepSurface>& value) { surfaceList = value; }
    KdMouseLook& MouseLook() { return m_MouseLook; }
    KdFOVKick& FovKick() { return m_FovKick; }
    // The start-up stopped on a fault; nothing runs.
    bool IsInert() const { return m_Inert; }

    // Puts the body at `position` facing `rotation` with a level view, as a respawn does: the
    // look goes on from there, and nothing of the motion before (a jump, a fall) is left.
    void PlaceAt(engine::Vector3 position, engine::Quaternion rotation);

    // --- handlers ------------------------------------------------------------------------------
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Register(engine::TypeRegistry& registry);

private:
    void RotateView();
    // Takes the player's look speeds, inverted look and field of view when they changed; the
    // view changes only while it stands at its unzoomed width (not mid-aim or mid-kick).
    void ApplyPlaySettings();
    // On a desktop: the mouse moving with its left button held.
    bool PointerDragged() const;
    // This frame's movement of the fingers that are on no control, in pixels.
    engine::Vector2 FreeFingersDrag() const;
    void GetInput(float& speed);
    void ProgressStepCycle(float speed);
    void UpdateCameraPosition(float speed);
    void PlayFootStepAudio();
    void PlayJumpSound();
    void PlayLandingSound();
    // The factor of the input speed in the step cycle and head bob.
    float StrideFactor() const { return m_IsWalking ? 1.0f : m_RunstepLenghten; }

    KdMouseLook m_MouseLook;
    KdFOVKick m_FovKick;
    KdCurveControlledBob m_HeadBob;
    KdLerpControlledBob m_JumpBob;
    Korvex::FPSwimming m_FPSwimming;
    Korvex::FPCrouch m_FPCrouch;
    Korvex::FPTilts m_FPTilts;
    Korvex::FPClimb m_FPClimb;
    Korvex::FPGrab m_FPGrab;
    PickupWeapon m_PickUpWeapon;

    // A jump has been asked for and not yet taken.
    bool m_Jump = false;
    float wasWalkSpeed = 0.0f;
    // Sideways (x) and forward (y) input of the last step, length at most 1.
    engine::Vector2 m_Input;
    // Velocity handed to the character collider each step.
    engine::Vector3 m_MoveDir;
    engine::Ref<engine::CharacterController> m_CharacterController;
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    engine::Vector3 m_OriginalCameraPosition;
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    // Airborne after a jump, until landing.
    bool m_Jumping = false;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<PlayerInventory> m_PlayerInventory;
    // Surface name of the last trigger the body stayed in; empty when it had none.
    std::string m_ColliderMaterialName;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    // The collider's velocity as a move starts: what a body it runs into during that move is
    // pushed with (the velocity of the move itself is known only once it is over).
    engine::Vector3 m_HitVelocity;
    // Layers the ground probe under the body looks at: every one but the player's own.
    int m_GroundMask = ~0;
    bool m_Inert = false;
    // The play settings in use, and the revision they were read at (-1: not yet).
    int m_playSettingsRevision = -1;
    float m_touchLookSpeed = 1.0f;
    float m_mouseLookSpeed = 1.0f;
    bool m_invertLook = false;
    float m_appliedFieldOfView = 0.0f;
};

}  // namespace Korvex
