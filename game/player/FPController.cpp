// Index of this file:
//   [SECTION] start-up
//   [SECTION] once per frame
//   [SECTION] once per physics step
//   [SECTION] sounds
//   [SECTION] contacts and triggers
//   [SECTION] registration

#include "game/player/FPController.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"
#include "game/input/UInput.h"
#include "game/level/PlaySettings.h"
#include "game/level/StoredKeys.h"
#include "game/level/Ui_Man.h"
#include "game/player/FootstepsSoundSystem.h"
#include "game/weapons/Marking.h"
#include "game/weapons/PlayerInventory.h"

namespace Korvex {

namespace {

// Share of the collider's velocity given as an impulse to a body it runs into.
constexpr float kPushFactor = 0.1f;
// Step-cycle units after a landing before the next footstep.
constexpr float kLandingStepPause = 0.5f;
// How far inside the body's capsule the eye stays when it leans.
constexpr float kEyeInsideBody = 0.05f;

}  // namespace

// Empty until Start has looked the component up, and still empty afterwards if the object has
// none.
engine::CharacterController* FPController::FPCharacterController() const {
    return m_CharacterController.Get();
}

// =================================================================================================
// [SECTION] start-up

void FPController::Start() {
    // Keeps the configured walking speed, because GetInput overwrites m_WalkSpeed with the crouch
    // speed and restores it from here.
    wasWalkSpeed = m_WalkSpeed;
    m_CharacterController = GetComponent<engine::CharacterController>();
    engine::Camera* camera = m_Camera.Get();
    if (camera) {
        // The eye's resting place, from which UpdateCameraPosition works out its height in every
        // step.
        m_OriginalCameraPosition = camera->GetTransform().LocalPosition();
        camera->fieldOfView = range::PlaySettings::FieldOfView();
        // Remembered so that ApplyPlaySettings can tell its own value from one that aiming or a
        // run has set.
        m_appliedFieldOfView = camera->fieldOfView;
    }
    // A failed setup makes the controller inert, so the frame, physics and contact handlers return
    // at once. The camera is dereferenced right after this, so Setup has to refuse a null one.
    if (!m_FovKick.Setup(camera)) {
        m_Inert = true;
        return;
    }
    engine::Transform& eye = camera->GetTransform();
    m_HeadBob.Setup(eye, m_StepInterval);
    m_StepCycle = 0.0f;
    m_NextStep = 0.0f;
    m_Jumping = false;

    m_AudioSource = GetComponent<engine::AudioSource>();
    if (m_AudioSource) {
        m_AudioSource->volume = engine::Prefs::GetFloat(range::StoredKeys::kSliderSE,
                                                        range::StoredKeys::kVolumeDefault);
    }
    m_PlayerInventory = GetComponent<PlayerInventory>();
    m_Rigidbody = GetComponent<engine::Rigidbody>();

    // Collects the absent components first so that a single log entry names them together, for
    // example "AudioSource, Rigidbody". Past this check the other methods use all four without
    // testing them again.
    std::vector<std::string> missing;
    if (!m_CharacterController) {
        missing.emplace_back("CharacterController");
    }
    if (!m_AudioSource) {
        missing.emplace_back("AudioSource");
    }
    if (!m_PlayerInventory) {
        missing.emplace_back("PlayerInventory");
    }
    if (!m_Rigidbody) {
        missing.emplace_back("Rigidbody");
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing) {
            list += (list.empty() ? "" : ", ") + name;
        }
        engine::Log::Error(engine::Format("FPController on '{0}' has no {1} on its object; the "
                                          "player does not move",
                                          GetGameObject().Name(), list),
                           this);
        m_Inert = true;
        return;
    }

    // The sphere under the body starts inside the body's own capsule, which a sweep skips
    // anyway; leaving the player's layer out spares it the costly test of that start.
    const int playerLayer = engine::LayerMask::NameToLayer("Player");
    // Starts with every layer and clears one bit: for a layer numbered 8, the bit worth 256. The
    // test for a negative number keeps the shift valid when the project has no such layer.
    m_GroundMask = engine::Physics::kAllLayers;
    if (playerLayer >= 0 && GetGameObject().Layer() == playerLayer) {
        m_GroundMask &= ~(1 << playerLayer);
    }

