#include <gtest/gtest.h>

#include <functional>

#include "GameFlow.h"
#include "engine/services/Reachability.h"

namespace range::testing {
namespace {

// The ticking clock of the countdown's last ten seconds, heard through the sound manager's
// looping clock source, which outlives the level scene.
class ClockTick : public GameFlow {
protected:
    static engine::AudioSource* Tick() { return SoundManage::instance->clock_a.Get(); }
    static bool Ticking() { return Tick()->IsPlaying(); }
    // Neither sounding nor held where a later start would pick it up again.
    static bool Stopped() { return !Tick()->IsPlaying() && !Tick()->IsPaused(); }

    // Plays level `n` until its warning has ticked for a second.
    void TickIn(int n) {
        PlayLevel(n);
        ASSERT_TRUE(game->Scene().RunUntil([] { return Clock()->timer <= 9.0f; }));
        ASSERT_TRUE(Ticking());
    }
    void CloseCardIfShown() {
        if (CardShown()) {
            CloseAdCard();
        }
    }
};

// Whatever ends the warning ends the tick, and leaving the level leaves no tick behind: not on
// the home screen, not in the next level.
TEST_F(ClockTick, TheTickEndsWithTheWarning) {
    struct Case {
        const char* name;
        std::function<void()> end;    // from a ticking run to the end of its warning
        std::function<void()> leave;  // then out of the level scene
        bool warningEnded = true;     // `end` ended the warning (or holds it in a window)
    };
    const Case cases[] = {
        {"time runs out, the offer is declined",
         [&] {
             ASSERT_TRUE(game->Scene().RunUntil(
                 [] { return TextOf("Canvas/HUD/Clock/Clock_Text") == "00:00"; }));
             EXPECT_FALSE(Ticking()) << "at 00:00";
             game->RunSeconds(0.6);
             CloseCardIfShown();
             ASSERT_TRUE(Shown("Canvas/Continues_pop"));
             EXPECT_FALSE(Ticking()) << "during the offer";
             Click("Canvas/Continues_pop/Panel/NoThanks");
             ASSERT_TRUE(Shown("Canvas/Levelfail_pop"));
         },
         [&] {
             Click("Canvas/Levelfail_pop/Panel/Home");
         }},
        {"bullets run out, the offer is declined",
         [&] {
             while (Man()->Total_buttlets > 0) {
                 Shoot();
             }
             game->RunSeconds(0.6);
             CloseCardIfShown();
             ASSERT_TRUE(Shown("Canvas/Continues_pop"));
             Click("Canvas/Continues_pop/Panel/NoThanks");
             ASSERT_TRUE(Shown("Canvas/Levelfail_pop"));
         },
         [&] {
             Click("Canvas/Levelfail_pop/Panel/Home");
         }},
        {"the last target falls, next level",
         [&] {
             ClearLevel();
             game->RunSeconds(0.6);
             CloseCardIfShown();
             ASSERT_TRUE(Shown("Canvas/LevelComplate_pop"));
         },
         [&] {
             Click("Canvas/LevelComplate_pop/Panel/Normal/Next");
         }},
        {"paused, home",
         [&] {
             Click("Canvas/HUD/Pause");
             ASSERT_TRUE(Shown("Canvas/Pause_pop"));
         },
         [&] {
             Click("Canvas/Pause_pop/Panel/Home");
         }},
        {"a home button bound on the HUD", [] {}, [] { Man()->go_home(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        TickIn(12);
        ASSERT_FALSE(HasFatalFailure());
        c.end();
        ASSERT_FALSE(HasFatalFailure());
        game->RunSeconds(1.0);
        EXPECT_EQ(Ticking(), !c.warningEnded);

        c.leave();
        game->Frame();
        EXPECT_TRUE(Stopped()) << "the level scene is left";
        game->RunSeconds(2.0);
        EXPECT_FALSE(Ticking());
        PlayLevel(1);
        game->RunSeconds(3.0);
        EXPECT_TRUE(Stopped()) << "a new level starts without a tick";
        EXPECT_EQ(LogCount("play"), 1) << "only the first level's warning started the tick";
    }
}

// Twenty seconds bought after time ran out end the warning; it comes back, with a fresh tick,
// when the countdown reaches ten seconds again.
TEST_F(ClockTick, TimeBoughtByAVideoSilencesTheTickUntilTheWarningReturns) {
    engine::ScopedReachability online(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    TickIn(8);
    ASSERT_TRUE(game->Scene().RunUntil([] {
        return AdmobController::instance->rewardBasedVideo->IsLoaded() &&
               TextOf("Canvas/HUD/Clock/Clock_Text") == "00:00";
    }));
    game->RunSeconds(0.6);
    CloseCardIfShown();
    ASSERT_EQ(OfferPanel(), 0);
    Click("Canvas/Continues_pop/Panel/Watch");
    ASSERT_TRUE(game->Scene().RunUntil([&] { return Ads()->Screen().rewardEarned; }));
    game->Frame();
    ASSERT_FALSE(Shown("Canvas/Continues_pop"));
    ASSERT_TRUE(Ads()->PressClose());
    EXPECT_FALSE(Ticking()) << "twenty seconds left";
    ASSERT_TRUE(game->Scene().RunUntil([] { return Clock()->timer <= 10.1f; }));
    EXPECT_FALSE(Ticking());

    ASSERT_TRUE(game->Scene().RunUntil([] { return Clock()->timer <= 9.5f; }));
    EXPECT_TRUE(Ticking());
    EXPECT_EQ(Tick()->Clip()->Name(), "ClockTick");
}

// A lost focus pauses the level and its sounds; when the focus returns the pause window is
// still open, so the tick waits for the resume and goes on only if the warning still runs.
TEST_F(ClockTick, AfterAFocusLossTheTickWaitsForTheResume) {
    TickIn(12);
    game->Rt().App().focused = false;
    game->Frame();
    ASSERT_TRUE(Shown("Canvas/Pause_pop"));
    EXPECT_FALSE(Ticking());

    game->Rt().App().focused = true;
    game->Frame();
    ASSERT_TRUE(Shown("Canvas/Pause_pop"));
    EXPECT_FALSE(Ticking()) << "the level is still paused";
    game->RunSeconds(1.0);
    EXPECT_FALSE(Ticking());

    Click("Canvas/Pause_pop/Panel/Resume");
    game->Frame();
    EXPECT_TRUE(Ticking()) << "the warning still runs";
}

// At a high frame rate the focus can come back and the level resume before any physics step
// has seen the pause; the countdown still starts the tick that the focus loss held.
TEST_F(ClockTick, AResumeBeforeAnyPausedStepStillRestartsTheTick) {
    TickIn(12);
    const double fastFrame = 0.0001;
    game->Rt().App().focused = false;
    game->Frame(fastFrame);
    ASSERT_TRUE(Shown("Canvas/Pause_pop"));
    ASSERT_FALSE(Ticking());
    game->Rt().App().focused = true;
    game->Frame(fastFrame);
    ASSERT_GT(Clock()->pp, 0) << "no physics step has seen the pause yet";
    Man()->level_resume();
    game->Frame(fastFrame);
    game->RunSeconds(0.1);
    EXPECT_TRUE(Ticking());
}

}  // namespace
}  // namespace range::testing
