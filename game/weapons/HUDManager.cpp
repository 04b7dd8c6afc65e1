/*
 * Keeps the player's display up to date by polling. Start looks up the inventory and health once,
 * and HUDObserver, run by Update every frame, copies their values to the widgets. Health is
 * redrawn only when it differs from lastHealth, while the weapon labels and picture are compared
 * with what the widgets already show. Each widget is optional and is tested before use.
 * ShowMessage and HideMessage drive a separate panel that the polling does not touch.
 */
#include "game/weapons/HUDManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponIdentifier.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "game/weapons/WholeNumberText.h"

namespace Korvex {

namespace {

// HUDObserver comes here every frame, so an unchanged text is not written again.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label && label->GetText() != text) {
        label->SetText(text);
    }
}

// A weapon without a picture shows none rather than a blank box.
void ShowPicture(const engine::Ref<engine::Image>& image,
                 const std::shared_ptr<engine::Texture>& picture) {
    if (!image) {
        return;
    }
    if (image->GetSprite() != picture) {
        image->SetSprite(picture);
    }
    // Tested apart from the sprite: an image that starts disabled with the right picture already
    // set must still be switched on.
    if (image->Enabled() != (picture != nullptr)) {
        image->SetEnabled(picture != nullptr);
    }
}

}  // namespace

void HUDManager::Start() {
    if (player) {
        inventory = player->GetComponent<IInventory>();
        health = player->GetComponent<IHealth>();
    }
    if (!inventory || !health) {
        engine::Log::Error(
            engine::Format("HUDManager on '{0}' needs a player with an inventory and "
                           "a health; it shows only what it finds",
                           GetGameObject().Name()),
            this);
    }
    // The health at start counts as already shown, so the label and bar keep their scene values
    // until it first changes.
    if (health) {
        lastHealth = health->Health();
    }
}

void HUDManager::Update() {
    HUDObserver();
}

void HUDManager::HUDObserver() {
    if (IHealth* h = health.Get(); h && h->Health() != lastHealth) {
        // Never below none left (a hit past zero), nor a number when there is no maximum.
        const float percent = h->MaxHealth() > 0
                                  ? std::max(0.0f, 100.0f / static_cast<float>(h->MaxHealth()) *
                                                       static_cast<float>(h->Health()))
                                  : 0.0f;
        if (healthCount) {
            healthCount->SetText(WholeNumberText(percent) + "%");
        }
        if (healthSlider) {
            // The bar takes a fraction: 50 of 200 health makes percent 25 and the size 0.25. There
            // is no upper limit here, so 250 of 200 passes 1.25.
            healthSlider->SetSize(percent / 100.0f);
        }
        lastHealth = h->Health();
    }

    // The health part is already done, so a missing inventory skips only the weapon part.
    IInventory* store = inventory.Get();
    if (!store) {
        return;
    }
    engine::GameObject* weapon = store->GetActiveWeapon();
    if (!weapon) {
        SetText(bulletCount, "--");
        SetText(clipCount, "----");
        SetText(weaponName, "Hands");
        ShowPicture(weaponPicture, nullptr);
        return;
    }
    // Ammunition and identity come from two separate components, so a weapon may carry one without
    // the other.
    if (const auto* ammunition = weapon->GetComponent<WeaponReloadSystem>()) {
        SetText(bulletCount, std::to_string(ammunition->BulletCount()));
        SetText(clipCount, std::to_string(ammunition->ClipCount()));
    }
    const auto* identifier = weapon->GetComponent<WeaponIdentifier>();
    // A missing identifier and an identifier without a record both end as null and are handled
    // together below.
    const std::shared_ptr<Weapon> record = identifier ? identifier->Weapon() : nullptr;
    if (!record) {
        ShowPicture(weaponPicture, nullptr);
        return;
    }
    SetText(weaponName, record->DisplayName());
    ShowPicture(weaponPicture, record->Image());
    if (weaponImage && weaponImage != record->Image()) {
        weaponImage = record->Image();
    }
}

void HUDManager::ShowMessage(const std::string& text) {
    // The panel is required and the label is not: without root the text is left alone too, while
    // without message the panel still opens.
    if (!root) {
        return;
    }
    root->SetActive(true);
    if (message) {
        message->SetText(text);
    }
}

void HUDManager::HideMessage() {
    if (!root) {
        return;
    }
    root->SetActive(false);
    if (message) {
        message->SetText("");
    }
}

// HideMessage is the one method registered, under its own name. inventory, health and lastHealth
// are left out because Start fills them in.
void HUDManager::Register(engine::TypeRegistry& registry) {
    registry.Component<HUDManager>("HUDManager")
        .Field("player", &HUDManager::player)
        .Field("healthSlider", &HUDManager::healthSlider)
        .Field("healthCount", &HUDManager::healthCount)
        .Field("bulletCount", &HUDManager::bulletCount)
        .Field("clipCount", &HUDManager::clipCount)
        .Field("weaponName", &HUDManager::weaponName)
        .Field("weaponImage", &HUDManager::weaponImage)
        .Field("weaponPicture", &HUDManager::weaponPicture)
        .Field("root", &HUDManager::root)
        .Field("message", &HUDManager::message)
        .Operation("HideMessage", &HUDManager::HideMessage);
}

}  // namespace Korvex