    engine::Transform& body = GetTransform();
    engine::CharacterController& controller = *m_CharacterController;
    // The look is set up before the tilts, which are handed it below.
    m_MouseLook.Init(body, eye);
    m_FPSwimming.Init(eye, controller, m_PlayerInventory.Get(), *m_AudioSource);
    m_FPCrouch.Init(body, controller, controller.Height());
    m_FPCrouch.QueryMask(m_GroundMask);
    m_FPTilts.Init(m_MouseLook, eye, m_OriginalCameraPosition);
    // The eye stays inside the body, so a lean against a wall does not put it into the wall.
    m_FPTilts.MaxLean(std::max(0.0f, controller.Radius() - kEyeInsideBody));
    m_FPClimb.Init(body, eye, controller, *m_AudioSource);
    m_FPGrab.Init(eye, m_PlayerInventory.Get());
    m_PickUpWeapon.Init(GetGameObject(), *m_PlayerInventory);
}

// =================================================================================================
// [SECTION] once per frame

void FPController::PlaceAt(engine::Vector3 position, engine::Quaternion rotation) {
    // Body and eye are turned first and the look is initialised afterwards, so that it is given
    // the new pose.
    GetTransform().SetPositionAndRotation(position, rotation);
    if (engine::Camera* camera = m_Camera.Get()) {
        camera->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
        m_MouseLook.Init(GetTransform(), camera->GetTransform());
    }
    // Drops the old motion and any waiting jump, so neither carries on at the new place.
    m_MoveDir = engine::Vector3::Zero();
    m_Jump = false;
    m_Jumping = false;
}

void FPController::Update() {
    // Inert is set for good by Start, while lockMovement can be switched at run time; the contact
    // handlers test only the first.
    if (m_Inert || lockMovement) {
        return;
    }
    engine::CharacterController& controller = *m_CharacterController;
    // Runs before RotateView so that a changed look speed already counts in this frame.
    ApplyPlaySettings();
    RotateView();
    m_FPGrab.Grabbing();
    m_FPCrouch.UpdateCrouch();
    m_FPTilts.UpdateTilts();
    m_FPSwimming.Swimming();

    // A press lasts one frame, and a physics step may not fall in it, so it is kept until
    // FixedUpdate uses it. A press in mid-air therefore waits for the next grounded step.
    if (!m_Jump && !m_FPClimb.OnLadder() && !m_FPSwimming.IsSwim()) {
        m_Jump = UInput::GetButtonDown("Jump");
    }

    // Landing is the change from airborne to grounded between two frames. It plays the dip and the
    // sound, and clears the fall speed; a crouched or swimming body skips all of it.
    const bool grounded = controller.IsGrounded();
    if (!m_PreviouslyGrounded && grounded && !m_FPCrouch.IsCrouch() && !m_FPSwimming.IsSwim()) {
        m_JumpBob.Play(*this);
        PlayLandingSound();
        m_Jumping = false;
        m_MoveDir.y = 0.0f;
    }
    // Grounded steps leave the vertical speed at minus the stick force. With a force of 10 the
    // fall would otherwise start at 10 units per second. A jump is excepted, as its upward speed
    // has to survive.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded && !m_FPClimb.OnLadder()) {
        // Walked off an edge: the fall starts from rest.
        m_MoveDir.y = 0.0f;
    }
    // Stored only after both tests above, which need the previous frame's value.
    m_PreviouslyGrounded = grounded;

    // The body stays kinematic on and off the ladder, because the character controller moves it
    // and forces do not.
    engine::Rigidbody& body = *m_Rigidbody;
    if (!m_FPClimb.OnLadder()) {
        body.SetUseGravity(true);
        body.SetIsKinematic(true);
        return;
    }
    StopAllCoroutines();
    StartCoroutine(m_IsWalking ? m_FovKick.FOVKickDown() : m_FovKick.FOVKickUp());
    body.SetUseGravity(false);
    body.SetIsKinematic(true);
    // Climbing moves the body itself, and FixedUpdate leaves out its own move while the ladder
    // flag is set, so the two do not add up. The surface name comes from OnTriggerStay.
    m_FPClimb.Climbing(m_ColliderMaterialName);
}

