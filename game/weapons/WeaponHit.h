#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "game/weapons/WeaponHitParams.h"

namespace engine {
class AudioSource;
class Collider;
struct Collision;
struct ContactPoint;
struct RaycastHit;
}  // namespace engine

namespace Korvex {

// Impact marks and sounds chosen by the physics material of the struck surface. Every entry
// whose SurfaceName equals the material's name fires (not only the first); a collider without a
// material makes nothing. Marks are attached to the struck collider's object, so they move and
// die with it; an effect whose TimedDestroy says it stays in the world is left where it was
// made and lives out its own lifetime.
class WeaponHit {
public:
    static void OnRay(const std::vector<WeaponHitParams>& hitEffects,
                      const engine::RaycastHit& rayCastHit, engine::AudioSource* audioSource);
    static void OnCollision(const std::vector<WeaponHitParams>& hitEffects,
                            const engine::Collision& collision,
                            const engine::ContactPoint& contactPoint,
                            engine::AudioSource* audioSource);

private:
    static void Apply(const std::vector<WeaponHitParams>& hitEffects, engine::Collider& struck,
                      engine::Vector3 point, engine::Vector3 normal,
                      engine::AudioSource* audioSource);
};

}  // namespace Korvex
