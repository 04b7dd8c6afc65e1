// Index of this file:
//   [SECTION] start and collaborators
//   [SECTION] the trigger
//   [SECTION] the three attacks
//   [SECTION] damage and targets

#include "game/weapons/WeaponAttackSystem.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Coll_target.h"
#include "game/level/HitBuzz.h"
#include "game/level/SoundManage.h"
#include "game/level/StoredKeys.h"
#include "game/level/TargetFall.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/weapons/IHealth.h"
#include "game/weapons/PhysicsBullet.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponHit.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Korvex {

namespace {

// Firing needs more than this many seconds left on the level's countdown.
constexpr float kLastFiringSeconds = 0.5f;
// How long a bottle's shatter effect stays.
constexpr float kShatterSeconds = 2.0f;

// Ties a bottle's material name to the colour that completes the path of its shatter template. The
// comparison is exact, so the "(Instance)" ending has to be part of the name.
struct BottleColour {
    const char* material;  // the name of the bottle's own material instance
    const char* colour;
};
constexpr BottleColour kBottleColours[] = {
    {"BP_general_color_1 (Instance)", "Red"},
    {"BP_general_color_2 (Instance)", "Green"},
    {"BP_general_color_3 (Instance)", "Blue"},
};

}  // namespace

// =================================================================================================
// [SECTION] start and collaborators

void WeaponAttackSystem::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    if (audioSource) {
        // This class reads the stored volume only here, so a setting changed later does not reach
        // the source through it.
        audioSource->volume = engine::Prefs::GetFloat(range::StoredKeys::kSliderSE,
                                                      range::StoredKeys::kVolumeDefault);
    }
    weaponReloadSystem = GetComponent<Korvex::WeaponReloadSystem>();
    weaponAnimationSystem = GetComponent<Korvex::WeaponAnimationSystem>();
    // The component is taken from the template, not from a spawned copy, so PhysicsAttack knows
    // the number of bullets and their variance before it spawns one.
    if (attackType == AttackType::Physics && bullet && bullet->Root()) {
        physicsBullet = bullet->Root()->GetComponent<Korvex::PhysicsBullet>();
    }
    // The delay field is both the authored interval and the running countdown. The copy lets Delay
    // restore it, so a value written to delay after Start lasts only until the next reset.
    s_Delay = delay;
}

// One flag covers all faults: after the first report, a different problem also stops the weapon
// but is not logged.
void WeaponAttackSystem::Fault(const std::string& problem) {
    if (m_faultReported) {
        return;
    }
    m_faultReported = true;
    engine::Log::Error(engine::Format("WeaponAttackSystem on '{0}' {1}; the weapon does not fire",
                                      GetGameObject().Name(), problem),
                       this);
}

// Checks run in a fixed order and stop at the first problem, so level may be used only when the
// result is true. They run again every frame, so a collaborator that turns up later lets the
// weapon fire.
bool WeaponAttackSystem::Ready(range::Ui_Man*& level) {
    if (!weaponReloadSystem) {
        Fault("needs a WeaponReloadSystem on its object");
        return false;
    }
    if (!weaponAnimationSystem) {
        Fault("needs a WeaponAnimationSystem on its object");
        return false;
    }
    if (!audioSource) {
        Fault("needs an AudioSource on its object");
        return false;
    }
    if (!attackPoint) {
        Fault("has no attackPoint");
        return false;
    }
    // Each attack type is checked only for its own source of ammunition; a ray weapon needs no
    // bullet template.
    switch (attackType) {
        case AttackType::RayCast:
            if (!rayBullet) {
                Fault("fires rays but has no rayBullet");
                return false;
            }
            break;
        case AttackType::Physics:
            if (!physicsBullet) {
                Fault("fires physical bullets but its bullet template has no PhysicsBullet");
                return false;
            }
            break;
        case AttackType::Throw:
            if (!bullet) {
                Fault("throws but has no bullet template");
                return false;
            }
            break;
    }
    level = engine::FindObjectOfType<range::Ui_Man>();
    if (!level) {
        Fault("finds no Ui_Man in the scene");
        return false;
    }
    return true;
}

// Searches the scene on each call. Null is an ordinary answer: PlayBreak then stays silent, and
// the target is still counted and goes down.
range::SoundManage* WeaponAttackSystem::Sounds() {
    range::SoundManage* sounds = engine::FindObjectOfType<range::SoundManage>();
    if (!sounds && !m_soundFaultReported) {
        m_soundFaultReported = true;
        engine::Log::Error(
            "WeaponAttackSystem: no SoundManage in the scene; targets break "
            "without their sounds",
            this);
    }
    return sounds;
}

