#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>
#include <vector>

#include "AutoPlayer.h"
#include "GameFlow.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInput.h"
#include "engine/services/Reachability.h"
#include "game/level/BestResults.h"
#include "game/level/GlobalValue.h"
#include "game/level/StarRow.h"
#include "game/level/StoredKeys.h"

namespace range::testing {
namespace {

using engine::Prefs;

// The rating's edges. Columns: bullets left, seconds left, the level's seconds, a continue
// taken, stars.
TEST(StarsRule, FromBulletsLeftAndTimeLeft) {
    struct Case {
        int bulletsLeft;
        float secondsLeft;
        float levelSeconds;
        bool continued;
        int stars;
    };
    const Case cases[] = {
        {0, 0.5f, 60.0f, false, 1},    // the last bullet, the last second
        {1, 0.5f, 60.0f, false, 2},    // a bullet to spare
        {0, 30.0f, 60.0f, false, 2},   // exactly half the time left
        {0, 29.9f, 60.0f, false, 1},   // just under half
        {1, 30.0f, 60.0f, false, 3},   // both
        {4, 21.0f, 40.0f, false, 3},   // level 3's budget, well played
        {1, 10.98f, 22.0f, false, 2},  // level 12: under half of 22 s
        {5, 60.0f, 60.0f, true, 1},    // a continue topped the budget up
        {0, 20.0f, 60.0f, true, 1},   {2, 30.0f, 0.0f, false, 2},  // no time budget: no time star
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.bulletsLeft << " bullets, " << c.secondsLeft << " of " << c.levelSeconds
                     << " s, continued " << c.continued);
        EXPECT_EQ(BestResults::Stars(c.bulletsLeft, c.secondsLeft, c.levelSeconds, c.continued),
                  c.stars);
    }
}

// The game on the home screen, played by the autoplay player through the device input.
class BestResultsFlow : public GameFlow {
protected:
    void TearDown() override {
        engine::Reachability::SetOverride(std::nullopt);
        GameFlow::TearDown();
    }
    // Plays level `n` from the home screen, missing the first `misses` shots on purpose, until
    // its complete window shows; the player is kept so the run can be finished.
    void PlayUntilComplete(int n, int misses) {
        engine::Reachability::SetOverride(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        AutoplayOptions options;
        options.firstLevel = n;
        options.lastLevel = n;
        options.missShots = misses;
        reports.clear();
        player =
            std::make_unique<AutoPlayer>(game->Rt(), game->Device(), options,
                                         [this](const LevelReport& r) { reports.push_back(r); });
        for (int frame = 0; frame < 60 * 120; ++frame) {
            if (!player->BeforeFrame()) {
                break;
            }
            game->Frame();
            if (Shown("Canvas/LevelComplate_pop/Panel/Result/Time") &&
                TextOf("Canvas/LevelComplate_pop/Panel/Result/Time") != kAuthoredTime) {
                return;
            }
        }
        FAIL() << "level " << n << " did not complete; " << Errors();
    }
    // Lets the player go home from the complete window.
    void FinishRun() {
        for (int frame = 0; frame < 60 * 30 && player->BeforeFrame(); ++frame) {
            game->Frame();
        }
        ASSERT_TRUE(player->Done());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].result, "complete");
        // Its last tap (on Home) is lifted on the player's next frame.
        player->BeforeFrame();
        player.reset();
        ASSERT_TRUE(game->Scene().RunUntil(
            [] { return engine::SceneManager::GetActiveScene().buildIndex == 0; }, 600));
        game->RunFrames(3);
    }
    static int Filled(const std::string& row) {
        engine::GameObject* go = Object(row);
        StarRow* stars = go ? go->GetComponent<StarRow>() : nullptr;
        return stars && go->ActiveSelf() ? stars->Shown() : -1;
    }

    static constexpr const char* kAuthoredTime = "TIME 0.0 s   BEST 0.0 s";
    std::unique_ptr<AutoPlayer> player;
    std::vector<LevelReport> reports;
};

