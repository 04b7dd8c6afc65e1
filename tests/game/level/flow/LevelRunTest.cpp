/*
 * Plays levels through the running game, from the briefing to the completion window, and checks
 * the HUD texts, stored progress, sounds, countdown and advertisement card on the way. The
 * LevelRun fixture builds on GameFlow: EnterLevel or PlayLevel brings up a level, shots and
 * counted targets drive it, and simulated time then passes so that delayed checks can run. Several
 * tests look just before and just after a delay, so their run times are chosen around the
 * half-second completion wait. Static fields of Ui_Man and Utils_ and the stored preferences
 * outlive a single level, so the order of setting them and entering a level matters.
 */
#include <gtest/gtest.h>

#include "GameFlow.h"
#include "engine/animation/Animation.h"
#include "engine/services/LocalGameServices.h"
#include "game/level/AdTimeSpan.h"
#include "game/level/AdsCotroller.h"
#include "game/level/GlobalValue.h"

namespace range::testing {
namespace {

using engine::Prefs;

class LevelRun : public GameFlow {
protected:
    engine::LocalGameServices* Services() {
        return game->Rt().GetModule<engine::LocalGameServices>();
    }
    // Counts the remaining targets and waits out the completion check.
    void Complete() {
        ClearLevel();
        // 0.6 s gets past the half-second completion wait with a margin of 0.1 s; a shorter run
        // would end before the window opens.
        game->RunSeconds(0.6);
        // The card depends on loading and on the time since the last advertisement, so it is
        // closed if present and its absence is no failure.
        if (CardShown()) {
            CloseAdCard();
        }
    }
    engine::Animation* ClockPulse() {
        return Object("Canvas/HUD/Clock/Clock_Text")->GetComponent<engine::Animation>();
    }
    engine::AudioSource* ClockSource() { return SoundManage::instance->clock_a.Get(); }
};

TEST_F(LevelRun, LevelStartLoadsTheTemplateBriefingAndBudget) {
    EnterLevel(4);
    Ui_Man* man = Man();
    ASSERT_TRUE(man->level);
    EXPECT_EQ(man->level->Name(), "level4");
    EXPECT_TRUE(Shown("Canvas/Information_pop"));
    EXPECT_EQ(TextOf("Canvas/Information_pop/Panel/Title"), "LEVEL: 4");
    // The briefing texts are indexed by the level number itself, with no shift by one.
    EXPECT_EQ(TextOf("Canvas/Information_pop/Panel/Brief"), man->info_txt[4]);
    EXPECT_EQ(man->tb, 10);
    EXPECT_EQ(man->tr, 7);
    EXPECT_FLOAT_EQ(Clock()->timer, 50.0f);
    EXPECT_EQ(TextOf("Canvas/HUD/Bullets/Remaining_bullets"), "10");
    EXPECT_EQ(TextOf("Canvas/HUD/Bullets/All_bullets"), "/10");
    EXPECT_EQ(TextOf("Canvas/HUD/Targets/Remainig_target"), "7");
    EXPECT_EQ(TextOf("Canvas/HUD/Targets/all_target"), "/7");
    for (const char* window : {"Pause_pop", "Levelfail_pop", "Continues_pop", "NoInternet_pop",
                               "LevelComplate_pop", "Loading"}) {
        EXPECT_FALSE(Shown(std::string("Canvas/") + window)) << window;
    }

    game->RunSeconds(2.0);
    EXPECT_FLOAT_EQ(Clock()->timer, 50.0f) << "the briefing holds the countdown";
    EXPECT_EQ(TextOf("Canvas/HUD/Clock/Clock_Text"), "--:--") << "authored until the first step";
    Click("Canvas/Information_pop/Panel/OK");
    EXPECT_FALSE(Shown("Canvas/Information_pop"));
    // The clock texts drop the fraction: 50 - 1.5 leaves 48.5 s, shown as 00:48, and 1.5 s elapsed
    // is shown as 00:01. Stopping in the middle of a second keeps both texts clear of a frame's
    // rounding.
    game->RunSeconds(1.5);
    EXPECT_EQ(TextOf("Canvas/HUD/Clock/Clock_Text"), "00:48");
    EXPECT_EQ(TextOf("Canvas/HUD/Clock/Elapsed"), "00:01");
}

TEST_F(LevelRun, CountersResetAtLevelStartButTheFireFlagDoesNot) {
    // These are static fields, so they keep their values when a scene loads. Each is set to the
    // opposite of what the level start must leave, or to a nonzero count, so a missing reset
    // shows.
    Ui_Man::bb_count = 7;
    Ui_Man::tt_count = 3;
    Ui_Man::isaim = true;
    Ui_Man::istouch = false;
    EnterLevel(2);
    EXPECT_EQ(Ui_Man::bb_count, 0);
    EXPECT_EQ(Ui_Man::tt_count, 0);
    EXPECT_FALSE(Ui_Man::isaim);
    EXPECT_TRUE(Ui_Man::istouch);
    // Set after the first level has started, so that the second EnterLevel is the one that could
    // clear it.
    Ui_Man::isfire = true;
    EnterLevel(3);
    EXPECT_TRUE(Ui_Man::isfire);
}

// Completion records the progress once and reports to the game services.
TEST_F(LevelRun, CompletionRecordsProgressAndAchievements) {
    struct Case {
        int level;             // level played
        int storedBefore;      // "levelReached" before, 0 for none
        int levelAfter;        // Utils_::Level after the completion
        int storedAfter;       // "levelReached" after
        const char* achieved;  // the achievement whose threshold the progress meets, or null
    };
    // The store follows the higher of the old progress and the next level, up to 15. Replaying
    // level 3 with 9 stored gives next level 4 and leaves 9; finishing level 15 moves
    // Utils_::Level to 16 but leaves 15 stored. The achievement goes by the stored value: 3 meets
    // training_begin, 9 sniper_master and 15 team_leader, while 2 meets none.
    const Case cases[] = {
        {1, 0, 2, 2, nullptr},           {2, 2, 3, 3, "training_begin"},
        {3, 9, 4, 9, "sniper_master"},   {8, 8, 9, 9, "sniper_master"},
        {14, 14, 15, 15, "team_leader"}, {15, 15, 16, 15, "team_leader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Restart();
        // With 0 the key is left unwritten, which is the state of a fresh installation. The value
        // has to be in place before the level is played, since the completion compares with it.
        if (c.storedBefore > 0) {
            Prefs::SetInt(GlobalValue::levelReached, c.storedBefore);
        }
        PlayLevel(c.level);
        // A fatal assertion inside a helper returns from that helper alone, so the loop has to ask
        // for one before it goes on.
        ASSERT_FALSE(HasFatalFailure());
        Complete();
        EXPECT_TRUE(Shown("Canvas/LevelComplate_pop"));
        EXPECT_EQ(Utils_::Level, c.levelAfter);
        EXPECT_EQ(Prefs::GetInt(GlobalValue::levelReached, 0), c.storedAfter);
        EXPECT_EQ(LogCount("lv" + std::to_string(c.levelAfter)), 1);
        // The leaderboard and the achievement log use the stored progress, not the level just
        // played: the replay of level 3 reports 9 and logs "level9", yet logs "lv4" for the next
        // level.
        EXPECT_EQ(Services()->BestScore("leaderboard_levels"), c.storedAfter);
        if (c.achieved) {
            EXPECT_TRUE(Services()->IsUnlocked(c.achieved));
            EXPECT_EQ(LogCount("level" + std::to_string(c.storedAfter)), 1);
        }
        EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Header/Level"),
                  "LEVEL:" + std::to_string(c.level));
        // Level 15 has no successor, so its window shows the Final panel in place of the Normal
        // one.
        const bool last = c.level == 15;
        EXPECT_EQ(Shown("Canvas/LevelComplate_pop/Panel/Normal"), !last);
        EXPECT_EQ(Shown("Canvas/LevelComplate_pop/Panel/Final"), last);

        // Later checks reopen nothing and record nothing more.
        game->RunSeconds(1.0);
        EXPECT_EQ(Utils_::Level, c.levelAfter);
        EXPECT_GT(Man()->l_c, 1);
    }
}

TEST_F(LevelRun, CompleteWindowShowsTheRunsCounts) {
    PlayLevel(1);
    // One miss, then three hits.
    Shoot();
    // Level 1 has 5 bullets and 3 targets. The miss and three hits use 4 bullets, so the window
    // counts bullets used (4/5) while the HUD counts what remains (1 bullet, 0 targets).
    Complete();
    EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Header/Targets"), "3/3");
    EXPECT_EQ(TextOf("Canvas/LevelComplate_pop/Panel/Header/Bullets"), "4/5");
    EXPECT_EQ(TextOf("Canvas/HUD/Bullets/Remaining_bullets"), "1");
    EXPECT_EQ(TextOf("Canvas/HUD/Targets/Remainig_target"), "0");
}

TEST_F(LevelRun, ClearSoundAndWindowWaitHalfASecond) {
    PlayLevel(2);
    game->RunSeconds(3.0);  // the full-screen advertisement has loaded by now
    // These preconditions separate a card that was not loaded, or was held back by the interval,
    // from a completion that failed to ask for it.
    ASSERT_TRUE(AdsCotroller::instance && AdsCotroller::instance->interstitial);
    EXPECT_TRUE(AdsCotroller::instance->interstitial->IsLoaded());
    ASSERT_NE(AdTimeSpan::Instance(), nullptr);
    EXPECT_TRUE(AdTimeSpan::Instance()->CanShowAdNow()) << Prefs::GetString("Ad_TimeSpan_TIME");
    ClearLevel();
    // 0.4 s is still inside the half-second wait; the further 0.15 s brings the total to 0.55 s,
    // just past it.
    game->RunSeconds(0.4);
    EXPECT_FALSE(Shown("Canvas/LevelComplate_pop"));
    EXPECT_FALSE(Sounding("Clear"));
    game->RunSeconds(0.15);
    EXPECT_TRUE(Sounding("Clear"));
    EXPECT_TRUE(Shown("Canvas/LevelComplate_pop"));
    EXPECT_TRUE(CardShown()) << "the first completion of a fresh installation shows one";
    CloseAdCard();
    // The banner is due about 0.65 s after the level is cleared, and this run reaches 0.85 s.
    game->RunSeconds(0.3);
    EXPECT_TRUE(Ads()->Screen().AnyBannerShown()) << "the banner follows 0.15 s after the check";
}

TEST_F(LevelRun, CompletionWhilePausedWaitsForThePauseWindow) {
    PlayLevel(1);
    ClearLevel();
    Click("Canvas/HUD/Pause");
    ASSERT_TRUE(Shown("Canvas/Pause_pop"));
    // The 0.6 s run passes the completion wait with the pause window open, so the sound is heard
    // but the window and the progress are held back.
    game->RunSeconds(0.6);
    EXPECT_TRUE(Sounding("Clear")) << "the clear sound does not wait";
    game->RunSeconds(2.0);
    // An open card would lie over the pause window, so it is closed before Resume is clicked.
    if (CardShown()) {
        CloseAdCard();
    }
    EXPECT_FALSE(Shown("Canvas/LevelComplate_pop"));
    EXPECT_EQ(Utils_::Level, 1) << "nothing is recorded yet";
    Click("Canvas/Pause_pop/Panel/Resume");
    // Completion is tested again after the pause window has closed, so this run again allows more
    // than half a second.
    game->RunSeconds(0.6);
    EXPECT_TRUE(Shown("Canvas/LevelComplate_pop"));
    EXPECT_EQ(Utils_::Level, 2);
}

TEST_F(LevelRun, LastShotOnTheLastTargetInTheSameFrameAsTheLossTestCompletes) {
    PlayLevel(3);  // 4 bullets, 2 targets
    std::vector<Coll_target*> targets = Targets();
    // Three shots with one target counted leave one bullet and one target, so neither the loss nor
    // the completion holds yet.
    Shoot();
    Count(*targets[0]);
    Shoot();
    Shoot();
    game->RunSeconds(0.2);
    // The last bullet takes the last target: both tests hold in the next frame.
    Shoot();
    Count(*targets[1]);
    game->Frame();
    game->RunSeconds(0.6);
    EXPECT_FALSE(Shown("Canvas/Continues_pop"));
    EXPECT_TRUE(Shown("Canvas/LevelComplate_pop"));
    EXPECT_GE(Man()->lf, 1) << "the loss checks got past their wait";
    EXPECT_GE(Man()->l_c, 1);
    EXPECT_EQ(LogCount("Level Fail"), 0);
    // A further second gives a late loss check the chance to open the offer over the completed
    // level.
    game->RunSeconds(1.0);
    EXPECT_FALSE(Shown("Canvas/Continues_pop"));
}

TEST_F(LevelRun, LastBulletOnTheLastTargetWithUnderOneSecondLeftCompletes) {
    PlayLevel(6);
    std::vector<Coll_target*> targets = Targets();
    Count(*targets[0]);
    Count(*targets[1]);
    // Starting at 1.1 s, the text turns to 00:00 as soon as less than one second is left, while
    // the countdown itself runs on to half a second. The last shot therefore falls between the
    // two, where the clock reads zero but time is not up.
    Clock()->timer = 1.1f;
    ASSERT_TRUE(
        game->Scene().RunUntil([] { return Clock()->Countdown_Text->GetText() == "00:00"; }));
    EXPECT_GT(Clock()->timer, 0.5f);
    game->RunSeconds(0.2);
    // The bullet count is written directly, which spares firing off the rest; the next shot then
    // empties the gun on the last open target.
    Man()->Total_buttlets = 1;
    Shoot();
    Count(*targets[2]);
    game->RunSeconds(0.6);
    if (CardShown()) {
        CloseAdCard();
    }
    EXPECT_FALSE(Shown("Canvas/Continues_pop"));
    EXPECT_TRUE(Shown("Canvas/LevelComplate_pop"));
    EXPECT_EQ(LogCount("Level Fail"), 0);
}

TEST_F(LevelRun, CountdownOfLevel12WithTheClockWarningPausedAndResumed) {
    EnterLevel(12);
    EXPECT_FLOAT_EQ(Clock()->timer, 22.0f);
    Click("Canvas/Information_pop/Panel/OK");
    EXPECT_FALSE(ClockPulse()->Enabled());
    // The first frame at or below 10 s lands slightly under it, so the text already reads 00:09
    // when the warning starts.
    ASSERT_TRUE(game->Scene().RunUntil([] { return Clock()->timer <= 10.0f; }));
    EXPECT_EQ(LogCount("play"), 1);
    EXPECT_EQ(Clock()->cc, 1);
    EXPECT_TRUE(ClockPulse()->Enabled());
    ASSERT_TRUE(ClockSource()->IsPlaying());
    EXPECT_EQ(ClockSource()->Clip()->Name(), "ClockTick");
    EXPECT_EQ(TextOf("Canvas/HUD/Clock/Clock_Text"), "00:09");

    ASSERT_TRUE(game->Scene().RunUntil([] { return Clock()->timer <= 7.0f; }));
    Click("Canvas/HUD/Pause");
    game->Frame();
    EXPECT_FALSE(ClockPulse()->Enabled());
    EXPECT_TRUE(ClockSource()->IsPaused());
    EXPECT_GE(LogCount("pause"), 1);
    // Both values are read after the frame that applied the pause, so they can be compared after
    // two seconds of standing still.
    const float pausedAt = Clock()->timer;
    const float clipTime = ClockSource()->Time();
    game->RunSeconds(2.0);
    EXPECT_FLOAT_EQ(Clock()->timer, pausedAt) << "the countdown stands still while paused";

    Click("Canvas/Pause_pop/Panel/Resume");
    game->Frame();
    EXPECT_TRUE(ClockPulse()->Enabled());
    EXPECT_TRUE(ClockSource()->IsPlaying());
    EXPECT_EQ(LogCount("play"), 2);
    // A restarted clip would begin near zero, below the position noted at the pause.
    EXPECT_GE(ClockSource()->Time(), clipTime) << "resumed where it paused, no new onClock";

    ASSERT_TRUE(game->Scene().RunUntil([] { return Clock()->timer < 1.0f; }));
    EXPECT_EQ(TextOf("Canvas/HUD/Clock/Clock_Text"), "00:00");
    game->RunSeconds(1.0);
    // The last step may carry the timer a little below 0.5 s; the lower bound of 0.4 s allows for
    // that one frame but not for a countdown that keeps running.
    EXPECT_GT(Clock()->timer, 0.4f) << "the countdown stops at half a second";
    EXPECT_LE(Clock()->timer, 0.5f);
    EXPECT_FALSE(ClockPulse()->Enabled()) << "the warning ends at 00:00";
}

}  // namespace
}  // namespace range::testing
