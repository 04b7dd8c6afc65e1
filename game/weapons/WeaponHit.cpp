/*
 * Turns one impact, from a ray or a physical collision, into marks and sounds. Both entry points
 * reduce their input to a collider, a point and a normal and hand these to one shared routine, so
 * rays and bullets follow the same surface rules. Nothing is kept between calls.
 */
#include "game/weapons/WeaponHit.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "game/weapons/TimedDestroy.h"

namespace Korvex {

void WeaponHit::OnRay(const std::vector<WeaponHitParams>& hitEffects,
                      const engine::RaycastHit& rayCastHit, engine::AudioSource* audioSource) {
    if (engine::Collider* struck = rayCastHit.collider.Get()) {
        Apply(hitEffects, *struck, rayCastHit.point, rayCastHit.normal, audioSource);
    }
}

void WeaponHit::OnCollision(const std::vector<WeaponHitParams>& hitEffects,
                            const engine::Collision& collision,
                            const engine::ContactPoint& contactPoint,
                            engine::AudioSource* audioSource) {
    if (collision.collider) {
        Apply(hitEffects, *collision.collider, contactPoint.point, contactPoint.normal,
              audioSource);
    }
}

void WeaponHit::Apply(const std::vector<WeaponHitParams>& hitEffects, engine::Collider& struck,
                      engine::Vector3 point, engine::Vector3 normal,
                      engine::AudioSource* audioSource) {
    const auto& material = struck.SharedMaterial();
    // Without a material there is no name to match, so the impact leaves no mark and no sound.
    if (!material) {
        return;
    }
    const std::string& name = material->Name();
    // The scan goes on after a match, so a mark in one entry and a sound in another can serve the
    // same surface.
    for (const WeaponHitParams& entry : hitEffects) {
        if (entry.SurfaceName != name) {
            continue;
        }
        // An empty list has no element to index, so the pick is made only after this test.
        if (!entry.HitDecal.empty()) {
            const int pick = engine::Random::Range(0, static_cast<int>(entry.HitDecal.size()));
            const auto& decal = entry.HitDecal[static_cast<size_t>(pick)];
            engine::GameObject* mark =
                engine::Instantiate(decal, point, engine::Quaternion::LookRotation(normal));
            // A mark without a TimedDestroy counts as one that does not stay, and is attached.
            const TimedDestroy* removal = mark ? mark->GetComponent<TimedDestroy>() : nullptr;
            // An effect that stays in the world must not go with a surface that breaks.
            if (mark && !(removal && removal->stayInWorld)) {
                mark->GetTransform().SetParent(&struck.GetTransform(), true);
            }
        }
        // Independent of the mark: a null audio source silences the impact but leaves the mark.
        if (!entry.HitSound.empty() && audioSource) {
            const int pick = engine::Random::Range(0, static_cast<int>(entry.HitSound.size()));
            audioSource->PlayOneShot(entry.HitSound[static_cast<size_t>(pick)]);
        }
    }
}

}  // namespace Korvex
