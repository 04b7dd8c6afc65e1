#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "game/weapons/RayBullet.h"

namespace engine {
class TypeRegistry;
struct RaycastHit;
}  // namespace engine

namespace Korvex::AI {

// An enemy's weapon, owned and ticked by AIBehaviour: hit-scan rays from `attackPoint` towards
// a point, at a fixed cadence, with the shot sound, the muzzle effects, the impact effects of
// the ray bullet, damage to the root of whatever is hit and a push on hit bodies.
class AIAttack {
public:
    // One kind of attack: its ammunition, period, push, reach and sounds.
    struct Attack {
        std::shared_ptr<Korvex::RayBullet> rayBullet;
        // Seconds between two attacks; while attacking, the countdown to the next one.
        float delay = 0.0f;
        // Force given to a hit rigid body.
        float attackImpulse = 0.0f;
        // Metres.
        float attackRange = 0.0f;
        std::shared_ptr<engine::AudioClip> attackSound;
        // Not played by any operation.
        std::shared_ptr<engine::AudioClip> emptySound;
    };

    virtual ~AIAttack() = default;

    engine::GameObject* AttackPoint() const { return attackPoint.Get(); }
    void AttackPoint(engine::GameObject* value) { attackPoint = value; }
    const Attack& Shoot1() const { return shoot; }
    void Shoot1(const Attack& value) { shoot = value; }
    const Attack& Melee() const { return melee; }
    void Melee(const Attack& value) { melee = value; }
    engine::ParticleSystem* MuzzleFlash() const { return muzzleFlash.Get(); }
    void MuzzleFlash(engine::ParticleSystem* value) { muzzleFlash = value; }
    engine::ParticleSystem* CartridgeEjection() const { return cartridgeEjection.Get(); }
    void CartridgeEjection(engine::ParticleSystem* value) { cartridgeEjection = value; }
    engine::AudioSource* AudioSource() const { return audioSource.Get(); }
    void AudioSource(engine::AudioSource* value) { audioSource = value; }
    // The configured periods: [0] ranged, [1] melee.
    const std::array<float, 2>& S_Delay() const { return s_Delay; }

    // Takes the enemy's audio source and the configured periods.
    virtual void Initialize(engine::AudioSource* source);
    // Ranged attack at the point `direction` (a point, not a direction), when the cadence
    // allows; every pellet travels the same ray, so n pellets that hit deal n × damage.
    virtual void Shoot(engine::Vector3 direction);
    // Melee attack at the point `direction`: one ray with the melee settings, no spread and no
    // muzzle effects.
    virtual void Impact(engine::Vector3 direction);
    // Counts `delay` down by the frame time; at 0 or below it starts again at `period` and an
    // attack may happen now. The overshoot is not carried over.
    virtual bool Delay(float& delay, float period);
    // Damages the damageable component on the root of what the ray hit, once.
    virtual void SendDamage(const engine::RaycastHit& hit, int32_t damage);
    virtual void AttackParticleEffect();

    static void Register(engine::TypeRegistry& registry);

private:
    // One ray from the muzzle towards `point`: effects, damage and push on a hit.
    void Fire(const Attack& attack, engine::Vector3 point);
    // The muzzle and the ray bullet are there; reports the first one missing once.
    bool Ready(const Attack& attack);

    engine::Ref<engine::GameObject> attackPoint;
    Attack shoot;
    Attack melee;
    engine::Ref<engine::ParticleSystem> muzzleFlash;
    engine::Ref<engine::ParticleSystem> cartridgeEjection;
    engine::Ref<engine::AudioSource> audioSource;
    std::array<float, 2> s_Delay{0.0f, 0.0f};
    bool m_FaultReported = false;
};

}  // namespace Korvex::AI