TEST_F(BestResultsFlow, ACarelessRunThenACleanOneSetsNewBestsShownOnTheLevelSelect) {
    // Level 1: 5 bullets for 3 targets. Two shots wide spend the whole budget.
    PlayUntilComplete(1, 2);
    EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Header/Bullets"), "5/5");
    EXPECT_FALSE(Shown("Canvas/LevelComplate_pop/Panel/Result/New Best"))
        << "the first result beats nothing";
    ASSERT_TRUE(Prefs::HasKey(BestResults::TimeKey(1)));
    const float firstTime = Prefs::GetFloat(BestResults::TimeKey(1), -1.0f);
    EXPECT_GT(firstTime, 0.5f);
    EXPECT_EQ(Prefs::GetInt(BestResults::BulletsKey(1), -1), 5);
    const int firstStars = Prefs::GetInt(BestResults::StarsKey(1), -1);
    EXPECT_GE(firstStars, 1);
    EXPECT_LE(firstStars, 2) << "no bullet left: no bullet star";
    EXPECT_EQ(Filled("Canvas/LevelComplate_pop/Panel/Header/Stars"), firstStars);
    EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Result/Bullets"), "BULLETS 5   FEWEST 5");
    const std::string t = ResultPanel::SecondsText(firstTime);
    EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Result/Time"), "TIME " + t + "   BEST " + t);
    FinishRun();

    // The same level again, every shot on a target.
    PlayUntilComplete(1, 0);
    EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Header/Bullets"), "3/5");
    EXPECT_TRUE(Shown("Canvas/LevelComplate_pop/Panel/Result/New Best"));
    const std::string newBest = TextOf("Canvas/LevelComplate_pop/Panel/Result/New Best");
    EXPECT_NE(newBest.find("BULLETS"), std::string::npos) << newBest;
    EXPECT_NE(newBest.find("STARS"), std::string::npos) << newBest;
    EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Result/Bullets"), "BULLETS 3   FEWEST 3");
    EXPECT_EQ(Prefs::GetInt(BestResults::BulletsKey(1), -1), 3);
    const int stars = Prefs::GetInt(BestResults::StarsKey(1), -1);
    EXPECT_GT(stars, firstStars);
    EXPECT_EQ(Filled("Canvas/LevelComplate_pop/Panel/Header/Stars"), stars);
    const float secondTime = Prefs::GetFloat(BestResults::TimeKey(1), -1.0f);
    EXPECT_LE(secondTime, firstTime) << "a best time never gets worse";
    EXPECT_EQ(newBest.find("TIME") != std::string::npos, secondTime < firstTime) << newBest;
    // Progress is kept under its own key as before.
    EXPECT_EQ(Prefs::GetInt(GlobalValue::levelReached, 0), 2);
    FinishRun();

    // The level select: level 1 shows its stars, level 2 (open, never played) empty ones, a
    // locked level none.
    Click("Canvas/Play");
    game->RunFrames(3);
    EXPECT_EQ(Filled("Canvas/Levels/1/Stars"), stars);
    EXPECT_EQ(Filled("Canvas/Levels/2/Stars"), 0);
    EXPECT_EQ(Filled("Canvas/Levels/3/Stars"), -1);
    EXPECT_FALSE(Shown("Canvas/Levels/3/Stars"));
}

TEST_F(BestResultsFlow, AWorseRunKeepsTheBestAndSaysNothingNew) {
    PlayUntilComplete(1, 0);
    const float time = Prefs::GetFloat(BestResults::TimeKey(1), -1.0f);
    const int stars = Prefs::GetInt(BestResults::StarsKey(1), -1);
    FinishRun();
    PlayUntilComplete(1, 2);
    EXPECT_FALSE(Shown("Canvas/LevelComplate_pop/Panel/Result/New Best"));
    EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Result/Bullets"), "BULLETS 5   FEWEST 3");
    EXPECT_EQ(Prefs::GetInt(BestResults::BulletsKey(1), -1), 3);
    EXPECT_EQ(Prefs::GetInt(BestResults::StarsKey(1), -1), stars);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(BestResults::TimeKey(1), -1.0f), time)
        << "two wide shots take longer";
}

// Level 3: 4 bullets for 2 targets. Three shots wide leave one bullet for two targets; the
// continue's two more bullets finish the level with a bullet and most of the time left, which
// would be three stars, but a continued run earns one.
TEST_F(BestResultsFlow, ARunThatTookAContinueEarnsOneStar) {
    Prefs::SetInt(GlobalValue::levelReached, 3);
    PlayUntilComplete(3, 3);
    FinishRun();
    EXPECT_EQ(reports[0].continuesUsed, 1);
    EXPECT_EQ(Prefs::GetInt(BestResults::StarsKey(3), -1), 1);
    EXPECT_EQ(Prefs::GetInt(BestResults::BulletsKey(3), -1), 5);
}

