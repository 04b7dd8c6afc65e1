#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class PlayerInventory;
class WeaponIdentifier;

// Picking weapons up from the level, owned and ticked once per physics step by the first-person
// controller: finds pick-ups (objects tagged "Weapon") within reach, shows a prompt with the
// weapon's name, and on "Action_1" adds the weapon to the inventory and selects it.
//
// A press is acted on once: when a frame runs several physics steps, the later steps of that
// frame do not take the same pick-up again.
class PickupWeapon {
public:
    float radius = 0.0f;
    bool destroyOnPickUp = false;
    engine::Ref<engine::GameObject> panel;
    std::string prefixMessage;
    engine::Ref<engine::Text> textMessage;

    void Init(engine::GameObject& player, PlayerInventory& inventory);
    void Handler();

    float LastDistance() const { return lastDistance; }
    WeaponIdentifier* Candidate() const { return weaponID.Get(); }

    static void Register(engine::TypeRegistry& registry);

private:
    void ShowPrompt(const std::string& text);
    void HidePrompt();

    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerInventory> inventory;
    float lastDistance = 0.0f;
    engine::Ref<WeaponIdentifier> weaponID;
    int64_t m_handledPressFrame = -1;
};

}  // namespace Korvex
