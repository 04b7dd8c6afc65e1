/*
 * Checks the level rules that can be read as tables, such as time and percentage labels, button
 * names and budgets, by calling the functions directly. The rules that need a running level, such
 * as budget application, target counting, the video request and the trigger logs, use the game
 * fixture instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "GameFlow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LevelPick.h"
#include "game/level/Level_info.h"
#include "game/level/Man_run_Coll.h"
#include "game/level/SceneLoadProgress.h"
#include "game/level/objcol.h"

namespace range::testing {
namespace {

// Fractions are cut off, not rounded: 599.5 s is 9 minutes and 59.5 s, shown as 09:59. Minutes are
// not folded into hours, so 6000 s needs three digits.
TEST(TimeFormat, MinutesAndSecondsWithTwoDigitsEach) {
    struct Case {
        float seconds;
        const char* text;
    };
    // seconds shown, label
    const Case cases[] = {{59.98f, "00:59"}, {0.7f, "00:00"},   {125.0f, "02:05"},
                          {0.0f, "00:00"},   {1.0f, "00:01"},   {20.0f, "00:20"},
                          {60.0f, "01:00"},  {599.5f, "09:59"}, {6000.0f, "100:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TimeCount::Format(c.seconds), c.text) << c.seconds;
    }
}

TEST(LoadingText, ProgressOverTheReadPartAsAWholePercentage) {
    struct Case {
        float progress;
        const char* text;
    };
    // load progress, label
    const Case cases[] = {{0.0f, "0 %"},   {0.45f, "50 %"}, {0.899f, "99 %"}, {0.9f, "100 %"},
                          {1.0f, "100 %"}, {-0.2f, "0 %"},  {0.09f, "10 %"}};
    for (const Case& c : cases) {
        EXPECT_EQ(LoadingPercent(c.progress), c.text) << c.progress;
    }
}

// The whole name must be a number that fits 32 bits: a leading space or trailing letter rejects
// it, and so does 99999999999, above 2147483647. A minus sign and leading zeros are accepted.
TEST(LevelButtonNames, OnlyDecimalNumbersNameALevel) {
    struct Case {
        const char* name;
        bool ok;
        int number;
    };
    // button name, names a level, its number
    const Case cases[] = {{"1", true, 1},   {"15", true, 15},      {"007", true, 7},
                          {"", false, 0},   {"Level 3", false, 0}, {"3a", false, 0},
                          {" 3", false, 0}, {"-2", true, -2},      {"99999999999", false, 0}};
    for (const Case& c : cases) {
        int32_t number = 0;
        EXPECT_EQ(LevelPick::ParseLevelName(c.name, number), c.ok) << c.name;
        // The number is compared just for accepted names; what a rejected name leaves in it is not
        // fixed here.
        if (c.ok) {
            EXPECT_EQ(number, c.number) << c.name;
        }
    }
}

TEST(LevelBudget, FifteenRowsAndNoneOutside) {
    struct Case {
        int level, bullets, targets;
        float seconds;
    };
    // level, bullets, targets, seconds
    const Case rows[] = {{1, 5, 3, 60},  {2, 6, 4, 60},   {3, 4, 2, 40},   {4, 10, 7, 50},
                         {5, 9, 7, 45},  {6, 5, 3, 40},   {7, 30, 24, 60}, {8, 6, 4, 25},
                         {9, 12, 8, 45}, {10, 7, 5, 40},  {11, 7, 5, 50},  {12, 6, 4, 22},
                         {13, 9, 7, 25}, {14, 10, 8, 40}, {15, 7, 5, 60}};
    for (const Case& c : rows) {
        const LevelBudget* b = Level_info::Budget(c.level);
        // Stops the test on a missing row, since the lines below dereference the pointer.
        ASSERT_NE(b, nullptr) << c.level;
        EXPECT_EQ(b->bullets, c.bullets) << c.level;
        EXPECT_EQ(b->targets, c.targets) << c.level;
        EXPECT_FLOAT_EQ(b->seconds, c.seconds) << c.level;
    }
    for (int none : {0, -1, 16, 100}) {
        EXPECT_EQ(Level_info::Budget(none), nullptr) << none;
    }
}

class LevelRules : public GameFlow {};

TEST_F(LevelRules, ALevelWithoutARowKeepsTheAuthoredBudget) {
    EnterLevel(4);
    // These three values differ from level 4's row (10 bullets, 7 targets, 50 s), so writing that
    // row again would be noticed.
    Man()->Total_buttlets = 3;
    Man()->Total_target = 9;
    Clock()->timer = 12.0f;
    Utils_::Level = 16;
    engine::FindObjectOfType<Level_info>()->level_count();
    EXPECT_EQ(Man()->Total_buttlets, 3);
    EXPECT_EQ(Man()->Total_target, 9);
    EXPECT_FLOAT_EQ(Clock()->timer, 12.0f);
    // The same call with a level that has a row must overwrite all three values, which shows that
    // the call above really left them alone.
    Utils_::Level = 2;
    engine::FindObjectOfType<Level_info>()->level_count();
    EXPECT_EQ(Man()->Total_buttlets, 6);
    EXPECT_EQ(Man()->Total_target, 4);
    EXPECT_FLOAT_EQ(Clock()->timer, 60.0f);
}

TEST_F(LevelRules, ACountedTargetNeverCountsAgain) {
    PlayLevel(1);
    // Level 1 starts with 3 targets, so counting one leaves 2 and the complete window must stay
    // closed.
    Coll_target* first = Targets().front();
    Count(*first);
    EXPECT_EQ(Man()->Total_target, 2);
    EXPECT_EQ(Ui_Man::tt_count, 1);
    EXPECT_TRUE(first->iscoll);
    game->RunSeconds(1.0);
    EXPECT_TRUE(first->iscoll) << "stays counted for the run";
    EXPECT_FALSE(Shown("Canvas/LevelComplate_pop"));
}

TEST_F(LevelRules, TheVideoRequestCarriesTheTestDevicesAndTargeting) {
    EnterLevel(1);
    const engine::AdRequest r = AdmobController::BuildRequest();
    EXPECT_EQ(r.testDevices,
              (std::vector<std::string>{"SIMULATOR", "3A7C9E1B5D2F4A6C8E0B1D3F5A7C9E1B"}));
    EXPECT_EQ(r.keywords, (std::vector<std::string>{"game"}));
    EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    EXPECT_EQ(r.tagForChildDirectedTreatment, std::optional<bool>(false));
    // Gives the simulated video time to load; the request itself is made when the level starts,
    // not by this test.
    game->RunSeconds(2.0);
    EXPECT_TRUE(AdmobController::instance->rewardBasedVideo->IsLoaded()) << "requested at start";
    EXPECT_EQ(LogCount("HandleRewardBasedVideoLoaded event received"), 1);
}

// The level triggers only write their diagnostic lines.
TEST_F(LevelRules, TriggersLogWhatEntersThem) {
    // The zone is 2 units deep around z = 5, so it reaches from z = 4 to z = 6, ahead of the
    // movers that start at z = 0.
    engine::GameObject* zone = engine::GameObject::Create("Finish Zone");
    zone->GetTransform().SetPosition({0, 0, 5});
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    zone->AddComponent<Man_run_Coll>();
    zone->AddComponent<objcol>();

    struct Case {
        const char* name;
        const char* tag;
        int levelC;  // "LevelC" lines after it entered
    };
    // entering object, its tag, "LevelC" lines in total
    const Case cases[] = {{"Runner", "p", 1}, {"Crate", "Untagged", 1}, {"Runner 2", "p", 2}};
    // Movers are 0.5 wide and start 0.6 apart, so they pass without touching, and the outermost
    // edge at 0.85 still lies within the zone's half width of 1.
    float x = -0.6f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* mover = engine::GameObject::Create(c.name);
        mover->SetTag(c.tag);
        mover->GetTransform().SetPosition({x, 0, 0});
        mover->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        auto* body = mover->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        // Without gravity and kinematic, the body goes exactly where MovePosition sends it.
        body->SetIsKinematic(true);
        // Thirty steps of 0.2 end at z = 6, still overlapping the zone. Earlier movers therefore
        // stay inside while the next one enters, and must not be logged again.
        for (int i = 1; i <= 30; ++i) {
            body->MovePosition({x, 0, i * 0.2f});
            game->Frame(0.02);
        }
        EXPECT_EQ(LogCount(std::string("name-->") + c.name), 1);
        // The count is cumulative: Runner makes it 1, the untagged Crate adds nothing, and Runner
        // 2 makes it 2.
        EXPECT_EQ(LogCount("LevelC"), c.levelC);
        x += 0.6f;
    }
}

}  // namespace
}  // namespace range::testing
