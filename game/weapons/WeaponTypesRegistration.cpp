/*
 * Feeds the weapon subsystem's enumerations, one plain record and its component classes to a type
 * registry. The enumerations and the record are described in full here, while each component class
 * hands over its own description through its static Register. Everything goes into the registry
 * the caller passes, and nothing is kept here.
 */
#include "game/weapons/WeaponTypesRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/weapons/Grenade.h"
#include "game/weapons/Marking.h"
#include "game/weapons/MeleeWeapon.h"
#include "game/weapons/PhysicsBullet.h"
#include "game/weapons/PickupWeapon.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/RayBullet.h"
#include "game/weapons/SpreadSystem.h"
#include "game/weapons/TimedDestroy.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponHitParams.h"
#include "game/weapons/WeaponIdentifier.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "game/weapons/WeaponSight.h"
#include "game/weapons/WeaponTypes.h"

namespace Korvex {

void RegisterWeaponTypes(engine::TypeRegistry& registry) {
    // The strings are given separately from the enumerators, so renaming one in C++ leaves its
    // registered name as it was, and a new enumerator needs its own pair here.
    registry.Enum<AttackType>("AttackType", {{"RayCast", AttackType::RayCast},
                                             {"Physics", AttackType::Physics},
                                             {"Throw", AttackType::Throw}});
    registry.Enum<ShootType>(
        "ShootType", {{"Default", ShootType::Default}, {"Fractional", ShootType::Fractional}});
    registry.Enum<BulletType>(
        "BulletType", {{"Default", BulletType::Default}, {"Fractional", BulletType::Fractional}});
    // Fields are bound by member pointer: a renamed member stops the build here, but one added to
    // the struct stays out of the registry until it is listed.
    registry.Record<WeaponHitParams>("WeaponHitParams")
        .Field("SurfaceName", &WeaponHitParams::SurfaceName)
        .Field("HitDecal", &WeaponHitParams::HitDecal)
        .Field("HitSound", &WeaponHitParams::HitSound);
    Weapon::Register(registry);
    RayBullet::Register(registry);
    WeaponIdentifier::Register(registry);
    Marking::Register(registry);
    TimedDestroy::Register(registry);
    WeaponReloadSystem::Register(registry);
    SpreadSystem::Register(registry);
    PhysicsBullet::Register(registry);
    Grenade::Register(registry);
    MeleeWeapon::Register(registry);
    PlayerInventory::Register(registry);
    PickupWeapon::Register(registry);
    WeaponAnimationSystem::Register(registry);
    WeaponAttackSystem::Register(registry);
    WeaponSight::Register(registry);
}

}  // namespace Korvex
