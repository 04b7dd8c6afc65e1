#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/weapons/IHealth.h"
#include "game/weapons/IInventory.h"

namespace engine {
class GameObject;
class Image;
class Scrollbar;
class Text;
class Texture;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// The player's health as a percentage and a bar, the weapon in hand's magazine, spare
// cartridges, name and picture ("--", "----", "Hands" and no picture with no weapon in hand),
// and a message panel.
// It reads the player's health and inventory through IHealth and IInventory on `player`.
//
// Without a `player` carrying both it reports the fault at start and shows what it can: the
// health part needs the IHealth, the weapon part the IInventory.
class HUDManager : public engine::Component {
public:
    engine::Text* HealthCount() const { return healthCount.Get(); }
    void HealthCount(engine::Text* value) { healthCount = value; }
    engine::Text* BulletCount() const { return bulletCount.Get(); }
    void BulletCount(engine::Text* value) { bulletCount = value; }
    engine::Text* ClipCount() const { return clipCount.Get(); }
    void ClipCount(engine::Text* value) { clipCount = value; }
    engine::Text* WeaponName() const { return weaponName.Get(); }
    void WeaponName(engine::Text* value) { weaponName = value; }
    const std::shared_ptr<engine::Texture>& WeaponImage() const { return weaponImage; }
    void WeaponImage(const std::shared_ptr<engine::Texture>& value) { weaponImage = value; }

    void Start() override;
    void Update() override;
    void HUDObserver();
    void ShowMessage(const std::string& text);
    void HideMessage();

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Scrollbar> healthSlider;
    engine::Ref<engine::Text> healthCount;
    engine::Ref<engine::Text> bulletCount;
    engine::Ref<engine::Text> clipCount;
    engine::Ref<engine::Text> weaponName;
    std::shared_ptr<engine::Texture> weaponImage;
    // Where the weapon's picture is drawn; may be empty.
    engine::Ref<engine::Image> weaponPicture;
    // The message panel.
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> message;
    // Health value last shown.
    int32_t lastHealth = 0;
    engine::Ref<IInventory> inventory;
    engine::Ref<IHealth> health;
};

}  // namespace Korvex
