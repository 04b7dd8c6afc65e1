/*
 * Answers a collision in two independent parts: damage and push for the struck object, then
 * effects at the first contact point. Start stores the audio source that OnCollisionEnter later
 * passes on to WeaponHit.
 */
#include "game/weapons/MeleeWeapon.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/IHealth.h"
#include "game/weapons/WeaponHit.h"

namespace Korvex {

void MeleeWeapon::Start() {
    audioSource = GetComponent<engine::AudioSource>();
}

void MeleeWeapon::OnCollisionEnter(const engine::Collision& collision) {
    if (engine::GameObject* struck = collision.gameObject) {
        // Health and body are looked up separately, so an object with just one of them still gets
        // that half of the hit.
        if (auto* health = struck->GetComponent<IHealth>()) {
            health->TakeDamage(damage);
        }
        if (auto* body = struck->GetComponent<engine::Rigidbody>()) {
            body->AddForce(-struck->GetTransform().Forward() * force, engine::ForceMode::Impulse);
        }
    }
    // Calling front() on an empty list is undefined, so a collision without contacts skips the
    // effects.
    if (!collision.contacts.empty()) {
        WeaponHit::OnCollision(weaponHitSurface, collision, collision.contacts.front(),
                               audioSource.Get());
    }
}

void MeleeWeapon::Register(engine::TypeRegistry& registry) {
    registry.Component<MeleeWeapon>("MeleeWeapon")
        .Field("damage", &MeleeWeapon::damage)
        .Field("force", &MeleeWeapon::force)
        .Field("weaponHitSurface", &MeleeWeapon::weaponHitSurface);
}

}  // namespace Korvex
