/*
 * Carries a bullet from its start to its removal. Start stores the audio source and begins the
 * countdown, and each collision then runs effects, direct damage and blast in that order. Removal
 * comes from the countdown or from the collision handler, whichever is first.
 */
#include "game/weapons/PhysicsBullet.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/weapons/BlastWave.h"
#include "game/weapons/IHealth.h"
#include "game/weapons/WeaponHit.h"

namespace Korvex {

void PhysicsBullet::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    StartCoroutine(LifeTime(lifetime));
}

engine::Routine PhysicsBullet::LifeTime(float time) {
    co_await engine::WaitForSeconds{time};
    engine::Destroy(GetGameObject());
}

void PhysicsBullet::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.contacts.empty()) {
        // The first contact alone stands for the impact, however many the collision reports.
        WeaponHit::OnCollision(bulletHitEffects, collision, collision.contacts.front(),
                               audioSource.Get());
    }
    OnHitDamage(collision, damage);
    ExplosionForce(power, radius);
    // Removal is requested last because the blast still reads this object's position and passes
    // the object on. Without the flag the bullet stays, and its next collision runs all the steps
    // again.
    if (destroyOnHit) {
        engine::Destroy(GetGameObject());
    }
}

void PhysicsBullet::OnHitDamage(const engine::Collision& collision, int32_t damageValue) {
    if (collision.gameObject) {
        if (auto* health = collision.gameObject->GetComponent<IHealth>()) {
            health->TakeDamage(damageValue);
        }
    }
}

void PhysicsBullet::ExplosionForce(float explosionPower, float explosionRadius) {
    const engine::Vector3 center = GetTransform().Position();
    // The blast gets the full damage field too: with damage 20, the direct hit deals 20 and
    // BlastWave is also handed 20.
    BlastWave(engine::Physics::OverlapSphere(center, explosionRadius), center, explosionRadius,
              explosionPower, damage, &GetGameObject());
}

void PhysicsBullet::Register(engine::TypeRegistry& registry) {
    using B = PhysicsBullet;
    registry.Component<B>("PhysicsBullet")
        .Field("damage", &B::damage)
        .Field("radius", &B::radius)
        .Field("power", &B::power)
        .Field("lifetime", &B::lifetime)
        .Field("numberBullet", &B::numberBullet)
        .Field("variance", &B::variance)
        .Field("destroyOnHit", &B::destroyOnHit)
        .Field("bulletHitEffects", &B::bulletHitEffects);
}

}  // namespace Korvex
