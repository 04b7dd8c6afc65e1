/*
 * Drives a touch-controlled character by swapping whole animator controllers according to three
 * flags: crouched, jumping and ready to jump. Update picks the running or idle controller each
 * frame and then turns the body from the look stick. Jump, crunchrun and Up change the flags from
 * outside, and two coroutines started by Jump undo its temporary changes, one for the collider box
 * and one for the jump state.
 */
#include "game/player/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/level/PlaySettings.h"
#include "game/player/VCtrlsJoystick.h"
#include "game/player/VCtrlsManager.h"

namespace range {

using engine::Vector3;

namespace {

constexpr float kCameraStanding = 1.7f;
constexpr float kCameraCrouched = 1.2f;
// The box of the first child: shortened to the top of the body for the first 0.2 s of a jump.
constexpr Vector3 kJumpBoxSize{0.2842609f, 0.1448697f, 0.1953122f};
constexpr Vector3 kJumpBoxCenter{0.003183702f, 1.241378f, 0.009494334f};
constexpr Vector3 kBoxSize{0.2842609f, 1.29164f, 0.1953122f};
constexpr Vector3 kBoxCenter{0.003183702f, 0.6679921f, 0.009494334f};
// In the body's own axes: up and forward.
constexpr Vector3 kJumpPush{0.0f, 250.0f, 180.0f};
constexpr float kJumpSeconds = 1.5f;
constexpr float kShortBoxSeconds = 0.2f;
constexpr const char* kLookStick = "Stick02";

// Use indexes this list with the numeric value of `Controller`, so the order here must match that
// enum.
constexpr const char* kControllerPaths[] = {"Runloop", "shit_run", "ideal", "crunch_ideal",
                                            "Jump2"};

}  // namespace

void PlayerController::Awake() {
    m_animator = GetComponent<engine::Animator>();
    m_body = GetComponent<engine::Rigidbody>();
    m_characterCollider = GetComponent<engine::CharacterController>();
}

void PlayerController::Start() {
    // Physics never turns the body; only the look joystick does.
    if (m_body) {
        // Combined with the existing constraints, so those already set on the body are kept.
        m_body->SetConstraints(m_body->Constraints() |
                               engine::RigidbodyConstraints::FreezeRotation);
    }
}

void PlayerController::Update() {
    // A held stick runs the character; a jump plays out first (the stick stays held).
    if (VCtrlsJoystick::isanimaator && !isjump) {
        // Chosen again every frame; Use loads each controller once, so the repeat costs no further
        // loading.
        Use(iscrunch ? Controller::shit_run : Controller::Runloop);
        if (m_animator) {
            m_animator->applyRootMotion = true;
        }
    } else {
        if (iscrunch) {
            Use(Controller::crunch_ideal);
        } else if (!isjump) {
            // During a standing jump neither branch applies, so the jump controller set by Jump
            // stays in place.
            Use(Controller::ideal);
        }
        // The run moved the body by its velocity: standing still ends it, a jump keeps its own.
        if (m_animator && m_animator->applyRootMotion && m_body && !isjump) {
            const Vector3 v = m_body->Velocity();
            // Only the sideways motion is cleared; the vertical speed is kept so that a fall goes
            // on. Root motion is switched off just below, so this happens once per run, not on
            // every idle frame.
            m_body->SetVelocity({0.0f, v.y, 0.0f});
        }
        if (m_animator) {
            m_animator->applyRootMotion = false;
        }
    }
    Rotation();
}

void PlayerController::Rotation() {
    VCtrlsJoystick* stick = VCtrlsManager::Find(kLookStick);
    if (!stick) {
        // Rotation runs every frame, so the flag limits the warning to one per component.
        if (!m_reportedNoLookStick) {
            m_reportedNoLookStick = true;
            engine::Log::Warning(engine::Format("'{0}' cannot turn: no joystick is registered "
                                                "as \"{1}\"",
                                                GetGameObject().Name(), kLookStick),
                                 this);
        }
        return;
    }
    const float x = stick->GetAxis(0);
    engine::Transform& t = GetTransform();
    // Per frame, not per second; pitch and roll are dropped.
    t.SetLocalEulerAngles(
        {0.0f, t.LocalEulerAngles().y + x * sensitivityX * PlaySettings::TouchLookSpeed(), 0.0f});
}

// Clearing `isjump` lets Update pick the crouched run at once. A jump's waitjump still pending is
// not cancelled: it later restores `iscont` and the character controller.
void PlayerController::crunchrun() {
    iscrunch = true;
    isjump = false;
    Use(Controller::shit_run);
    SetCameraHeight(kCameraCrouched);
}

// Does not touch `isjump`, so a jump in progress still ends through waitjump.
void PlayerController::Up() {
    iscrunch = false;
    Use(Controller::ideal);
    SetCameraHeight(kCameraStanding);
}

// Every call shortens the box and schedules its return, but only a call with `iscont` set pushes
// the body and starts the jump animation.
void PlayerController::Jump() {
    iscrunch = false;
    isjump = true;
    if (engine::BoxCollider* box = FirstChildBox()) {
        box->SetSize(kJumpBoxSize);
        box->SetCenter(kJumpBoxCenter);
    }
    if (iscont) {
        if (m_characterCollider) {
            // Stays off until waitjump turns it back on 1.5 s later, while the rigid body carries
            // the jump.
            m_characterCollider->SetEnabled(false);
        }
        Use(Controller::Jump2);
        if (m_body) {
            // Force mode acts over one physics step and depends on mass. At mass 1 and a step of
            // 0.02 s, 250 up adds 5 units per second and 180 forward adds 3.6.
            m_body->AddRelativeForce(kJumpPush, engine::ForceMode::Force);
        }
        SetCameraHeight(kCameraStanding);
        StartCoroutine(waitjump());
        // Blocks another push until waitjump sets it again. The routine waits before it touches
        // the flag, so clearing it after the start is not undone early.
        iscont = false;
    }
    StartCoroutine(waitjumpcollider());
}

engine::Routine PlayerController::waitjump() {
    co_await engine::WaitForSeconds{kJumpSeconds};
    isjump = false;
    iscont = true;
    if (m_characterCollider) {
        m_characterCollider->SetEnabled(true);
    }
    // The crouch flag is read after the wait, because crunchrun may have set it during the jump.
    Use(iscrunch ? Controller::crunch_ideal : Controller::ideal);
}

engine::Routine PlayerController::waitjumpcollider() {
    co_await engine::WaitForSeconds{kShortBoxSeconds};
    // Looked up again after the wait rather than held across it, since the child may have changed
    // meanwhile.
    if (engine::BoxCollider* box = FirstChildBox()) {
        box->SetSize(kBoxSize);
        box->SetCenter(kBoxCenter);
    }
}

void PlayerController::Use(Controller controller) {
    if (!m_animator) {
        return;
    }
    const auto i = static_cast<size_t>(controller);
    if (!m_loaded[i]) {
        // Marks the attempt, not its success, so a failed load is not tried again on every frame.
        m_loaded[i] = true;
        // A missing or wrong asset is logged by the loader and leaves the body without one.
        m_controllers[i] = engine::Resources::Load<engine::AnimatorController>(kControllerPaths[i]);
    }
    m_animator->SetRuntimeAnimatorController(m_controllers[i]);
}

// Changes only the local height and keeps x and z; without a main camera it does nothing.
void PlayerController::SetCameraHeight(float height) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return;
    }
    engine::Transform& t = camera->GetTransform();
    const Vector3 p = t.LocalPosition();
    t.SetLocalPosition({p.x, height, p.z});
}

// Gives null when there is no first child or it carries no box; both callers then leave the
// collider alone.
engine::BoxCollider* PlayerController::FirstChildBox() const {
    const engine::Transform* child = GetTransform().GetChild(0);
    return child ? child->GetGameObject().GetComponent<engine::BoxCollider>() : nullptr;
}

void PlayerController::Register(engine::TypeRegistry& registry) {
    registry.Component<PlayerController>("PlayerController")
        .Field("iscrunch", &PlayerController::iscrunch)
        .Field("isjump", &PlayerController::isjump)
        .Field("iscont", &PlayerController::iscont)
        .Field("sensitivityX", &PlayerController::sensitivityX)
        .Operation("Jump", &PlayerController::Jump)
        .Operation("crunchrun", &PlayerController::crunchrun)
        .Operation("Up", &PlayerController::Up);
}

}  // namespace range