// =================================================================================================
// [SECTION] the trigger

void WeaponAttackSystem::Update() {
    AttackBehaviour();
}

// Each frame fires a shot, clicks on an empty magazine and starts a reload, or does neither. Both
// actions set isAttack, which blocks the next one until Delay has run the interval down. The early
// returns skip Delay as well, so the countdown stands still while a collaborator is missing.
void WeaponAttackSystem::AttackBehaviour() {
    range::Ui_Man* level = nullptr;
    if (!Ready(level)) {
        return;
    }
    range::TimeCount* clock = engine::FindObjectOfType<range::TimeCount>();
    if (!clock) {
        Fault("finds no TimeCount in the scene");
        return;
    }
    Korvex::WeaponReloadSystem& magazine = *weaponReloadSystem;
    const bool held = range::Ui_Man::isfire;
    if (held && !isAttack && !magazine.BulletsIsEmpty() && !magazine.IsReloading() &&
        level->Total_buttlets != 0 && clock->timer > kLastFiringSeconds) {
        engine::Log::Info("fire");
        // Has to come before the attack: the spread system is handed the muzzle transform, and the
        // attacks read their direction from that same transform.
        spreadSystem.BulletSpreadProcessing(attackPoint->GetTransform(),
                                            weaponAnimationSystem.Get());
        if (attackSound) {
            audioSource->PlayOneShot(attackSound);
        }
        switch (attackType) {
            case AttackType::RayCast:
                RayCastAttack();
                break;
            case AttackType::Physics:
                PhysicsAttack();
                break;
            case AttackType::Throw:
                // A throw is paid for now, but its projectile appears only after attackRange,
                // which serves here as a wait in seconds. The counter tells OnDisable how many
                // throws are still owed.
                ++m_pendingThrows;
                StartCoroutine(ThrowAttack(attackRange));
                break;
        }
        // One shot costs one round whatever the number of pellets: 8 pellets from a magazine of 12
        // leave 11. These three counters move together, and OnDisable has to undo the same three
        // for a throw that never left.
        magazine.BulletCount(magazine.BulletCount() - 1);
        level->Total_buttlets -= 1;
        range::Ui_Man::bb_count += 1;
        AttackParticleEffect();
        spreadSystem.CameraSpreadProcessing();
        isAttack = true;
    } else if (held && !isAttack && magazine.BulletsIsEmpty() && !magazine.IsReloading()) {
        // The empty click repeats at the shot interval; the level's gate plays no part. With
        // spare cartridges the press reloads (a phone has no reload key), so it clicks once.
        if (emptySound) {
            audioSource->PlayOneShot(emptySound);
        }
        magazine.StartReload();
        isAttack = true;
    }
    // Also runs in the frame of the shot, so that frame's time already counts towards the
    // interval.
    Delay();
}

void WeaponAttackSystem::Delay() {
    if (!isAttack) {
        return;
    }
    // With an interval of 0.1 and frames of 0.03 s, the countdown reads 0.07, 0.04, 0.01 and
    // -0.02. The fourth frame clears isAttack and the fifth may fire again. The reset drops the
    // overshoot of 0.02 instead of carrying it over.
    delay -= engine::Time::DeltaTime();
    if (delay <= 0.0f) {
        isAttack = false;
        delay = s_Delay;
    }
}

void WeaponAttackSystem::AttackParticleEffect() {
    if (muzzleFlash) {
        muzzleFlash->Play();
    }
    if (cartridgeEjection) {
        cartridgeEjection->Play();
    }
}

// =================================================================================================
// [SECTION] the three attacks

void WeaponAttackSystem::TiltMuzzle(float variance) {
    // The two angles are drawn independently, so the spread fills a square, not a circle. The
    // result replaces the muzzle's local rotation, so tilts do not add up from pellet to pellet,
    // and a rotation set before the volley is lost.
    const float pitch = engine::Random::Range(-variance, variance);
    const float yaw = engine::Random::Range(-variance, variance);
    attackPoint->GetTransform().SetLocalRotation(engine::Quaternion::Euler(pitch, yaw, 0.0f));
}

