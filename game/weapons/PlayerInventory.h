#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/weapons/IInventory.h"
#include "game/weapons/WeaponCompartment.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class WeaponIdentifier;

// The player's weapon store. The carried weapon objects are the children of `fpsCamera` tagged
// "Weapon" (each with a WeaponIdentifier); at most one is switched on, the weapon in hand. The
// inventory list is named groups of compartments holding records and selection keys. Changes
// take effect after short waits, during which IsSelect is set.
//
// Adding a weapon to a full group while the weapon in hand belongs to another group: the new
// weapon takes the group's first compartment (keeping its key) and the weapon that was kept
// there is thrown down; the weapon in hand stays until the caller selects the new one.
//
// Without `fpsCamera` every operation reports the fault once and finds no weapons; a camera
// child tagged "Weapon" without a WeaponIdentifier is reported once and never matches.
class PlayerInventory : public engine::Component, public IInventory {
public:
    engine::Ref<engine::GameObject> fpsCamera;
    std::vector<InventoryGroup> inventoryGroups;

    void AddWeapon(const std::shared_ptr<Weapon>& weapon) override;
    void DropWeapon(const std::shared_ptr<Weapon>& weapon) override;
    void ActivateWeapon(const std::string& id) override;
    void DeactivateWeapon(const std::string& id) override;
    engine::GameObject* GetWeapon(const std::string& id) override;
    engine::GameObject* GetWeapon(int index) override;
    engine::GameObject* GetActiveWeapon() override;

    virtual void DeactivateAllWeapons();
    // Puts the weapon in hand away 0.3 s from now.
    virtual void DeactivateActiveWeapon();
    // Shows the weapon 0.3 s from now, hiding the one in hand at the same moment.
    virtual void SelectWeapon(const std::shared_ptr<Weapon>& weapon);
    virtual engine::Routine OnElementDrop(std::shared_ptr<Weapon> weapon);
    virtual engine::Routine OnSelectWeapon(std::shared_ptr<Weapon> weapon);
    virtual engine::Routine DeactivateActiveWeaponHandler();
    // Valid as long as the inventory; an element reference until a group is added or removed.
    std::vector<InventoryGroup>& GetGroups() { return inventoryGroups; }
    // Whether a compartment holds a weapon with this id (a weapon is carried once at most).
    bool Carries(const std::string& id) const;
    bool IsSelect() const { return isSelect; }

    void Update() override;

    static void Register(engine::TypeRegistry& registry);

private:
    // The camera's direct children tagged "Weapon", in child order; empty without a camera.
    std::vector<engine::GameObject*> CarriedWeapons();
    // The record of a carried object; null (reported once per object) without an identifier.
    const std::shared_ptr<Weapon>* RecordOf(engine::GameObject& carried, bool report);
    std::shared_ptr<Weapon> ActiveRecord();

    bool isSelect = false;
    bool m_cameraFaultReported = false;
    std::vector<engine::Ref<engine::GameObject>> m_reportedWithoutIdentifier;
};

}  // namespace Korvex