// Without pointer lock the mouse turns the view only as a drag, so moving it with the button up
// has no effect.
bool FPController::PointerDragged() const {
    return engine::Input::GetMouseButton(0) && (engine::Input::GetAxisRaw("Mouse X") != 0.0f ||
                                                engine::Input::GetAxisRaw("Mouse Y") != 0.0f);
}

// Adds up the movement of the free fingers: two that moved by (3, 0) and (1, 2) give (4, 2).
// Without an interface system no finger counts as being on a control.
engine::Vector2 FPController::FreeFingersDrag() const {
    const engine::UiSystem* ui = engine::UiSystem::Current();
    engine::Vector2 drag;
    for (int i = 0; i < engine::Input::TouchCount(); ++i) {
        const engine::Touch t = engine::Input::GetTouch(i);
        if (t.phase != engine::TouchPhase::Moved) {
            continue;
        }
        // A finger that pressed a control (the fire button, a stick) works that control.
        const engine::PointerEventData* p = ui ? ui->FindPointer(t.fingerId) : nullptr;
        if (p && (p->pointerPress || p->pointerDrag)) {
            continue;
        }
        drag += t.deltaPosition;
    }
    return drag;
}

// Copies the player's settings when their revision number changes, which spares reading each of
// them in every frame.
void FPController::ApplyPlaySettings() {
    const int revision = range::PlaySettings::Revision();
    if (revision == m_playSettingsRevision) {
        return;
    }
    m_touchLookSpeed = range::PlaySettings::TouchLookSpeed();
    m_mouseLookSpeed = range::PlaySettings::MouseLookSpeed();
    m_invertLook = range::PlaySettings::InvertLook();
    engine::Camera* camera = m_Camera.Get();
    const float view = range::PlaySettings::FieldOfView();
    // With the view at 60 and a new setting of 70, an aiming camera at 30 does not match 60, so
    // the change waits. Once the camera is back at 60, it is set to 70.
    if (camera && view != m_appliedFieldOfView) {
        if (camera->fieldOfView != m_appliedFieldOfView) {
            // Aiming or a run's kick owns the view now; try again next frame.
            return;
        }
        camera->fieldOfView = view;
        // The kick and the look hold a base view of their own, so both have to receive the new
        // value along with the camera.
        m_FovKick.originalFov = view;
        m_MouseLook.BaseFieldOfView(view);
        m_appliedFieldOfView = view;
    }
    // Reached only when everything has been applied; the early return above leaves the old number
    // in place, which is what makes the next frame try again.
    m_playSettingsRevision = revision;
}

void FPController::RotateView() {
    // Without a level controller no window can block the look.
    if (const range::Ui_Man* level = engine::FindObjectOfType<range::Ui_Man>();
        level && level->IsLevelBlocked()) {
        return;
    }
    engine::Transform& body = GetTransform();
    engine::Transform& eye = m_Camera->GetTransform();
    if (!m_PointerLockLook && engine::Input::TouchCount() > 0) {
        // On a phone every finger that is not on a control turns the view, so one thumb can
        // hold fire while the other aims.
        engine::Vector2 drag = FreeFingersDrag();
        if (drag.x != 0.0f || drag.y != 0.0f) {
            drag.y = m_invertLook ? -drag.y : drag.y;
            m_MouseLook.LookRotation(
                body, eye, drag * (engine::DeviceInput::kMouseAxisScale * m_touchLookSpeed));
        }
        // Any touch ends the method here, even one that turned nothing, so the mouse branch cannot
        // turn the view as well. The istouch flag below therefore does not hold back fingers.
        return;
    }
    if (!range::Ui_Man::istouch) {
        return;
    }
    // With pointer lock the look follows the mouse only while the cursor is really locked;
    // otherwise the button has to be held.
    const bool look = m_PointerLockLook
                          ? engine::Cursor::LockState() == engine::CursorLockMode::Locked
                          : PointerDragged();
    if (look) {
        const float up = UInput::GetAxis("Mouse Y");
        m_MouseLook.LookRotation(
            body, eye,
            engine::Vector2{UInput::GetAxis("Mouse X"), m_invertLook ? -up : up} *
                m_mouseLookSpeed);
    }
}

// =================================================================================================
// [SECTION] once per physics step

