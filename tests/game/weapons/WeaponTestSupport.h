#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/weapons/IHealth.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "support/GameHarness.h"
#include "support/TestHealth.h"

namespace Korvex::testing {

// The test range (tests/game/weapons/content, "Scenes/Range") in the whole game: an input rig
// on the keyboard configuration, the level controller with its countdown and budget, a sound
// manager, the player with an inventory and an empty weapon holder at eye height (0, 1.6, 0)
// looking along +z, and the ground. Frames are 1/32 s so cool-downs of 0.125 s are exactly 4
// frames.
class WeaponRange {
public:
    static constexpr double kFrame = 1.0 / 32.0;

    WeaponRange();
    ~WeaponRange();

    engine::testing::GameHarness& Game() { return m_game; }
    engine::CaptureLogSink& Log() { return m_game.Log(); }
    engine::DeviceInput& Device() { return m_game.Device(); }
    void Frame() { m_game.Frame(); }
    void RunFrames(int n) { m_game.RunFrames(n); }
    void RunSeconds(double s) { m_game.RunSeconds(s); }

    range::Ui_Man& Level();
    range::TimeCount& Clock();
    PlayerInventory& Inventory();
    engine::GameObject& Holder();

    // A weapon template put into the holder at its origin, started, the only weapon shown.
    WeaponAttackSystem& Equip(std::string_view templatePath);
    // A template placed in the world; a frame runs so the physics world sees it.
    engine::GameObject& Place(std::string_view templatePath, engine::Vector3 position);
    engine::GameObject* Find(std::string_view name);

    // Holds the on-screen fire button for `frames` frames, then lets go.
    void HoldFire(int frames);
    // Presses and releases a key over two frames.
    void Tap(engine::KeyCode key);
    // Info lines of the log equal to `text`.
    int CountLines(std::string_view text);
    // Distinct one-shots of `clip` heard on `source` so far (sampled every frame by HoldFire).
    void SampleVoices(const engine::AudioSource& source);
    int VoicesOf(const engine::AudioClip* clip) const;

private:
    engine::testing::GameHarness m_game;
    std::set<std::pair<uint64_t, const engine::AudioClip*>> m_voices;
    std::vector<const engine::AudioSource*> m_sampled;
};

}  // namespace Korvex::testing
