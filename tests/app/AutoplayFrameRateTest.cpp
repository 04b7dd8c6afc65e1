#include <gtest/gtest.h>

#include <vector>

#include "AutoPlayer.h"
#include "engine/services/Reachability.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "support/GameHarness.h"

namespace engine::testing {
namespace {

// The autoplay player waits in seconds, so it plays alike at any frame rate.
class AutoplayFrameRate : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        range::Ui_Man::isfire = false;
        range::Utils_::Level = 1;
    }

    // Levels 1 and 2 from the home screen of a fresh installation, `fps` frames a second.
    static std::vector<range::LevelReport> Play(int fps) {
        Reset();
        HarnessOptions options = GameHarness::ShippedContent();
        options.frameSeconds = 1.0 / fps;
        GameHarness game(options);
        ScopedReachability online(NetworkReachability::ReachableViaLocalAreaNetwork);
        EXPECT_TRUE(game.LoadScene(0));
        std::vector<range::LevelReport> reports;
        range::AutoPlayer player(game.Rt(), game.Device(), range::AutoplayOptions{1, 2},
                                 [&reports](const range::LevelReport& r) { reports.push_back(r); });
        // Two ranges take well under two minutes of play.
        for (int frame = 0; frame < fps * 120 && player.BeforeFrame(); ++frame) {
            game.Frame();
        }
        EXPECT_TRUE(player.Done()) << fps << " frames a second";
        return reports;
    }
};

TEST_F(AutoplayFrameRate, ClearsEachRangeInAboutTheSameTimeAtAnyFrameRate) {
    const std::vector<range::LevelReport> reference = Play(60);
    ASSERT_EQ(reference.size(), 2u);
    for (const range::LevelReport& r : reference) {
        SCOPED_TRACE(r.ToJson());
        EXPECT_EQ(r.result, "complete");
        EXPECT_EQ(r.continuesUsed, 0);
    }
    for (const int fps : {30, 240}) {
        const std::vector<range::LevelReport> reports = Play(fps);
        ASSERT_EQ(reports.size(), reference.size()) << fps;
        for (size_t i = 0; i < reports.size(); ++i) {
            SCOPED_TRACE(std::to_string(fps) + " frames a second: " + reports[i].ToJson() +
                         " against " + reference[i].ToJson());
            EXPECT_EQ(reports[i].level, reference[i].level);
            EXPECT_EQ(reports[i].result, "complete");
            EXPECT_EQ(reports[i].targetsHit, reference[i].targetsHit);
            EXPECT_EQ(reports[i].bulletsFired, reference[i].bulletsFired);
            // Its waits are seconds, so only the aiming, which corrects itself each frame,
            // may take a little more or less.
            EXPECT_NEAR(reports[i].seconds, reference[i].seconds, 0.2 * reference[i].seconds);
        }
    }
}

}  // namespace
}  // namespace engine::testing
