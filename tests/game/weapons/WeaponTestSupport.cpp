/*
 * Builds the game around the test scene and gives weapon tests short ways to equip, fire, press
 * keys and count results. Static level state is reset and types are registered before the harness
 * exists, then the scene loads and runs one frame. Firing goes through the static fire flag, keys
 * go through the device, and both take effect as frames run. Sounds are gathered during HoldFire,
 * so a source must be given to SampleVoices first.
 */
#include "WeaponTestSupport.h"

#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"
#include "game/level/SoundManage.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponTypesRegistration.h"

namespace Korvex::testing {

namespace {

// Runs in the constructor's initialiser list, ahead of the harness. The flags and counters are
// static and would otherwise carry over from an earlier test in the same process.
engine::testing::HarnessOptions RangeOptions() {
    range::Ui_Man::isfire = false;
    range::Ui_Man::isaim = false;
    range::Ui_Man::bb_count = 0;
    range::Ui_Man::tt_count = 0;
    range::Utils_::Level = 1;
    engine::TypeRegistry& registry = engine::TypeRegistry::Get();
    RegisterWeaponTypes(registry);
    registry.Component<TestHealth>("TestHealth")
        .Field("health", &TestHealth::health)
        .Field("maxHealth", &TestHealth::maxHealth);
    engine::testing::HarnessOptions options;
    options.contentDir = SR_WEAPONS_TEST_CONTENT_DIR;
    options.frameSeconds = WeaponRange::kFrame;
    return options;
}

}  // namespace

WeaponRange::WeaponRange() : m_game(RangeOptions()) {
    EXPECT_TRUE(m_game.LoadScene("Scenes/Range"));
    m_game.Frame();
    // Plenty of bullets and targets, so the level neither ends nor offers a continue.
    Level().Total_buttlets = 100;
    Level().Total_target = 100;
}

WeaponRange::~WeaponRange() {
    range::Ui_Man::isfire = false;
}

range::Ui_Man& WeaponRange::Level() {
    return *engine::FindObjectOfType<range::Ui_Man>();
}
range::TimeCount& WeaponRange::Clock() {
    return *engine::FindObjectOfType<range::TimeCount>();
}
PlayerInventory& WeaponRange::Inventory() {
    return *engine::FindObjectOfType<PlayerInventory>();
}
engine::GameObject& WeaponRange::Holder() {
    return *engine::GameObject::Find("Player/Main Camera/Weapons");
}

// Earlier weapons stay in the holder, inactive. The template needs a WeaponAttackSystem on its
// root, since the result is dereferenced.
WeaponAttackSystem& WeaponRange::Equip(std::string_view templatePath) {
    for (engine::Transform* child : Holder().GetTransform().Children()) {
        child->GetGameObject().SetActive(false);
    }
    auto prefab = engine::Resources::Load<engine::Prefab>(templatePath);
    EXPECT_TRUE(prefab) << templatePath;
    engine::GameObject* weapon = engine::Instantiate(*prefab, &Holder().GetTransform());
    Frame();
    return *weapon->GetComponent<WeaponAttackSystem>();
}

engine::GameObject& WeaponRange::Place(std::string_view templatePath, engine::Vector3 position) {
    return m_game.Place(templatePath, position);
}

engine::GameObject* WeaponRange::Find(std::string_view name) {
    return engine::GameObject::Find(name);
}

// Samples after each frame, so a short sound is caught while it plays. The flag is cleared after
// the last frame, so the release is first seen by the next frame the caller runs.
void WeaponRange::HoldFire(int frames) {
    range::Ui_Man::isfire = true;
    for (int i = 0; i < frames; ++i) {
        Frame();
        for (const engine::AudioSource* source : m_sampled) {
            std::vector<engine::AudioVoice> voices;
            source->CollectVoices(voices);
            for (const engine::AudioVoice& v : voices) {
                // The set keeps one entry per id and clip, so a voice heard in three frames counts
                // once.
                m_voices.emplace(v.id, v.clip.get());
            }
        }
    }
    range::Ui_Man::isfire = false;
}

// Keeps the address, so the source must outlive later HoldFire calls.
void WeaponRange::SampleVoices(const engine::AudioSource& source) {
    m_sampled.push_back(&source);
}

int WeaponRange::VoicesOf(const engine::AudioClip* clip) const {
    int n = 0;
    for (const auto& [id, c] : m_voices) {
        n += c == clip ? 1 : 0;
    }
    return n;
}

void WeaponRange::Tap(engine::KeyCode key) {
    Device().KeyDown(key);
    Frame();
    Device().KeyUp(key);
    Frame();
}

int WeaponRange::CountLines(std::string_view text) {
    int n = 0;
    for (const auto& entry : Log().Entries()) {
        n += entry.level == engine::LogLevel::Info && entry.message == text ? 1 : 0;
    }
    return n;
}

}  // namespace Korvex::testing
