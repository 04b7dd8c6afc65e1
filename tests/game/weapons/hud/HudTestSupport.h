#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/device/DeviceInput.h"
#include "game/weapons/IHealth.h"
#include "support/GameHarness.h"

namespace Korvex::testing {

// A player's health as the HUD sees it.
class HudHealth final : public engine::Component, public IHealth {
public:
    int32_t health = 100;
    int32_t maxHealth = 100;

    int32_t Health() const override { return health; }
    void Health(int32_t value) override { health = value; }
    int32_t MaxHealth() const override { return maxHealth; }
    void MaxHealth(int32_t value) override { maxHealth = value; }
    bool IsAlive() const override { return health > 0; }
    void TakeDamage(int32_t damage) override { health -= damage; }
};

// The HUD test scene (tests/game/weapons/hud/content, "Scenes/Hud"): an input rig with the
// first game controller's stick on "Horizontal" and "Vertical" and keys for the buttons, a
// player with a health, an inventory and one pistol in hand (12 in the magazine, 48 spare), and
// a canvas with the HUD's labels and bar and a crosshair whose arms rest 20 units from the
// centre, spreading to twice that for "Walk" and back for "Idle" at 50 units a second. Frames
// are 0.02 s.
class HudScene {
public:
    HudScene();

    engine::testing::GameHarness& Game() { return *m_game; }
    engine::DeviceInput& Device() { return m_game->Device(); }
    void Frame() { m_game->Frame(); }
    void RunFrames(int n) { m_game->RunFrames(n); }
    engine::GameObject& Find(std::string_view path);
    template <typename T>
    T& Get(std::string_view path) {
        return *Find(path).GetComponent<T>();
    }
    void Stick(float h, float v) {
        Device().JoystickAxis(0, 0, h);
        Device().JoystickAxis(0, 1, v);
    }

private:
    std::unique_ptr<engine::testing::GameHarness> m_game;
};

}  // namespace Korvex::testing
