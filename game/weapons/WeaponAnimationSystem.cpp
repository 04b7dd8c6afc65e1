/*
 * Turns input, level state and reload progress into animator parameters and a row of state flags,
 * once per frame. Start has to run first: it finds the collaborators, records the rest position
 * and sizes the flags from InitStates. Update then writes flags by fixed index, while ActiveState
 * and StateValue report them by name, so both sides depend on the order of the names. The sway
 * methods move the weapon relative to the recorded rest position.
 */
#include "game/weapons/WeaponAnimationSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "game/input/UInput.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Korvex {

namespace {

// Firing needs more than this many seconds left on the level's countdown.
constexpr float kLastFiringSeconds = 0.5f;

}  // namespace

// Each name's position must match the State enum, because Update writes by index. An override may
// append names, but reordering them would make ActiveState report the wrong state.
std::vector<std::string> WeaponAnimationSystem::InitStates() {
    return {"Idle", "Walk", "Run",     "Fire",   "Sight", "Reload",
            "Fall", "Jump", "TakeOut", "Crouch", "TakeUp"};
}

void WeaponAnimationSystem::Start() {
    animator = GetComponent<engine::Animator>();
    weaponReloadSystem = GetComponent<Korvex::WeaponReloadSystem>();
    engine::GameObject& root = GetTransform().Root().GetGameObject();
    characterController = root.GetComponent<engine::CharacterController>();
    inventory = root.GetComponent<PlayerInventory>();
    def = GetTransform().LocalPosition();
    stateName = InitStates();
    stateValue.assign(stateName.size(), 0);
    m_priority.clear();
    static const char* const kMostTellingFirst[] = {"Reload", "TakeOut", "TakeUp", "Jump",
                                                    "Fall",   "Sight",   "Fire",   "Run",
                                                    "Walk",   "Crouch",  "Idle"};
    // A name that an override left out finds no match and is skipped, so the list holds only valid
    // indices.
    for (const char* name : kMostTellingFirst) {
        for (size_t i = 0; i < stateName.size(); ++i) {
            if (stateName[i] == name) {
                m_priority.push_back(i);
            }
        }
    }
    // States not ranked above go to the end, so they can still become active: an appended twelfth
    // name gets index 11 and ranks after Idle.
    for (size_t i = 0; i < stateName.size(); ++i) {
        if (std::find(m_priority.begin(), m_priority.end(), i) == m_priority.end()) {
            m_priority.push_back(i);
        }
    }
    SetFlag(kTakeOut, false);
    SetFlag(kTakeUp, true);
}

// The references are tested on every update, so a reload system or inventory assigned later brings
// the animation back; only the log entry is limited to one.
bool WeaponAnimationSystem::Ready() {
    if (animator && weaponReloadSystem && inventory) {
        return true;
    }
    if (!m_faultReported) {
        m_faultReported = true;
        const char* missing = !animator             ? "an Animator on its object"
                              : !weaponReloadSystem ? "a WeaponReloadSystem on its object"
                                                    : "a PlayerInventory on its root object";
        engine::Log::Error(engine::Format("WeaponAnimationSystem on '{0}' needs {1}; the weapon's "
                                          "animation does nothing",
                                          GetGameObject().Name(), missing),
                           this);
    }
    return false;
}

// An index past the end is ignored, which covers an InitStates override with fewer names and a
// call before Start has sized the flags.
void WeaponAnimationSystem::SetFlag(size_t index, bool value) {
    if (index < stateValue.size()) {
        stateValue[index] = value ? 1 : 0;
    }
}

bool WeaponAnimationSystem::Flag(size_t index) const {
    return index < stateValue.size() && stateValue[index] != 0;
}

bool WeaponAnimationSystem::StateValue(std::string_view name) const {
    for (size_t i = 0; i < stateName.size(); ++i) {
        if (stateName[i] == name) {
            return Flag(i);
        }
    }
    return false;
}

// The reference points into stateName or at the static fallback, so it must not be kept across
// another Start, which replaces the names.
const std::string& WeaponAnimationSystem::ActiveState() const {
    for (size_t i : m_priority) {
        if (Flag(i)) {
            return stateName[i];
        }
    }
    return kNoActiveState;
}

