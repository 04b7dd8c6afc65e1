/*
 * Tilts the muzzle at random within limits chosen by animation state. BulletSpreadProcessing
 * compares every entry with the current state and rolls both angles for each match.
 */
#include "game/weapons/SpreadSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "game/weapons/WeaponAnimationSystem.h"

namespace Korvex {

void SpreadSystem::BulletSpreadProcessing(engine::Transform& attackPoint,
                                          const WeaponAnimationSystem* weaponAnimation) {
    for (const BulletSpreadParam& entry : bulletSpreadParams) {
        // Without an animation system, the entries written for kNoActiveState apply.
        const std::string& state = weaponAnimation ? weaponAnimation->ActiveState()
                                                   : WeaponAnimationSystem::kNoActiveState;
        if (entry.state != state) {
            continue;
        }
        const float x = engine::Random::Range(entry.minX, entry.maxX);
        const float y = engine::Random::Range(entry.minY, entry.maxY);
        // The rotation is replaced, not added to, so tilts do not build up from shot to shot. With
        // x from -2 to 2 and y from 0 to 1, rolls of 1.5 and 0.4 give Euler (1.5, 0.4, 0). If
        // several entries match, the last one's roll remains.
        attackPoint.SetLocalRotation(engine::Quaternion::Euler(x, y, 0.0f));
    }
}

void SpreadSystem::Register(engine::TypeRegistry& registry) {
    registry.Record<BulletSpreadParam>("BulletSpreadParam")
        .Field("state", &BulletSpreadParam::state)
        .Field("maxX", &BulletSpreadParam::maxX)
        .Field("minX", &BulletSpreadParam::minX)
        .Field("maxY", &BulletSpreadParam::maxY)
        .Field("minY", &BulletSpreadParam::minY);
    registry.Record<SpreadSystem>("SpreadSystem")
        .Field("amplitudeX", &SpreadSystem::amplitudeX)
        .Field("amplitudeZmin", &SpreadSystem::amplitudeZmin)
        .Field("amplitudeZmax", &SpreadSystem::amplitudeZmax)
        .Field("force", &SpreadSystem::force)
        .Field("lockCamera", &SpreadSystem::lockCamera)
        .Field("speed", &SpreadSystem::speed)
        .Field("bulletSpreadParams", &SpreadSystem::bulletSpreadParams);
}

}  // namespace Korvex