// The bests go under keys of their own; the keys the game kept before keep their names, types
// and values.
TEST_F(BestResultsFlow, TheBestsGoUnderNewKeysAndEveryOtherKeyStaysAsItWas) {
    Prefs::SetFloat(StoredKeys::kUISource, 0.5f);
    Prefs::SetFloat(StoredKeys::kSliderSE, 0.25f);
    PlayUntilComplete(1, 0);
    FinishRun();
    ASSERT_TRUE(Prefs::Save());
    std::ifstream in(game->Rt().Store().File());
    const nlohmann::json values = nlohmann::json::parse(in, nullptr, false)["values"];
    ASSERT_TRUE(values.is_object());
    const std::set<std::string> before = {GlobalValue::levelReached, StoredKeys::kUISource,
                                          StoredKeys::kSliderBG, StoredKeys::kSliderSE,
                                          StoredKeys::kAdTimeSpanTime};
    const std::set<std::string> added = {BestResults::TimeKey(1), BestResults::BulletsKey(1),
                                         BestResults::StarsKey(1)};
    std::set<std::string> found;
    for (const auto& [key, value] : values.items()) {
        EXPECT_TRUE(before.count(key) || added.count(key)) << "an unexpected key " << key;
        found.insert(key);
    }
    for (const std::string& key : added) {
        EXPECT_TRUE(found.count(key)) << key;
    }
    EXPECT_EQ(values[GlobalValue::levelReached], nlohmann::json({{"int", 2}}));
    EXPECT_EQ(values[StoredKeys::kUISource], nlohmann::json({{"float", 0.5}}));
    EXPECT_EQ(values[StoredKeys::kSliderSE], nlohmann::json({{"float", 0.25}}));
    EXPECT_TRUE(values[StoredKeys::kAdTimeSpanTime].contains("string"));
    EXPECT_TRUE(values[BestResults::TimeKey(1)].contains("float"));
    EXPECT_TRUE(values[BestResults::BulletsKey(1)].contains("int"));
    EXPECT_TRUE(values[BestResults::StarsKey(1)].contains("int"));
}

// A stored best that is not one (another type, negative, absurd) is reported with the file and
// the key, shown as no result, kept until the next completion replaces it, and nothing else
// changes.
TEST_F(GameFlow, BadStoredBestsAreReportedAndIgnored) {
    struct Case {
        const char* key;
        std::function<void(const char*)> write;
        const char* found;  // how the report names the value
    };
    const Case cases[] = {
        {"stars_1", [](const char* k) { Prefs::SetString(k, "three"); }, "the text \"three\""},
        {"stars_1", [](const char* k) { Prefs::SetInt(k, 7); }, "is 7,"},
        {"stars_1", [](const char* k) { Prefs::SetInt(k, 0); }, "is 0,"},
        {"fewestBullets_1", [](const char* k) { Prefs::SetInt(k, -3); }, "is -3,"},
        {"fewestBullets_1", [](const char* k) { Prefs::SetFloat(k, 2.5f); }, "the number 2.5"},
        {"bestTime_1", [](const char* k) { Prefs::SetFloat(k, -4.0f); }, "is -4,"},
        {"bestTime_1", [](const char* k) { Prefs::SetFloat(k, 1e9f); }, "is 1000000000,"},
        {"bestTime_1", [](const char* k) { Prefs::SetInt(k, 12); }, "the whole number 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.found);
        Restart();
        Prefs::SetInt(GlobalValue::levelReached, 2);
        c.write(c.key);
        Click("Canvas/Play");
        game->RunFrames(3);
        const std::string file = game->Rt().Store().File().string();
        bool reported = false;
        std::string warnings;
        for (const std::string& m : game->Log().Messages(engine::LogLevel::Warning)) {
            warnings += m + "\n";
            reported = reported || (m.find(file) != std::string::npos &&
                                    m.find(std::string("'") + c.key + "'") != std::string::npos &&
                                    m.find(c.found) != std::string::npos);
        }
        EXPECT_TRUE(reported) << "no warning names " << file << " and " << c.key << ":\n"
                              << warnings;
        EXPECT_EQ(Errors(), "");
        EXPECT_TRUE(Shown("Canvas/Levels/1/Stars"));
        EXPECT_TRUE(Prefs::HasKey(c.key)) << "kept, not lost";

        // The next completion stores a good value in its place.
        Click("Canvas/Levels/1");
        ASSERT_TRUE(game->Scene().RunUntil([] { return Man() && Man()->IsStarted(); }, 600));
        Click("Canvas/Information_pop/Panel/OK");
        game->RunSeconds(1.0);
        ClearLevel();
        game->RunSeconds(0.6);
        ASSERT_TRUE(Shown("Canvas/LevelComplate_pop"));
        const BestResults::Best best = BestResults::Read(1);
        EXPECT_TRUE(best.seconds && best.bullets && best.stars);
        EXPECT_EQ(Prefs::GetInt(GlobalValue::levelReached, 0), 2);
    }
}

}  // namespace
}  // namespace range::testing
