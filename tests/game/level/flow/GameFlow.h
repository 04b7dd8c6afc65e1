#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/CalendarClock.h"
#include "engine/services/DateTime.h"
#include "engine/services/Reachability.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/ui/Text.h"
#include "game/level/AdmobController.h"
#include "game/level/Coll_target.h"
#include "game/level/SoundManage.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"
#include "support/ScenePath.h"

namespace range::testing {

// The shipped game, headless, started on the home screen the way a player starts it; the
// level is then entered through the level select or, for speed, by loading the level scene
// with the number set as the level buttons set it. Frames are 1/60 s.
class GameFlow : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    // A fresh installation started on the home screen (one runtime at a time).
    void Restart() {
        game.reset();
        Ui_Man::isfire = false;
        Utils_::Level = 1;
        // The level scene holds the player with its weapons.
        Korvex::RegisterWeaponTypes(engine::TypeRegistry::Get());
        game = std::make_unique<engine::testing::GameHarness>(Options());
        ASSERT_TRUE(game->LoadScene("Scenes/Home"));
        game->Frame();
    }
    void TearDown() override {
        game.reset();
        Ui_Man::isfire = false;
        Utils_::Level = 1;
    }
    // The shipped content with a calendar on the simulated clock, so the advertisement gate
    // counts game seconds.
    virtual engine::testing::HarnessOptions Options() {
        engine::testing::HarnessOptions o = engine::testing::GameHarness::ShippedContent();
        o.dataDir = dataDir;
        o.setup = [](engine::Runtime& rt) {
            rt.AddModule(std::make_unique<engine::SimulatedCalendar>(
                engine::DateTime::FromUtc(2024, 5, 1, 10).UtcTicks(), 0));
        };
        return o;
    }

    // Opens the level scene on level `n`, as a level button does, and runs its first frame.
    void EnterLevel(int n) {
        Utils_::Level = n;
        ASSERT_TRUE(game->LoadScene(1)) << Errors();
        game->Frame();
        ASSERT_NE(Man(), nullptr);
    }
    // Enters level `n` and closes its briefing with the OK button.
    void PlayLevel(int n) {
        EnterLevel(n);
        Click("Canvas/Information_pop/Panel/OK");
    }

    void Click(std::string_view path) {
        const engine::PointerResult r = game->Pointer().Click(path);
        ASSERT_TRUE(r) << r.problem;
    }
    void PressKey(engine::KeyCode key) {
        game->Device().KeyDown(key);
        game->Frame();
        game->Device().KeyUp(key);
        game->Frame();
    }

    static Ui_Man* Man() { return engine::FindObjectOfType<Ui_Man>(); }
    static TimeCount* Clock() { return engine::FindObjectOfType<TimeCount>(); }
    // The object at `path` from a root of the scene, shown or hidden.
    static engine::GameObject* Object(std::string_view path) {
        return engine::testing::ObjectAtPath(path);
    }
    static bool Shown(std::string_view path) { return engine::testing::ShownAtPath(path); }
    static std::string TextOf(std::string_view path) {
        engine::GameObject* go = Object(path);
        engine::Text* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->GetText() : "<no text at " + std::string(path) + ">";
    }
    // Index of the shown panel of the continue offer, -1 for none.
    static int OfferPanel() {
        engine::Transform* panels = Object("Canvas/Continues_pop")->GetTransform().GetChild(0);
        for (int i = 0; i < 3; ++i) {
            if (panels->GetChild(i)->GetGameObject().ActiveSelf()) {
                return i;
            }
        }
        return -1;
    }

    // The live targets of the loaded level, in creation order.
    static std::vector<Coll_target*> Targets() { return engine::FindObjectsOfType<Coll_target>(); }
    // What the damage step does when a shot counts a target.
    static void Count(Coll_target& target) {
        ASSERT_FALSE(target.iscoll);
        Man()->Total_target -= 1;
        Ui_Man::tt_count += 1;
        target.iscoll = true;
    }
    // What the weapon does per shot.
    static void Shoot() {
        Man()->Total_buttlets -= 1;
        Ui_Man::bb_count += 1;
    }
    // Counts every remaining target, one shot each.
    static void ClearLevel() {
        for (Coll_target* t : Targets()) {
            if (!t->iscoll) {
                Shoot();
                Count(*t);
            }
        }
    }

    // Whether the sound manager is sounding `clip` now (on its interface source or on one of
    // its temporary sources).
    static bool Sounding(std::string_view clip) {
        SoundManage* s = SoundManage::instance.Get();
        if (!s) {
            return false;
        }
        auto plays = [&](engine::AudioSource* src) {
            return src && src->IsPlaying() && src->Clip() && src->Clip()->Name() == clip;
        };
        if (plays(s->UISource.Get()) || plays(s->S_Source.Get())) {
            return true;
        }
        for (engine::Transform* child : s->GetTransform().Children()) {
            if (plays(child->GetGameObject().GetComponent<engine::AudioSource>())) {
                return true;
            }
        }
        return false;
    }

    engine::SimulatedAdvertising* Ads() {
        return game->Rt().GetModule<engine::SimulatedAdvertising>();
    }
    // Waits until the full-screen card may be closed and closes it, as a player does.
    void CloseAdCard() {
        engine::SimulatedAdvertising* ads = Ads();
        ASSERT_NE(ads->Screen().card, engine::AdScreenState::Card::None) << "no card is shown";
        ASSERT_TRUE(game->Scene().RunUntil([&] { return ads->SecondsUntilClosable() <= 0.0; }));
        ASSERT_TRUE(ads->PressClose());
        game->Frame();
    }
    bool CardShown() { return Ads()->Screen().card != engine::AdScreenState::Card::None; }

    std::string Errors() {
        std::string out;
        for (const std::string& m : game->Log().Messages(engine::LogLevel::Error)) {
            out += m + "\n";
        }
        return out;
    }
    int LogCount(std::string_view line) { return static_cast<int>(game->Log().CountOf(line)); }

    // Empty: a fresh data folder per start; set it to keep the stored settings across starts.
    std::filesystem::path dataDir;
    std::unique_ptr<engine::testing::GameHarness> game;
};

}  // namespace range::testing