void FPController::FixedUpdate() {
    if (m_Inert || lockMovement) {
        return;
    }
    engine::CharacterController& controller = *m_CharacterController;
    // Pick-ups and input are handled on a ladder and in water too; only the walking move below is
    // left out there.
    m_PickUpWeapon.Handler();
    float speed = 0.0f;
    GetInput(speed);

    if (!m_FPClimb.OnLadder() && !m_FPSwimming.IsSwim() && controller.IsActiveAndEnabled()) {
        const engine::Transform& body = GetTransform();
        engine::Vector3 desiredMove = body.Forward() * m_Input.y + body.Right() * m_Input.x;
        // Along the ground under the body, so slopes take the walking speed too. With no input
        // there is no move to lay along it, so the probe is spared.
        engine::RaycastHit hit;
        const bool moving = m_Input.x != 0.0f || m_Input.y != 0.0f;
        if (moving &&
            engine::Physics::SphereCast(body.Position(), controller.Radius(),
                                        engine::Vector3::Down(), hit, controller.Height() * 0.5f,
                                        m_GroundMask, engine::QueryTriggerInteraction::Ignore)) {
            desiredMove = engine::Vector3::ProjectOnPlane(desiredMove, hit.normal);
        }
        // Normalising gives a half-pushed stick the full speed. Up a 30 degree slope the direction
        // is 0.87 along and 0.5 up, so a speed of 5 puts 4.33 into the horizontal part. The upward
        // part is dropped, as the vertical speed is set separately below.
        desiredMove = desiredMove.Normalized();
        m_MoveDir.x = desiredMove.x * speed;
        m_MoveDir.z = desiredMove.z * speed;

        const float step = engine::Time::FixedDeltaTime();
        if (controller.IsGrounded()) {
            // A steady downward push keeps the body touching the ground on slopes. It is assigned,
            // not added, so it does not grow from step to step.
            m_MoveDir.y = -m_StickToGroundForce;
            if (m_Jump) {
                m_MoveDir.y = m_JumpSpeed;
                PlayJumpSound();
                // Uses up the press that Update stored; without this the body would jump again on
                // its next grounded step.
                m_Jump = false;
                m_Jumping = true;
            }
        } else {
            // Gravity adds to the speed, and the speed is multiplied by the step once more in
            // Move. With gravity at -9.81, a multiplier of 2 and a step of 0.02, each step adds
            // about -0.39 units per second.
            m_MoveDir += engine::Physics::Gravity() * m_GravityMultiplier * step;
        }
        // Read before the move, so OnControllerColliderHit pushes with the speed the body had
        // before this step's contact slowed it.
        m_HitVelocity = controller.Velocity();
        m_CollisionFlags = controller.Move(m_MoveDir * step);
        // The head hit something: the rise ends there, and the fall starts.
        if (engine::HasAny(m_CollisionFlags, engine::CollisionFlags::Above) && m_MoveDir.y > 0.0f) {
            m_MoveDir.y = 0.0f;
        }
        ProgressStepCycle(speed);
    }
    // Outside the branch above, so the eye height also follows the crouch on a ladder and in
    // water.
    UpdateCameraPosition(speed);
}

void FPController::GetInput(float& speed) {
    const float horizontal = UInput::GetAxis("Horizontal");
    const float vertical = UInput::GetAxis("Vertical");
    // The old value is kept to notice the moment the Run button changes; m_IsWalking means only
    // that the button is up, even when standing still.
    const bool wasWalking = m_IsWalking;
    m_IsWalking = !UInput::GetButton("Run");
    m_WalkSpeed = m_FPCrouch.IsCrouch() ? m_FPCrouch.Speed() : wasWalkSpeed;

    // Running needs a pure forward (or no) input, standing upright and not aiming.
    const bool run = horizontal == 0.0f && !m_IsWalking && vertical >= 0.0f &&
                     !m_FPCrouch.IsCrouch() && !UInput::GetButton("Sight");
    // Holding Run while strafing still gives the walking speed, although m_IsWalking is false
    // then.
    speed = run ? m_RunSpeed : m_WalkSpeed;
    m_Input = engine::Vector2{horizontal, vertical};
    fpSpeed = speed;
    // Shortens a diagonal (1, 1), of length 1.41, to about (0.71, 0.71); smaller inputs keep their
    // length.
    if (m_Input.SqrMagnitude() > 1.0f) {
        m_Input = m_Input.Normalized();
    }

    // The kick starts only when the Run button changes while the body moves. Running routines are
    // stopped first so that an outward and a returning kick do not both drive the view.
    if (m_IsWalking != wasWalking && m_UseFovKick &&
        m_CharacterController->Velocity().SqrMagnitude() > 0.0f) {
        StopAllCoroutines();
        StartCoroutine(!m_IsWalking ? m_FovKick.FOVKickUp() : m_FovKick.FOVKickDown());
    }
}

