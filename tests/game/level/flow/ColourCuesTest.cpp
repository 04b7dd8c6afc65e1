#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "GameFlow.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/ColourCue.h"
#include "game/level/ColourCues.h"
#include "game/level/GlobalValue.h"

namespace range::testing {
namespace {

using engine::Prefs;

constexpr const char* kButton = "Canvas/setting_pop/Panel/Cues Row/Colour Cues";
constexpr const char* kCaption = "Canvas/setting_pop/Panel/Cues Row/Colour Cues/Label";

// The picture laid over a bottle's mesh, or "" for none.
std::string PatternOf(engine::GameObject& bottle) {
    auto* renderer = bottle.GetComponent<engine::MeshRenderer>();
    const engine::Material* m = renderer ? renderer->DrawMaterial() : nullptr;
    return m && m->texture ? m->texture->Name() : "";
}

// The colour a bottle shatters in, from its material as the weapon reads it.
std::string ColourOf(engine::GameObject& bottle) {
    auto* renderer = bottle.GetComponent<engine::MeshRenderer>();
    return renderer ? renderer->GetMaterial()->Name() : "";
}

class ColourCuesFlow : public GameFlow {
protected:
    void ToggleFromSettings() {
        Click("Canvas/Settings");
        Click(kButton);
        Click("Canvas/setting_pop/Panel/OK");
    }
    // Every bottle of the loaded scene: its colour and the pattern it shows.
    static std::map<std::string, std::string> Bottles(int* count = nullptr) {
        std::map<std::string, std::string> patterns;
        int n = 0;
        for (ColourCue* cue : engine::FindObjectsOfType<ColourCue>()) {
            if (!cue->pattern) {
                continue;
            }
            ++n;
            const std::string colour = ColourOf(cue->GetGameObject());
            const std::string pattern = PatternOf(cue->GetGameObject());
            const auto [it, added] = patterns.emplace(colour, pattern);
            EXPECT_EQ(it->second, pattern) << "two patterns for " << colour;
        }
        if (count) {
            *count = n;
        }
        return patterns;
    }
};

TEST_F(ColourCuesFlow, TheSettingsButtonAddsAPatternPerBottleColourAndALockCue) {
    Click("Canvas/Settings");
    EXPECT_EQ(TextOf(kCaption), "COLOUR CUES: OFF");
    Click("Canvas/setting_pop/Panel/OK");
    // The bench bottles of the home screen, plain.
    for (const auto& [colour, pattern] : Bottles()) {
        EXPECT_EQ(pattern, "") << colour;
    }

    Click("Canvas/Settings");
    Click(kButton);
    EXPECT_EQ(TextOf(kCaption), "COLOUR CUES: ON");
    EXPECT_EQ(Prefs::GetInt(ColourCues::kKey, -1), 1);
    game->Frame();
    // At once, behind the open window: each colour its own pattern.
    const std::map<std::string, std::string> home = Bottles();
    ASSERT_EQ(home.size(), 3u);
    EXPECT_EQ(home.at("BP_general_color_1 (Instance)"), "CueRed");
    EXPECT_EQ(home.at("BP_general_color_2 (Instance)"), "CueGreen");
    EXPECT_EQ(home.at("BP_general_color_3 (Instance)"), "CueBlue");
    Click("Canvas/setting_pop/Panel/OK");

    // Locked levels carry stripes and "LOCKED" beside the padlock; open ones show no lock.
    Prefs::SetInt(GlobalValue::levelReached, 3);
    Click("Canvas/Play");
    game->RunFrames(3);
    EXPECT_FALSE(Shown("Canvas/Levels/3/Lock"));
    EXPECT_TRUE(Shown("Canvas/Levels/4/Lock/Hatch"));
    EXPECT_EQ(TextOf("Canvas/Levels/4/Lock/Caption"), "LOCKED");
    EXPECT_TRUE(Shown("Canvas/Levels/4/Lock/Caption"));
    EXPECT_TRUE(Shown("Canvas/Levels/15/Lock/Hatch"));

    // In a range the bottles show the same patterns, and still shatter in their colours.
    Click("Canvas/Levels/2");
    ASSERT_TRUE(game->Scene().RunUntil([] { return Man() && Man()->IsStarted(); }, 600));
    game->Frame();
    int bottles = 0;
    const std::map<std::string, std::string> range = Bottles(&bottles);
    EXPECT_EQ(bottles, 4);
    for (const auto& [colour, pattern] : range) {
        EXPECT_EQ(pattern, home.at(colour)) << colour;
    }

    // Off again: plain bottles, no stripes; and the choice outlives the run.
    Click("Canvas/Information_pop/Panel/OK");
    Click("Canvas/HUD/Pause");
    Click("Canvas/Pause_pop/Panel/Home");
    game->RunFrames(5);
    ToggleFromSettings();
    EXPECT_EQ(Prefs::GetInt(ColourCues::kKey, -1), 0);
    game->Frame();
    for (const auto& [colour, pattern] : Bottles()) {
        EXPECT_EQ(pattern, "") << colour;
    }
    Click("Canvas/Play");
    game->RunFrames(3);
    EXPECT_FALSE(Shown("Canvas/Levels/4/Lock/Hatch"));
    EXPECT_TRUE(Shown("Canvas/Levels/4/Lock/Padlock"));
}

TEST_F(ColourCuesFlow, TheChoiceIsStoredAndResetTurnsItOff) {
    engine::testing::TempDir data;
    dataDir = data.Path();
    Restart();
    ToggleFromSettings();
    Restart();
    Click("Canvas/Settings");
    EXPECT_EQ(TextOf(kCaption), "COLOUR CUES: ON") << "found again at the next start";
    Click("Canvas/setting_pop/Panel/Reset");
    EXPECT_EQ(TextOf(kCaption), "COLOUR CUES: OFF");
    EXPECT_EQ(Prefs::GetInt(ColourCues::kKey, -1), 0);
}

// Every bottle of every range carries the cue of its colour: one pattern per colour, a
// different one for each.
TEST_F(ColourCuesFlow, EveryBottleOfEveryRangeHasTheCueOfItsColour) {
    Prefs::SetInt(ColourCues::kKey, 1);
    std::map<std::string, std::string> all;
    int total = 0;
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        EnterLevel(n);
        game->Frame();
        for (engine::GameObject* bottle : engine::GameObject::FindGameObjectsWithTag("Target4")) {
            ColourCue* cue = bottle->GetComponent<ColourCue>();
            ASSERT_NE(cue, nullptr) << bottle->Name() << " has no colour cue";
            ++total;
            const std::string colour = ColourOf(*bottle);
            const auto [it, added] = all.emplace(colour, PatternOf(*bottle));
            EXPECT_EQ(it->second, PatternOf(*bottle)) << bottle->Name();
            EXPECT_NE(PatternOf(*bottle), "") << bottle->Name();
        }
    }
    EXPECT_GT(total, 20);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all.begin()->second, std::next(all.begin())->second);
    EXPECT_NE(all.begin()->second, all.rbegin()->second);
    EXPECT_NE(std::next(all.begin())->second, all.rbegin()->second);
}

