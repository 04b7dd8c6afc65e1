/*
 * Registers the identifier component with its weapon field, so the engine knows both by name.
 */
#include "game/weapons/WeaponIdentifier.h"

#include "engine/core/TypeRegistry.h"

namespace Korvex {

void WeaponIdentifier::Register(engine::TypeRegistry& registry) {
    registry.Component<WeaponIdentifier>("WeaponIdentifier")
        .Field("weapon", &WeaponIdentifier::weapon);
}

}  // namespace Korvex