// Measures strides by speed, not time. With a velocity and speed of 5, a stride factor of 1 and a
// step of 0.02, the cycle gains 0.2 per step, so an interval of 5 sounds about every half second.
// Cycle and threshold both start at 0, so the first moving step sounds at once.
void FPController::ProgressStepCycle(float speed) {
    const engine::Vector3 velocity = m_CharacterController->Velocity();
    if (velocity.SqrMagnitude() > 0.0f && (m_Input.x != 0.0f || m_Input.y != 0.0f)) {
        m_StepCycle +=
            (velocity.Magnitude() + speed * StrideFactor()) * engine::Time::FixedDeltaTime();
    }
    if (!(m_StepCycle > m_NextStep)) {
        return;
    }
    // Counted from the present cycle, so overshooting the threshold does not bring the next step
    // forward.
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FPController::UpdateCameraPosition(float speed) {
    engine::Transform& eye = m_Camera->GetTransform();
    // The eye keeps its place under the top of the body as the crouch lowers it.
    const float drop = m_FPCrouch.EyeDrop();
    // Without head bob only the height is written; x and z stay as they are, and the landing dip
    // is not applied.
    if (!m_UseHeadBob) {
        const engine::Vector3 p = eye.LocalPosition();
        eye.SetLocalPosition({p.x, m_OriginalCameraPosition.y - drop, p.z});
        return;
    }
    const engine::Vector3 velocity = m_CharacterController->Velocity();
    engine::Vector3 position;
    // The bob runs only for a body that moves on the ground. A resting height of 0.8 with a
    // landing dip of 0.1 and a crouch drop of 0.4 puts a standing eye at 0.3.
    if (velocity.Magnitude() > 0.0f && m_CharacterController->IsGrounded()) {
        position = m_HeadBob.DoHeadBob(velocity.Magnitude() + speed * StrideFactor());
        position.y -= m_JumpBob.Offset() + drop;
    } else {
        position = eye.LocalPosition();
        // Worked out from the resting height and not from the current one; otherwise the dip and
        // drop would be subtracted again in every step.
        position.y = m_OriginalCameraPosition.y - m_JumpBob.Offset() - drop;
    }
    eye.SetLocalPosition(position);
}

// =================================================================================================
// [SECTION] sounds

void FPController::PlayFootStepAudio() {
    // The stride threshold has already moved on by now, so a step that falls due in the air is
    // skipped, not played late.
    if (!m_CharacterController->IsGrounded()) {
        return;
    }
    FootstepsSoundSystem::Play(surfaceList, GetGameObject(), *m_AudioSource);
}

// Jump and landing sounds share one source and its clip, so the later one takes the place of the
// earlier.
void FPController::PlayJumpSound() {
    m_AudioSource->SetClip(m_JumpSound);
    m_AudioSource->Play();
}

void FPController::PlayLandingSound() {
    m_AudioSource->SetClip(m_LandSound);
    m_AudioSource->Play();
    // Moves the next footstep away from the landing sound: with the cycle at 12.0, it comes once
    // the cycle passes 12.5.
    m_NextStep = m_StepCycle + kLandingStepPause;
}

// =================================================================================================
// [SECTION] contacts and triggers

void FPController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    // An inert controller may lack the components used by the contact handlers, so each of them
    // leaves first.
    if (m_Inert) {
        return;
    }
    // Standing on something pushes nothing.
    if (m_CollisionFlags == engine::CollisionFlags::Below) {
        return;
    }
    engine::Rigidbody* body = hit.rigidbody;
    if (!body || body->IsKinematic()) {
        return;
    }
    // A velocity of (0, 0, 5) gives an impulse of (0, 0, 0.5). It acts at the point of contact, so
    // an off-centre hit also turns the body.
    body->AddForceAtPosition(m_HitVelocity * kPushFactor, hit.point, engine::ForceMode::Impulse);
}

