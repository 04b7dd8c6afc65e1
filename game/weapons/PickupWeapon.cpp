/*
 * Looks around the player for weapons and turns a button press into a pick-up. Init must run
 * before Handler, which returns at once without a player. Each Handler call searches, refreshes
 * the prompt, handles the press and finally tests the distance, with the candidate kept between
 * calls in weaponID.
 */
#include "game/weapons/PickupWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "game/input/UInput.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponIdentifier.h"

namespace Korvex {

void PickupWeapon::Init(engine::GameObject& owner, PlayerInventory& store) {
    player = &owner;
    inventory = &store;
    // Starting at exactly radius keeps the closing test, which asks for more than radius, from
    // firing before anything was found.
    lastDistance = radius;
}

void PickupWeapon::ShowPrompt(const std::string& text) {
    if (panel) {
        panel->SetActive(true);
    }
    if (textMessage) {
        textMessage->SetText(text);
    }
}

void PickupWeapon::HidePrompt() {
    if (panel) {
        panel->SetActive(false);
    }
    if (textMessage) {
        textMessage->SetText("");
    }
}

void PickupWeapon::Handler() {
    engine::GameObject* body = player.Get();
    if (!body) {
        return;
    }
    const engine::Vector3 position = body->GetTransform().Position();
    PlayerInventory* store = inventory.Get();
    for (engine::Collider* collider : engine::Physics::OverlapSphere(position, radius)) {
        if (!collider->CompareTag("Weapon")) {
            continue;
        }
        // A pick-up of a weapon already carried has nothing to give: it is no candidate.
        auto* identifier = collider->GetComponent<WeaponIdentifier>();
        if (store && identifier && identifier->Weapon() &&
            store->Carries(identifier->Weapon()->Id())) {
            continue;
        }
        // The query tests the collider's extent, the distance goes to the object's position.
        lastDistance = engine::Vector3::Distance(position, collider->GetTransform().Position());
        // Each accepted collider overwrites the one before, so the last in query order becomes the
        // candidate. A tagged object without an identifier makes it null.
        weaponID = identifier;
    }
    WeaponIdentifier* candidate = weaponID.Get();
    if (candidate && candidate->Weapon() && store && store->Carries(candidate->Weapon()->Id())) {
        HidePrompt();  // taken by other means meanwhile
        weaponID = nullptr;
        candidate = nullptr;
    }
    if (candidate && candidate->Weapon()) {
        // This copy shares ownership of the record, which therefore outlives the pick-up object
        // destroyed below.
        const std::shared_ptr<Weapon> record = candidate->Weapon();
        ShowPrompt(prefixMessage + record->DisplayName());
        const int64_t frame = engine::Time::FrameCount();
        // If frame 120 runs two steps, the first stores 120 and the second finds it equal and
        // ignores the press. The initial -1 matches no ordinary frame number.
        if (UInput::GetButtonDown("Action_1") && frame != m_handledPressFrame) {
            m_handledPressFrame = frame;
            // Taken only when it found a compartment; otherwise it stays where it lies.
            if (store) {
                store->AddWeapon(record);
                // AddWeapon returns nothing, so asking Carries afterwards is how success is known.
                // On failure the object, prompt and candidate all remain.
                if (store->Carries(record->Id())) {
                    store->SelectWeapon(record);
                    if (destroyOnPickUp) {
                        engine::Destroy(candidate->GetGameObject());
                    }
                    HidePrompt();
                    weaponID = nullptr;
                }
            }
        }
    }
    // With radius 2, a large object whose edge is in reach but whose position is 2.3 away is let
    // go here.
    if (lastDistance > radius) {
        HidePrompt();
        weaponID = nullptr;
    }
}

void PickupWeapon::Register(engine::TypeRegistry& registry) {
    registry.Record<PickupWeapon>("PickupWeapon")
        .Field("radius", &PickupWeapon::radius)
        .Field("destroyOnPickUp", &PickupWeapon::destroyOnPickUp)
        .Field("panel", &PickupWeapon::panel)
        .Field("prefixMessage", &PickupWeapon::prefixMessage)
        .Field("textMessage", &PickupWeapon::textMessage);
}

}  // namespace Korvex
