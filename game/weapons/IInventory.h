#pragma once

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace Korvex {

class Weapon;

// The player's weapon store as the rest of the game sees it.
class IInventory {
public:
    virtual ~IInventory() = default;
    virtual void AddWeapon(const std::shared_ptr<Weapon>& weapon) = 0;
    virtual void DropWeapon(const std::shared_ptr<Weapon>& weapon) = 0;
    virtual void ActivateWeapon(const std::string& id) = 0;
    virtual void DeactivateWeapon(const std::string& id) = 0;
    // The carried weapon object whose record has this id, or null.
    virtual engine::GameObject* GetWeapon(const std::string& id) = 0;
    // The weapon holder's child at this position, or null.
    virtual engine::GameObject* GetWeapon(int index) = 0;
    // The weapon in the player's hands, or null.
    virtual engine::GameObject* GetActiveWeapon() = 0;
};

}  // namespace Korvex
