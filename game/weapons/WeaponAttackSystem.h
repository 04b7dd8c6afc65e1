#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/weapons/RayBullet.h"
#include "game/weapons/SpreadSystem.h"
#include "game/weapons/WeaponTypes.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class TypeRegistry;
struct RaycastHit;
}  // namespace engine

namespace range {
class Coll_target;
class SoundManage;
class Ui_Man;
}  // namespace range

namespace Korvex {

class PhysicsBullet;
class WeaponAnimationSystem;
class WeaponReloadSystem;

// Makes the weapon in hand fire. Each frame, while the level's fire button is held, the
// weapon is not cooling down, the magazine holds a cartridge, no reload runs, the level has
// bullets left and its countdown more than 0.5 s, one shot leaves: it tilts the muzzle by the
// spread of the current animation state, plays the shot, delivers rays, physical bullets or a
// thrown object, and spends one cartridge and one level bullet. Rays that hit go through
// SendDamage, which damages, topples and counts the level's targets by their tags.
//
// Needs a WeaponReloadSystem, a WeaponAnimationSystem and an AudioSource on its object, a
// muzzle (`attackPoint`), the ammunition of its attack type, and a Ui_Man and a TimeCount in the
// scene; without one of them it reports the fault once and does nothing. Without a SoundManage
// the break sounds are left out (reported once); targets still count.
class WeaponAttackSystem : public engine::Component {
public:
    AttackType W_AttackType() const { return attackType; }
    void W_AttackType(AttackType value) { attackType = value; }
    engine::GameObject* AttackPoint() const { return attackPoint.Get(); }
    void AttackPoint(engine::GameObject* value);
    const std::shared_ptr<engine::Prefab>& Bullet() const { return bullet; }
    void Bullet(const std::shared_ptr<engine::Prefab>& value) { bullet = value; }
    const std::shared_ptr<Korvex::RayBullet>& RayBullet() const { return rayBullet; }
    void RayBullet(const std::shared_ptr<Korvex::RayBullet>& value) { rayBullet = value; }
    // Seconds between shots; while cooling down, the time left.
    float Delay1() const { return delay; }
    void Delay1(float value) { delay = value; }
    float AttackImpulse() const { return attackImpulse; }
    void AttackImpulse(float value) { attackImpulse = value; }
    // Rays: their length. Throw: the wait, in seconds, before the object leaves.
    float AttackRange() const { return attackRange; }
    void AttackRange(float value) { attackRange = value; }
    const std::shared_ptr<engine::AudioClip>& AttackSound() const { return attackSound; }
    void AttackSound(const std::shared_ptr<engine::AudioClip>& value) { attackSound = value; }
    const std::shared_ptr<engine::AudioClip>& EmptySound() const { return emptySound; }
    void EmptySound(const std::shared_ptr<engine::AudioClip>& value) { emptySound = value; }
    engine::ParticleSystem* MuzzleFlash() const { return muzzleFlash.Get(); }
    void MuzzleFlash(engine::ParticleSystem* value);
    engine::ParticleSystem* CartridgeEjection() const { return cartridgeEjection.Get(); }
    void CartridgeEjection(engine::ParticleSystem* value);
    Korvex::SpreadSystem& SpreadSystem() { return spreadSystem; }
    void SpreadSystem(const Korvex::SpreadSystem& value) { spreadSystem = value; }
    Korvex::WeaponReloadSystem* WeaponReloadSystem() const { return weaponReloadSystem.Get(); }
    void WeaponReloadSystem(Korvex::WeaponReloadSystem* value);
    Korvex::WeaponAnimationSystem* WeaponAnimationSystem() const {
        return weaponAnimationSystem.Get();
    }
    void WeaponAnimationSystem(Korvex::WeaponAnimationSystem* value);
    Korvex::PhysicsBullet* PhysicsBullet() const { return physicsBullet.Get(); }
    void PhysicsBullet(Korvex::PhysicsBullet* value);
    // Cooling down after a shot or an empty click.
    bool IsAttack() const { return isAttack; }

    void Start() override;
    void Update() override;
    // A throw still waiting when the weapon is put away is not lost: the object goes back to
    // the magazine and the level's budget.
    void OnDisable() override;

    virtual void AttackBehaviour();
    virtual void RayCastAttack();
    virtual void PhysicsAttack();
    virtual engine::Routine ThrowAttack(float time);
    virtual void Delay();
    virtual void SendDamage(const engine::RaycastHit& hit, int32_t damage);
    virtual void AttackParticleEffect();

    static void Register(engine::TypeRegistry& registry);

private:
    // The collaborators of a shot are all there; reports the first one missing once.
    bool Ready(range::Ui_Man*& level);
    void Fault(const std::string& problem);
    // Tilts the muzzle by a random pitch and yaw in [-variance, variance] degrees.
    void TiltMuzzle(float variance);
    engine::GameObject* SpawnProjectile();
    void CountTarget(range::Ui_Man* level, range::Coll_target& marker);
    void StopAnimation(engine::GameObject& target);
    range::SoundManage* Sounds();
    void PlayBreak(void (range::SoundManage::*sound)());
    // The damage rules by target tag; null for a tag that is no target.
    struct TargetRule;
    static const TargetRule* RuleFor(const engine::GameObject& target);
    // How a counted target of each kind goes down.
    void LayPlateDown(engine::GameObject& target, range::Coll_target& marker);
    void TipWoodenPlate(engine::GameObject& target, range::Coll_target& marker);
    void ToppleMover(engine::GameObject& target, range::Coll_target& marker);
    void ShatterBottle(engine::GameObject& target, range::Coll_target& marker);

    AttackType attackType = AttackType::RayCast;
    engine::Ref<engine::GameObject> attackPoint;
    std::shared_ptr<engine::Prefab> bullet;
    std::shared_ptr<Korvex::RayBullet> rayBullet;
    float delay = 0.0f;
    float attackImpulse = 0.0f;
    float attackRange = 0.0f;
    std::shared_ptr<engine::AudioClip> attackSound;
    std::shared_ptr<engine::AudioClip> emptySound;
    engine::Ref<engine::ParticleSystem> muzzleFlash;
    engine::Ref<engine::ParticleSystem> cartridgeEjection;
    Korvex::SpreadSystem spreadSystem;
    engine::Ref<Korvex::WeaponReloadSystem> weaponReloadSystem;
    engine::Ref<Korvex::WeaponAnimationSystem> weaponAnimationSystem;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<Korvex::PhysicsBullet> physicsBullet;
    bool isAttack = false;
    float s_Delay = 0.0f;
    int32_t m_pendingThrows = 0;
    bool m_faultReported = false;
    bool m_soundFaultReported = false;
};

}  // namespace Korvex