void WeaponAttackSystem::RayCastAttack() {
    const int32_t pellets = rayBullet->Numberbullet();
    const float variance = rayBullet->Variance();
    engine::Transform& muzzle = attackPoint->GetTransform();
    for (int32_t i = 0; i < pellets; ++i) {
        // A single pellet keeps the rotation the muzzle has on entry; only a volley scatters
        // around the muzzle's unrotated direction.
        if (pellets > 1) {
            TiltMuzzle(variance);
        }
        // Read inside the loop because each tilt changes it.
        const engine::Vector3 forward = muzzle.Forward();
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(muzzle.Position(), forward, hit, attackRange)) {
            // A miss ends only this pellet; the others still get their own ray.
            continue;
        }
        // The hit effect comes before the damage, while the target still stands as the ray found
        // it; SendDamage may turn it or destroy it.
        WeaponHit::OnRay(rayBullet->BulletHitEffects(), hit, audioSource.Get());
        SendDamage(hit, rayBullet->Damage());
        if (engine::Rigidbody* body = hit.rigidbody.Get()) {
            body->AddForceAtPosition(forward * attackImpulse, hit.point);
        }
    }
    if (pellets > 1) {
        // Goes back to the identity rotation, not to the one held before the volley, so the
        // muzzle's rest pose is expected to have no local rotation of its own.
        muzzle.SetLocalRotation(engine::Quaternion::Identity());
    }
}

// Copies the bullet template at the muzzle's present pose, so any tilt has to be set before the
// call. The result is null when no copy was made; a copy without a Rigidbody is still returned,
// but stays unpushed.
engine::GameObject* WeaponAttackSystem::SpawnProjectile() {
    const engine::Transform& muzzle = attackPoint->GetTransform();
    engine::GameObject* copy = engine::Instantiate(bullet, muzzle.Position(), muzzle.Rotation());
    if (!copy) {
        return nullptr;
    }
    if (auto* body = copy->GetComponent<engine::Rigidbody>()) {
        body->AddForce(muzzle.Forward() * attackImpulse, engine::ForceMode::Impulse);
    } else {
        engine::Log::Error(engine::Format("WeaponAttackSystem on '{0}': the template '{1}' has no "
                                          "Rigidbody, so it is not pushed",
                                          GetGameObject().Name(), bullet->Path()),
                           this);
    }
    return copy;
}

void WeaponAttackSystem::PhysicsAttack() {
    const int32_t count = physicsBullet->NumberBullet();
    const float variance = physicsBullet->Variance();
    // A count of 0 spawns nothing, yet AttackBehaviour still takes the round.
    for (int32_t i = 0; i < count; ++i) {
        if (count > 1) {
            TiltMuzzle(variance);
        }
        SpawnProjectile();
    }
    if (count > 1) {
        attackPoint->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    }
}

// AttackBehaviour has already taken the round when this starts, so only the spawn is left to do
// after the wait.
engine::Routine WeaponAttackSystem::ThrowAttack(float time) {
    co_await engine::WaitForSeconds{time};
    // Lowered before the spawn, so a projectile that is on its way out is no longer refunded by
    // OnDisable.
    m_pendingThrows = std::max(0, m_pendingThrows - 1);
    // Tested again because the muzzle or the template may have been changed or removed during the
    // wait.
    if (attackPoint && bullet) {
        SpawnProjectile();
    }
}

// Gives back the throws that were paid for but have not left yet. With 2 pending, the magazine and
// the level's total rise by 2 and bb_count falls by 2. Without a level object only the magazine is
// corrected.
void WeaponAttackSystem::OnDisable() {
    if (m_pendingThrows <= 0) {
        return;
    }
    // The waiting coroutines are stopped before the refund; otherwise a refunded throw could still
    // spawn its projectile.
    StopAllCoroutines();
    if (weaponReloadSystem) {
        weaponReloadSystem->BulletCount(weaponReloadSystem->BulletCount() + m_pendingThrows);
    }
    if (auto* level = engine::FindObjectOfType<range::Ui_Man>()) {
        level->Total_buttlets += m_pendingThrows;
        range::Ui_Man::bb_count -= m_pendingThrows;
    }
    // Cleared so that disabling the weapon a second time does not refund the same throws again.
    m_pendingThrows = 0;
}

// =================================================================================================
// [SECTION] damage and targets

void WeaponAttackSystem::CountTarget(range::Ui_Man* level, range::Coll_target& marker) {
    level->Total_target -= 1;
    range::Ui_Man::tt_count += 1;
    // SendDamage tests this mark, so a target is counted once: later hits can still hurt and ring,
    // but no longer change the totals.
    marker.iscoll = true;
    range::HitBuzz::CountedHit();
}

// Both animation components are tried, as an object may carry either or both; the error is logged
// only when neither is found.
void WeaponAttackSystem::StopAnimation(engine::GameObject& target) {
    bool stopped = false;
    if (auto* animator = target.GetComponent<engine::Animator>()) {
        animator->SetEnabled(false);
        stopped = true;
    }
    if (auto* legacy = target.GetComponent<engine::Animation>()) {
        legacy->SetEnabled(false);
        stopped = true;
    }
    if (!stopped) {
        engine::Log::Error(engine::Format("WeaponAttackSystem: the target '{0}' has no animation "
                                          "to stop",
                                          target.Name()),
                           &target);
    }
}