void FPController::OnTriggerStay(engine::Collider& other) {
    if (m_Inert) {
        return;
    }
    if (const Marking* mark = other.GetComponent<Marking>();
        mark && mark->CompareMark(MarkItem::Water)) {
        // The top of the trigger's bounds serves as the water level.
        m_FPSwimming.WaterSurface(other.GetBounds().Max().y);
    }
    // This runs repeatedly while the body is inside the trigger. After a jump off, UseLadder is
    // false; without that test the next call would put the body straight back on the ladder.
    if (other.CompareTag("Ladder") && m_FPClimb.UseLadder()) {
        if (!m_FPClimb.UseWeapon()) {
            m_PlayerInventory->DeactivateActiveWeapon();
        }
        m_FPClimb.OnLadder(true);
    }
    // Climbing chooses its sound by this name; a collider without a material gives an empty one.
    const auto& material = other.SharedMaterial();
    m_ColliderMaterialName = material ? material->Name() : std::string();
}

void FPController::OnTriggerExit(engine::Collider& other) {
    if (m_Inert) {
        return;
    }
    if (const Marking* mark = other.GetComponent<Marking>();
        mark && mark->CompareMark(MarkItem::Water)) {
        m_FPSwimming.SetSwim(false);
    }
    if (other.CompareTag("Ladder")) {
        // Leaving the trigger ends the climb and lifts the lock that a jump off the ladder had
        // set.
        m_FPClimb.OnLadder(false);
        m_FPClimb.UseLadder(true);
    }
}

// =================================================================================================
// [SECTION] registration

void FPController::Register(engine::TypeRegistry& registry) {
    // The part types are registered first, because the controller's own fields below are of these
    // types.
    KdMouseLook::Register(registry);
    KdFOVKick::Register(registry);
    KdCurveControlledBob::Register(registry);
    KdLerpControlledBob::Register(registry);
    FootstepsSoundSystem::Register(registry);
    Korvex::FPSwimming::Register(registry);
    Korvex::FPCrouch::Register(registry);
    Korvex::FPTilts::Register(registry);
    Korvex::FPClimb::Register(registry);
    Korvex::FPGrab::Register(registry);
    // The registry knows each field by its string, m_RunstepLenghten included, so changing a
    // string changes the name under which that field is found.
    registry.Component<FPController>("FPController")
        .Field("m_IsWalking", &FPController::m_IsWalking)
        .Field("m_WalkSpeed", &FPController::m_WalkSpeed)
        .Field("m_RunSpeed", &FPController::m_RunSpeed)
        .Field("m_RunstepLenghten", &FPController::m_RunstepLenghten)
        .Field("m_JumpSpeed", &FPController::m_JumpSpeed)
        .Field("m_StickToGroundForce", &FPController::m_StickToGroundForce)
        .Field("m_GravityMultiplier", &FPController::m_GravityMultiplier)
        .Field("m_UseFovKick", &FPController::m_UseFovKick)
        .Field("m_UseHeadBob", &FPController::m_UseHeadBob)
        .Field("m_StepInterval", &FPController::m_StepInterval)
        .Field("m_JumpSound", &FPController::m_JumpSound)
        .Field("m_LandSound", &FPController::m_LandSound)
        .Field("m_Camera", &FPController::m_Camera)
        .Field("m_MouseLook", &FPController::m_MouseLook)
        .Field("m_FovKick", &FPController::m_FovKick)
        .Field("m_HeadBob", &FPController::m_HeadBob)
        .Field("m_JumpBob", &FPController::m_JumpBob)
        .Field("surfaceList", &FPController::surfaceList)
        .Field("m_FPSwimming", &FPController::m_FPSwimming)
        .Field("m_FPCrouch", &FPController::m_FPCrouch)
        .Field("m_FPTilts", &FPController::m_FPTilts)
        .Field("m_FPClimb", &FPController::m_FPClimb)
        .Field("m_FPGrab", &FPController::m_FPGrab)
        .Field("m_PickUpWeapon", &FPController::m_PickUpWeapon)
        .Field("lockMovement", &FPController::lockMovement)
        .Field("m_PointerLockLook", &FPController::m_PointerLockLook);
}

}  // namespace Korvex
