#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device/KeyCode.h"

namespace Korvex {

class Weapon;

// One slot of an inventory group: the weapon kept there (none for a free slot) and the raw
// keyboard key that selects it.
struct WeaponCompartment {
    std::shared_ptr<Weapon> weapon;
    engine::KeyCode key = engine::KeyCode::None;
};

// A named group of slots; `name` is compared exactly with Weapon::Group.
struct InventoryGroup {
    std::string name;
    std::vector<WeaponCompartment> weaponCompartment;
};

}  // namespace Korvex