// What a hit does to each kind of target, by its tag. Steel, wood and movers ring at every hit,
// counted or not, and write "coll" when counted; a bottle breaks once, so its sound comes with
// its count, after its colour is known, and it writes its material and colour instead.
struct WeaponAttackSystem::TargetRule {
    const char* tag;
    // A member pointer lets the table name a sound without a SoundManage at hand; PlayBreak finds
    // the object when the sound is due.
    void (range::SoundManage::*breakSound)();
    // Also sets the order in SendDamage: true plays the sound before the count, false after the
    // target has gone down.
    bool ringsAtEveryHit;
    // The counted target goes down (it has just been counted).
    void (WeaponAttackSystem::*fall)(engine::GameObject& target, range::Coll_target& marker);
    bool logsColl;
};

// Returns the first row whose tag fits, or null for an object that is no target, which ends the
// scoring in SendDamage. The table is static, so the pointer stays valid. A new kind of target
// needs a row here and a method for how it goes down.
const WeaponAttackSystem::TargetRule* WeaponAttackSystem::RuleFor(
    const engine::GameObject& target) {
    using W = WeaponAttackSystem;
    // tag, break sound, rings at every hit, how it goes down, writes "coll"
    static constexpr TargetRule kRules[] = {
        {"Target", &range::SoundManage::On_Steel_break, true, &W::LayPlateDown, true},
        {"Target2", &range::SoundManage::On_wood_break, true, &W::TipWoodenPlate, true},
        {"Target3", &range::SoundManage::On_Steel_break, true, &W::ToppleMover, true},
        {"Target4", &range::SoundManage::On_bottle_break, false, &W::ShatterBottle, false},
    };
    for (const TargetRule& rule : kRules) {
        if (target.CompareTag(rule.tag)) {
            return &rule;
        }
    }
    return nullptr;
}

void WeaponAttackSystem::PlayBreak(void (range::SoundManage::*sound)()) {
    if (range::SoundManage* sounds = Sounds()) {
        (sounds->*sound)();
    }
}

void WeaponAttackSystem::LayPlateDown(engine::GameObject& target, range::Coll_target& marker) {
    // The plate turns at once by a quarter turn about its own right axis. AfterTurn is given the
    // same angle, so the two values have to change together.
    target.GetTransform().Rotate(engine::Vector3::Right(), -90.0f, engine::Space::Self);
    range::TargetFall::AfterTurn(target.GetTransform(), -90.0f);
    if (marker.isanim) {
        StopAnimation(target);
    }
}

void WeaponAttackSystem::TipWoodenPlate(engine::GameObject& target, range::Coll_target&) {
    engine::Transform* parent = target.GetTransform().Parent();
    // The parent turns, not the plate, and only when it has a parent itself. With a plate under a
    // hinge under a stand, the hinge turns; with the hinge at the top level, the plate is
    // destroyed instead.
    if (parent && parent->Parent()) {
        parent->Rotate(engine::Vector3::Right(), -90.0f, engine::Space::Self);
        range::TargetFall::AfterTurn(*parent, -90.0f);
    } else {
        // A plate under a top-level object (or top-level itself) is taken away.
        engine::Destroy(target);
    }
}

void WeaponAttackSystem::ToppleMover(engine::GameObject& target, range::Coll_target&) {
    // Stopped first, so that a running animation does not compete with the fall for the same
    // transform.
    StopAnimation(target);
    range::TargetFall::Topple(target.GetTransform());
}

void WeaponAttackSystem::ShatterBottle(engine::GameObject& target, range::Coll_target&) {
    const char* colour = nullptr;
    if (auto* renderer = target.GetComponent<engine::MeshRenderer>()) {
        // A bottle with no material, or with one outside the table, leaves colour null: it is
        // still counted and destroyed, only without the effect.
        const engine::Material* material = renderer->GetMaterial();
        const std::string name = material ? material->Name() : std::string();
        engine::Log::Info(name);
        for (const BottleColour& entry : kBottleColours) {
            if (name == entry.material) {
                colour = entry.colour;
            }
        }
    } else {
        engine::Log::Error(engine::Format("WeaponAttackSystem: the bottle '{0}' has no "
                                          "MeshRenderer, so it shatters without colour",
                                          target.Name()),
                           &target);
    }
    if (colour) {
        const std::string_view picked(colour);
        // Red and green are written to the log, blue is not: the log lines are the game's own,
        // and tests and tools read them as they are.
        if (picked == "Red" || picked == "Green") {
            engine::Log::Info(picked);
        }
        // The colour completes the path, so "Red" loads BottleHit/Red. If the template cannot be
        // loaded or copied, only the effect is left out.
        auto shatter = engine::Resources::Load<engine::Prefab>(std::string("BottleHit/") + colour);
        if (engine::GameObject* effect = shatter ? engine::Instantiate(*shatter) : nullptr) {
            effect->SetName(colour);
            effect->GetTransform().SetPosition(target.GetTransform().Position());
            // The effect is not made a child of the bottle, so it stays for its 2 seconds after
            // the bottle has gone.
            engine::Destroy(effect, kShatterSeconds);
        }
    }
    // The object goes at the end of the frame, after its sound below.
    engine::Destroy(target);
}

