#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/weapons/Weapon.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Marks an object as standing for a weapon model: each carried weapon under the player's camera
// and each pick-up lying in the level.
class WeaponIdentifier final : public engine::Component {
public:
    const std::shared_ptr<Korvex::Weapon>& Weapon() const { return weapon; }

    static void Register(engine::TypeRegistry& registry);

    std::shared_ptr<Korvex::Weapon> weapon;
};

}  // namespace Korvex