// Absolute values keep opposite directions from cancelling: -0.7 and 0.7 add up to 1.4, which is
// cut to 1.
float WeaponAnimationSystem::MoveAmount() const {
    return std::min(
        1.0f, std::fabs(UInput::GetAxis("Vertical")) + std::fabs(UInput::GetAxis("Horizontal")));
}

void WeaponAnimationSystem::Update() {
    if (!Ready()) {
        return;
    }
    engine::Animator& anim = *animator;
    Korvex::WeaponReloadSystem& reload = *weaponReloadSystem;

    // The weapon is taken up only until its first update.
    SetFlag(kTakeUp, false);
    SetFlag(kTakeOut, inventory->IsSelect());

    // Movement: exactly one of standing, walking and running holds.
    const float h = UInput::GetAxis("Horizontal");
    const float v = UInput::GetAxis("Vertical");
    const bool moving = h != 0.0f || v != 0.0f;
    // Running needs straight forward input: with the button held, v = 1 and h = 0 runs, while h =
    // 0.2 makes it a walk.
    const bool running = moving && UInput::GetButton("Run") && h == 0.0f && v > 0.0f;
    if (running) {
        anim.SetInteger("Movement", 2);
    } else if (moving) {
        anim.SetInteger("Movement", 1);
    } else if (!UInput::GetButton("Fire") && !UInput::GetButton("Jump") && !Flag(kFall)) {
        // While Fire or Jump is held, a player who stops keeps the last Movement value in the
        // animator, although the Idle flag below is set at once.
        anim.SetInteger("Movement", 0);
    }
    SetFlag(kRun, running);
    SetFlag(kWalk, moving && !running);
    SetFlag(kIdle, !moving);

    // Sustained fire: the trigger held through a shot, so the spread grows from the second shot.
    if (range::Ui_Man::isfire && !m_fireHeld) {
        // The count is captured only when the trigger goes down. With 12 captured, the Fire flag
        // comes on when the count reads 11 and goes off at release, or when a reload brings the
        // count back to 12.
        m_bulletsAtPress = reload.BulletCount();
    }
    m_fireHeld = range::Ui_Man::isfire;
    SetFlag(kFire, m_fireHeld && reload.BulletCount() < m_bulletsAtPress);

    // The Fire parameter: what the trigger would do, without the cool-down or a reload.
    const range::Ui_Man* level = engine::FindObjectOfType<range::Ui_Man>();
    const range::TimeCount* clock = engine::FindObjectOfType<range::TimeCount>();
    const bool gateOpen =
        level && clock && level->Total_buttlets != 0 && clock->timer > kLastFiringSeconds;
    // The result is -1 with the trigger up or the gate closed, 0 with an empty magazine and 1 with
    // rounds in it. A clock at exactly 0.5 seconds already closes the gate.
    int fire = -1;
    if (range::Ui_Man::isfire && gateOpen) {
        fire = reload.BulletsIsEmpty() ? 0 : 1;
    }
    anim.SetInteger("Fire", fire);

    SetFlag(kSight, range::Ui_Man::isaim);
    anim.SetBool("Sight", range::Ui_Man::isaim);

    // The reload animation follows the reload, whatever started it (the reload button, or the
    // fire press on an empty magazine): the empty one when the magazine was empty.
    const bool reloading = reload.IsReloading();
    if (reloading && !m_reloadShown) {
        SetFlag(kReload, true);
        // Chosen only on the first frame that sees the reload, so a count that changes midway
        // cannot switch the animation: 0 rounds give 0, 5 rounds give 1.
        anim.SetInteger("Reload", reload.BulletCount() <= 0 ? 0 : 1);
    } else if (!reloading && (m_reloadShown || !reload.ClipsIsEmpty())) {
        SetFlag(kReload, false);
        anim.SetInteger("Reload", -1);
    }
    // Has to come after the branches, which compare with the previous frame. That old value lets
    // the first frame after a reload reset the parameter even when ClipsIsEmpty is true.
    m_reloadShown = reloading;

    if (UInput::GetButtonDown("Crouch")) {
        SetFlag(kCrouch, true);
    } else if (UInput::GetButtonUp("Crouch")) {
        SetFlag(kCrouch, false);
    }

    if (inventory->IsSelect()) {
        anim.SetTrigger("TakeOut");
    }

    if (useSway) {
        JumpSway(GetGameObject());
    }
}