// The health bar gets notches every tenth, beside its percentage.
TEST_F(ColourCuesFlow, TheHealthBarShowsNotches) {
    ASSERT_TRUE(game->LoadScene("Scenes/Sandbox")) << Errors();
    game->RunFrames(3);
    const char* notches = "Player/HUD/Status/HealthBar/Notches";
    ASSERT_NE(Object(notches), nullptr);
    EXPECT_FALSE(Shown(notches));
    EXPECT_EQ(TextOf("Player/HUD/Status/Health"), "100%");
    Prefs::SetInt(ColourCues::kKey, 1);
    game->Frame();
    EXPECT_TRUE(Shown(notches));
}

// A stored choice that is not 0 or 1 is reported with the file and the key; cues stay off.
TEST_F(ColourCuesFlow, ABadStoredChoiceIsReportedAndTheCuesStayOff) {
    const std::function<void()> writes[] = {
        [] { Prefs::SetInt(ColourCues::kKey, 2); },
        [] { Prefs::SetInt(ColourCues::kKey, -1); },
        [] { Prefs::SetString(ColourCues::kKey, "yes"); },
        [] { Prefs::SetFloat(ColourCues::kKey, 1.0f); },
    };
    for (const auto& write : writes) {
        Restart();
        write();
        game->Frame();
        const std::string file = game->Rt().Store().File().string();
        EXPECT_TRUE(game->Log().Contains(engine::LogLevel::Warning,
                                         file + ": stored setting 'ColourCues' is"));
        Click("Canvas/Settings");
        EXPECT_EQ(TextOf(kCaption), "COLOUR CUES: OFF");
        for (const auto& [colour, pattern] : Bottles()) {
            EXPECT_EQ(pattern, "") << colour;
        }
        // The button replaces it with a good value.
        Click(kButton);
        EXPECT_EQ(Prefs::GetInt(ColourCues::kKey, -1), 1);
    }
}

}  // namespace
}  // namespace range::testing
