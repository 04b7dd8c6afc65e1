/*
 * Ties each private field of the ammunition asset to the name it has in the type registry,
 * including the all-lowercase "numberbullet"; the accessors live in the class itself.
 */
#include "game/weapons/RayBullet.h"

#include "engine/core/TypeRegistry.h"

namespace Korvex {

void RayBullet::Register(engine::TypeRegistry& registry) {
    registry.Asset<RayBullet>("RayBullet")
        .Field("model", &RayBullet::model)
        .Field("caliber", &RayBullet::caliber)
        .Field("type", &RayBullet::type)
        .Field("damage", &RayBullet::damage)
        .Field("variance", &RayBullet::variance)
        .Field("numberbullet", &RayBullet::numberbullet)
        .Field("bulletHitEffects", &RayBullet::bulletHitEffects);
}

}  // namespace Korvex