// Handles a ray hit in two independent steps: damage to the health on the root object, then the
// scoring of a tagged target. One hit can do both, and a hit without a collider does neither.
void WeaponAttackSystem::SendDamage(const engine::RaycastHit& hit, int32_t damage) {
    engine::Collider* collider = hit.collider.Get();
    if (!collider) {
        return;
    }
    // Rays damage the root of what they hit, so a character's colliders may sit on any child.
    engine::Transform* struck = hit.transform ? hit.transform.Get() : &collider->GetTransform();
    // This comes before the checks on level and target, so health suffers at every hit, even when
    // the target has already been counted.
    if (auto* health = struck->Root().GetGameObject().GetComponent<IHealth>()) {
        health->TakeDamage(damage);
    }

    // Unlike the health, the tag and the Coll_target marker are looked for on the collider's own
    // object; on a parent they would not be found.
    engine::GameObject& target = collider->GetGameObject();
    auto* marker = target.GetComponent<range::Coll_target>();
    const bool countable = marker && !marker->iscoll;
    range::Ui_Man* level = engine::FindObjectOfType<range::Ui_Man>();
    const TargetRule* rule = RuleFor(target);
    if (!level || !rule) {
        return;
    }
    // Needs only a matching tag, so an object without a marker, or one already counted, rings too.
    if (rule->ringsAtEveryHit) {
        PlayBreak(rule->breakSound);
    }
    if (!countable) {
        return;
    }
    // Counted before it goes down, because the fall may destroy the target and the marker with it.
    CountTarget(level, *marker);
    (this->*rule->fall)(target, *marker);
    if (!rule->ringsAtEveryHit) {
        PlayBreak(rule->breakSound);
    }
    if (rule->logsColl) {
        engine::Log::Info("coll");
    }
}

// Start does not look this reference up, so a muzzle set before Start is kept.
void WeaponAttackSystem::AttackPoint(engine::GameObject* value) {
    attackPoint = value;
}

void WeaponAttackSystem::MuzzleFlash(engine::ParticleSystem* value) {
    muzzleFlash = value;
}

void WeaponAttackSystem::CartridgeEjection(engine::ParticleSystem* value) {
    cartridgeEjection = value;
}

// Start searches for this component again, and for the animation system too, so values set before
// Start are replaced.
void WeaponAttackSystem::WeaponReloadSystem(Korvex::WeaponReloadSystem* value) {
    weaponReloadSystem = value;
}

void WeaponAttackSystem::WeaponAnimationSystem(Korvex::WeaponAnimationSystem* value) {
    weaponAnimationSystem = value;
}

// Start replaces this value only for the Physics attack type with a usable bullet template;
// otherwise it stays as set.
void WeaponAttackSystem::PhysicsBullet(Korvex::PhysicsBullet* value) {
    physicsBullet = value;
}

void WeaponAttackSystem::Register(engine::TypeRegistry& registry) {
    using W = WeaponAttackSystem;
    // The delay registered here is the field that counts down at run time, so a value read while
    // the weapon cools down is the time left, not the interval.
    registry.Component<W>("WeaponAttackSystem")
        .Field("attackType", &W::attackType)
        .Field("attackPoint", &W::attackPoint)
        .Field("bullet", &W::bullet)
        .Field("rayBullet", &W::rayBullet)
        .Field("delay", &W::delay)
        .Field("attackImpulse", &W::attackImpulse)
        .Field("attackRange", &W::attackRange)
        .Field("attackSound", &W::attackSound)
        .Field("emptySound", &W::emptySound)
        .Field("muzzleFlash", &W::muzzleFlash)
        .Field("cartridgeEjection", &W::cartridgeEjection)
        .Field("spreadSystem", &W::spreadSystem);
}

}  // namespace Korvex