void WeaponAnimationSystem::JumpSway(engine::GameObject& weapon) {
    if (!characterController) {
        if (!m_swayFaultReported) {
            m_swayFaultReported = true;
            engine::Log::Error(engine::Format("WeaponAnimationSystem on '{0}': the jump sway needs "
                                              "a CharacterController on the root object",
                                              GetGameObject().Name()),
                               this);
        }
        return;
    }
    engine::Transform& t = weapon.GetTransform();
    engine::Vector3 p = t.LocalPosition();
    const float dt = engine::Time::DeltaTime();
    if (characterController->IsGrounded()) {
        // Closes part of the remaining gap each frame: smoothLand 5 at a 0.02 s frame gives 0.1,
        // so a weapon 0.3 above rest drops to 0.27. The clamp keeps a long frame from
        // overshooting.
        p.y += (def.y - p.y) * engine::Mathf::Clamp01(smoothLand * dt);
    } else {
        // Every airborne frame adds a step, so the height follows the time in the air: maxYPosJump
        // 0.1 and smoothJump 2 add 0.004 in a 0.02 s frame.
        p.y += maxYPosJump * engine::Mathf::Clamp01(smoothJump * dt);
    }
    t.SetLocalPosition(p);
}

void WeaponAnimationSystem::RotationSway(engine::GameObject& weapon) {
    const float mx = UInput::GetAxis("Mouse X");
    const float my = UInput::GetAxis("Mouse Y");
    const float dt = engine::Time::DeltaTime();
    auto limit = [this](float t) {
        return engine::Mathf::Clamp(t, -maxAmount, maxAmount);
    };
    engine::Transform& t = weapon.GetTransform();
    // The offset is measured from the rest position, so a still mouse draws the weapon back. With
    // amount 0.02 and maxAmount 0.03, a mouse axis of 2 asks for -0.04 and gets -0.03.
    const engine::Vector3 target(def.x + limit(-mx * amount), def.y + limit(-my * amount), def.z);
    t.SetLocalPosition(
        engine::Vector3::Lerp(t.LocalPosition(), target, engine::Mathf::Clamp01(dt * smooth)));
    // The raw quaternion components are used as angles, as the tuning expects.
    const engine::Quaternion q = t.LocalRotation();
    const engine::Quaternion aim =
        engine::Quaternion::Euler(my * tiltAngle + q.x, staticY, mx * tiltAngle + q.z);
    t.SetLocalRotation(
        engine::Quaternion::Slerp(q, aim, engine::Mathf::Clamp01(dt * smoothRotation)));
}

// Start looks this reference up again, as it does the inventory, so a value set before Start is
// replaced.
void WeaponAnimationSystem::WeaponReloadSystem(Korvex::WeaponReloadSystem* value) {
    weaponReloadSystem = value;
}

void WeaponAnimationSystem::Inventory(PlayerInventory* value) {
    inventory = value;
}

void WeaponAnimationSystem::Register(engine::TypeRegistry& registry) {
    using A = WeaponAnimationSystem;
    registry.Component<A>("WeaponAnimationSystem")
        .Field("amount", &A::amount)
        .Field("maxAmount", &A::maxAmount)
        .Field("smooth", &A::smooth)
        .Field("smoothRotation", &A::smoothRotation)
        .Field("tiltAngle", &A::tiltAngle)
        .Field("staticY", &A::staticY)
        .Field("maxYPosJump", &A::maxYPosJump)
        .Field("smoothJump", &A::smoothJump)
        .Field("smoothLand", &A::smoothLand)
        .Field("useSway", &A::useSway);
}

}  // namespace Korvex
