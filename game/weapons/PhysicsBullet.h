#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/weapons/WeaponHitParams.h"

namespace engine {
class AudioSource;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// A bullet with a physics body, spawned and pushed by a weapon firing physical bullets. At each
// impact it makes the surface's effects, damages the struck object, and blasts everything in
// `radius` (the struck object may be hit twice: struck, then in the blast). It removes itself
// `lifetime` seconds after it starts, or at its first impact with `destroyOnHit`.
class PhysicsBullet : public engine::Component {
public:
    int32_t Damage() const { return damage; }
    void Damage(int32_t value) { damage = value; }
    float Radius() const { return radius; }
    void Radius(float value) { radius = value; }
    float Power() const { return power; }
    void Power(float value) { power = value; }
    float Lifetime() const { return lifetime; }
    void Lifetime(float value) { lifetime = value; }
    int32_t NumberBullet() const { return numberBullet; }
    void NumberBullet(int32_t value) { numberBullet = value; }
    float Variance() const { return variance; }
    void Variance(float value) { variance = value; }
    bool DestroyOnHit() const { return destroyOnHit; }
    void DestroyOnHit(bool value) { destroyOnHit = value; }
    const std::vector<WeaponHitParams>& BulletHitEffects() const { return bulletHitEffects; }
    void BulletHitEffects(const std::vector<WeaponHitParams>& value) { bulletHitEffects = value; }

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    virtual void ExplosionForce(float explosionPower, float explosionRadius);
    virtual void OnHitDamage(const engine::Collision& collision, int32_t damageValue);
    virtual engine::Routine LifeTime(float time);

    static void Register(engine::TypeRegistry& registry);

private:
    int32_t damage = 0;
    float radius = 0.0f;  // world units
    float power = 0.0f;
    float lifetime = 0.0f;  // seconds
    int32_t numberBullet = 1;
    float variance = 0.0f;  // degrees
    bool destroyOnHit = false;
    std::vector<WeaponHitParams> bulletHitEffects;
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace Korvex
