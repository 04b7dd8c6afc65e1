/*
 * Fires an enemy's ranged and melee attacks as single rays on a countdown. Initialize must run
 * before the first attack, because it stores the periods that the countdowns restart from. Shoot
 * and Impact then follow one path: count down, check the setup, play the sound, and let Fire cast
 * the ray, which on a hit shows the effects, sends the damage and pushes the body. The muzzle
 * transform is shared by all of this: its position starts the ray, its forward axis gives the
 * push.
 */
#include "game/ai/AIAttack.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/ai/AIHealth.h"
#include "game/weapons/IHealth.h"
#include "game/weapons/WeaponHit.h"

namespace Korvex::AI {

// The delay fields serve as both setting and countdown, so the periods are copied here while they
// still hold the configured values. A call in the middle of a countdown would store the time left
// as the new period.
void AIAttack::Initialize(engine::AudioSource* source) {
    audioSource = source;
    s_Delay = {shoot.delay, melee.delay};
}

// Time passes only when this is called, so a countdown stands still while its attack is not being
// requested. With a period of 0.5 and frames of 0.2 s, delay goes 0.3, 0.1, then below zero: the
// third call returns true and sets 0.5 again.
bool AIAttack::Delay(float& delay, float period) {
    const float left = delay - engine::Time::DeltaTime();
    if (left <= 0.0f) {
        delay = period;
        return true;
    }
    delay = left;
    return false;
}

// One flag covers both attacks, so after a first report any later fault, even of the other attack,
// stays silent.
bool AIAttack::Ready(const Attack& attack) {
    const char* missing = !attackPoint        ? "no attackPoint"
                          : !attack.rayBullet ? "an attack without a rayBullet"
                                              : nullptr;
    if (!missing) {
        return true;
    }
    if (!m_FaultReported) {
        m_FaultReported = true;
        // The report names the root object above the muzzle, or above the audio source when the
        // muzzle is what is missing.
        const engine::Object* owner =
            attackPoint   ? static_cast<const engine::Object*>(&attackPoint->GetTransform().Root())
            : audioSource ? &audioSource->GetTransform().Root()
                          : nullptr;
        engine::Log::Error(engine::Format("AIAttack of '{0}' has {1}; the attack does nothing",
                                          owner ? owner->Name() : std::string("an enemy"), missing),
                           owner);
    }
    return false;
}

void AIAttack::Shoot(engine::Vector3 direction) {
    // Delay runs first, so the setup is checked only when an attack is due, and a failed check
    // still uses up that turn.
    if (!Delay(shoot.delay, s_Delay[0]) || !Ready(shoot)) {
        return;
    }
    if (audioSource && shoot.attackSound) {
        audioSource->PlayOneShot(shoot.attackSound);
    }
    engine::Transform& muzzle = attackPoint->GetTransform();
    const int32_t pellets = shoot.rayBullet->Numberbullet();
    const float variance = shoot.rayBullet->Variance();
    for (int32_t i = 0; i < pellets; ++i) {
        if (pellets > 1) {
            // Tilts the push of this pellet only; its ray still heads for the point.
            const float x = engine::Random::Range(-variance, variance);
            const float y = engine::Random::Range(-variance, variance);
            muzzle.SetLocalRotation(engine::Quaternion::Euler(x, y, 0.0f));
        }
        Fire(shoot, direction);
    }
    // Undoes the last pellet's tilt, which would otherwise skew the push of the next attack.
    if (pellets > 1) {
        muzzle.SetLocalRotation(engine::Quaternion::Identity());
    }
    AttackParticleEffect();
}

void AIAttack::Impact(engine::Vector3 direction) {
    if (!Delay(melee.delay, s_Delay[1]) || !Ready(melee)) {
        return;
    }
    if (audioSource && melee.attackSound) {
        audioSource->PlayOneShot(melee.attackSound);
    }
    Fire(melee, direction);
}

// Ready must have passed, as the muzzle and the ray bullet are used unchecked. The target point
// sets only the direction; attackRange sets the reach, so the ray can hit something in front of
// the point or beyond it.
void AIAttack::Fire(const Attack& attack, engine::Vector3 point) {
    const engine::Transform& muzzle = attackPoint->GetTransform();
    const engine::Vector3 origin = muzzle.Position();
    const engine::Vector3 dir = (point - origin).Normalized();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, dir, hit, attack.attackRange,
                                  engine::Physics::kAllLayers)) {
        return;
    }
    WeaponHit::OnRay(attack.rayBullet->BulletHitEffects(), hit, audioSource.Get());
    SendDamage(hit, attack.rayBullet->Damage());
    if (engine::Rigidbody* body = hit.rigidbody.Get()) {
        // The push follows the muzzle's forward axis rather than the ray, which is how the pellet
        // spread shows. It applies to bodies without health too.
        body->AddForceAtPosition(muzzle.Forward() * attack.attackImpulse, hit.point);
    }
}

// Health is looked up on the hierarchy's root, so a hit on any child collider, such as a limb,
// counts against the whole character. Scenery without health is ignored.
void AIAttack::SendDamage(const engine::RaycastHit& hit, int32_t damage) {
    const engine::Collider* collider = hit.collider.Get();
    if (!collider) {
        return;
    }
    engine::GameObject& root = collider->GetTransform().Root().GetGameObject();
    IHealth* health = root.GetComponent<IHealth>();
    if (!health) {
        return;
    }
    // Another enemy hit by mistake learns where the shot came from.
    if (auto* enemy = dynamic_cast<AIHealth*>(health); enemy && attackPoint) {
        enemy->TakeDamageFrom(damage, attackPoint->GetTransform().Position());
    } else {
        health->TakeDamage(damage);
    }
}

// Each effect is optional and played on its own.
void AIAttack::AttackParticleEffect() {
    if (muzzleFlash) {
        muzzleFlash->Play();
    }
    if (cartridgeEjection) {
        cartridgeEjection->Play();
    }
}

// Only settings are registered; the audio source, the stored periods and the fault flag are
// runtime state.
void AIAttack::Register(engine::TypeRegistry& registry) {
    registry.Record<Attack>("Attack")
        .Field("rayBullet", &Attack::rayBullet)
        .Field("delay", &Attack::delay)
        .Field("attackImpulse", &Attack::attackImpulse)
        .Field("attackRange", &Attack::attackRange)
        .Field("attackSound", &Attack::attackSound)
        .Field("emptySound", &Attack::emptySound);
    registry.Record<AIAttack>("AIAttack")
        .Field("attackPoint", &AIAttack::attackPoint)
        .Field("shoot", &AIAttack::shoot)
        .Field("melee", &AIAttack::melee)
        .Field("muzzleFlash", &AIAttack::muzzleFlash)
        .Field("cartridgeEjection", &AIAttack::cartridgeEjection);
}

}  // namespace Korvex::AI
