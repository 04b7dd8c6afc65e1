/*
 * Checks the ShowFps overlay and the ShowFpsSwitch that shows or hides it, by feeding frames of
 * chosen length and reading the state they leave. The overlay's tests mostly put ShowFps on a bare
 * object and compare its text, frame count or drawn label. The switch's tests load a scene and
 * reach the overlay through ShowFpsSwitch::Current(). Many use 20 ms frames: 13 of them pass a
 * quarter second, so a run of 30 (0.6 s) brings a fresh reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecorTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "game/level/ShowFps.h"

namespace range::testing {
namespace {

// Columns: frames per second of the run, the overlay's text after a second of them.
struct RateCase {
    double framesPerSecond;
    const char* text;
};

TEST(FrameRateOverlay, ShowsFrameTimeAndRateMeasuredOverQuarterSeconds) {
    // The upper line is 1000 divided by the rate, to four decimals at most: 60 fps gives
    // 16.666..., shown as 16.6667, while 50 fps gives a plain 20.
    const RateCase cases[] = {
        {50.0, "20 ms\n50 fps"},
        {60.0, "16.6667 ms\n60 fps"},
        {30.0, "33.3333 ms\n30 fps"},
        {25.0, "40 ms\n25 fps"},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.text);
        DecorHarness h;
        auto* fps = engine::GameObject::Create("Fps")->AddComponent<ShowFps>();
        h.H().RunSeconds(1.0 - 0.5 / c.framesPerSecond);
        // Four seconds at the case's rate, 200 frames at 50 fps, so the text read afterwards comes
        // from an interval made up only of frames of this length, whatever RunSeconds used before.
        for (int i = 0; i < 4 * static_cast<int>(c.framesPerSecond); ++i) {
            h.H().Frame(1.0 / c.framesPerSecond);
        }
        EXPECT_EQ(fps->fpsText, c.text);
    }
}

TEST(FrameRateOverlay, RefreshesOnTheFirstFramePastEachQuarterSecond) {
    DecorHarness h;
    auto* fps = engine::GameObject::Create("Fps")->AddComponent<ShowFps>();
    std::vector<int> refreshedAt;
    for (int frame = 1; frame <= 100; ++frame) {
        h.H().Frame(0.02);
        // A refresh starts the next interval's count from nothing.
        if (fps->frames == 0) {
            refreshedAt.push_back(frame);
        }
    }
    // With 20 ms frames an interval is 13 frames (0.26 s): about four refreshes a second.
    ASSERT_GE(refreshedAt.size(), 7u);
    // Twelve frames make only 0.24 s, so a gap of 12 would be a refresh too early. The 100 frames
    // have room for seven intervals of 13 (91 frames) but not for eight (104).
    for (size_t i = 1; i < refreshedAt.size(); ++i) {
        EXPECT_EQ(refreshedAt[i] - refreshedAt[i - 1], 13);
    }
    // The first refresh has only a lower limit, as the frame from which the measure starts is not
    // pinned down here.
    EXPECT_GE(refreshedAt[0], 13);
    EXPECT_EQ(fps->fpsText, "20 ms\n50 fps");
}

TEST(FrameRateOverlay, MeasuresRealTimeWhateverTheTimeScale) {
    DecorHarness h;
    auto* fps = engine::GameObject::Create("Fps")->AddComponent<ShowFps>();
    for (float scale : {0.0f, 0.25f, 3.0f}) {
        SCOPED_TRACE(scale);
        engine::Time::SetTimeScale(scale);
        // Cleared so that text left from the previous scale cannot pass for a new reading. The 30
        // frames must bring a refresh even at scale 0, where scaled time stands still.
        fps->fpsText.clear();
        for (int i = 0; i < 30; ++i) {
            h.H().Frame(0.02);
        }
        EXPECT_EQ(fps->fpsText, "20 ms\n50 fps");
    }
}

TEST(FrameRateOverlay, DrawsItsTextInTheTopLeftRectangleCentredVertically) {
    DecorHarness h;
    engine::GameObject::Create("Fps")->AddComponent<ShowFps>();
    for (int i = 0; i < 30; ++i) {
        h.H().Frame(0.02);
    }
    // The search matches part of a label, so "fps" finds the whole two-line text.
    const engine::OverlayCommand* label = h.overlay->FindText("fps");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "20 ms\n50 fps");
    EXPECT_EQ(label->rect, engine::Rect(10.0f, 10.0f, 400.0f, 40.0f));
    EXPECT_EQ(label->style.alignment, engine::TextAnchor::MiddleLeft);
}

// Columns: value, most decimals, text.
struct DecimalCase {
    double value;
    int decimals;
    const char* text;
};

TEST(FrameRateOverlay, NumbersDropTrailingZerosAndRoundHalfAwayFromZero) {
    // 0.25 is an exact half in binary and must go up to 0.3, not to the even 0.2. Rounding may
    // carry through all digits (99999.99996 gives 100000), a tiny negative must not become "-0",
    // and large values get no exponent.
    const DecimalCase cases[] = {
        {20.0, 4, "20"},           {16.666666, 4, "16.6667"}, {12.3, 4, "12.3"},
        {0.25, 1, "0.3"},          {49.96, 1, "50"},          {59.94, 1, "59.9"},
        {0.00004, 4, "0"},         {-0.00004, 4, "0"},        {99999.99996, 4, "100000"},
        {1234567.0, 1, "1234567"},
    };
    for (const DecimalCase& c : cases) {
        EXPECT_EQ(ShowFps::FormatDecimals(c.value, c.decimals), c.text) << c.value;
    }
}

engine::testing::HarnessOptions WithSetting(const char* value) {
    engine::testing::HarnessOptions o = DecorHarness::Options();
    // The content's own settings are not loaded, so the scenes are listed here and the switch sees
    // just the value passed in. Null leaves the key out, which is a separate case from "0".
    o.loadSettings = false;
    o.settings.scenes = {"Scenes/First", "Scenes/Second"};
    if (value) {
        o.settings.values[ShowFpsSwitch::kSetting] = value;
    }
    return o;
}

// Columns: the settings value, whether the overlay shows at start, whether a warning is logged.
struct SettingCase {
    const char* value;
    bool shown;
    bool warned;
};

TEST(FrameRateSwitch, TheSettingDecidesWhetherTheOverlayShowsAtStart) {
    const SettingCase cases[] = {
        {nullptr, false, false}, {"0", false, false},  {"1", true, false},
        {"true", true, false},   {"yes", false, true},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        DecorHarness h(WithSetting(c.value));
        ASSERT_TRUE(h.H().LoadScene("First"));
        h.H().RunFrames(20);
        ASSERT_NE(ShowFpsSwitch::Current(), nullptr);
        EXPECT_EQ(ShowFpsSwitch::Current()->Overlay()->Enabled(), c.shown);
        EXPECT_EQ(h.overlay->FindText("fps") != nullptr, c.shown);
        // This counts all warnings in the log, so an unrelated one fails the case too. The
        // unrecognised "yes" must give exactly one and leave the overlay hidden.
        EXPECT_EQ(h.H().Log().CountOf(engine::LogLevel::Warning), c.warned ? 1 : 0);
    }
}

TEST(FrameRateSwitch, ItsKeyTogglesTheOverlayWhichStartsAFreshMeasureWhenShown) {
    DecorHarness h(WithSetting(nullptr));
    ASSERT_TRUE(h.H().LoadScene("First"));
    h.H().Frame(0.02);
    ShowFps* fps = ShowFpsSwitch::Current()->Overlay();
    EXPECT_FALSE(fps->Enabled());
    h.input->KeyDown(engine::KeyCode::F3);
    h.H().Frame(0.02);
    EXPECT_TRUE(fps->Enabled());
    h.input->KeyUp(engine::KeyCode::F3);
    for (int i = 0; i < 30; ++i) {
        h.H().Frame(0.02);
    }
    // The seconds it was hidden do not count as one slow frame.
    EXPECT_EQ(fps->fpsText, "20 ms\n50 fps");
    h.input->KeyDown(engine::KeyCode::F3);
    h.H().Frame(0.02);
    h.input->KeyUp(engine::KeyCode::F3);
    EXPECT_FALSE(fps->Enabled());
    // The label has to be gone in the same frame that hides the overlay.
    EXPECT_EQ(h.overlay->FindText("fps"), nullptr);

    // Hidden for two seconds, then shown again: the measure starts over from that frame.
    h.H().RunSeconds(2.0);
    h.input->KeyDown(engine::KeyCode::F3);
    h.H().Frame(0.02);
    EXPECT_TRUE(fps->Enabled());
    // Without a restart, lastInterval would lie about two seconds back. The frame count may be 0
    // or 1, so the test does not depend on whether the frame that shows the overlay is itself
    // counted.
    EXPECT_NEAR(fps->lastInterval, engine::Time::RealtimeSinceStartup(), 1e-4f);
    EXPECT_LE(fps->frames, 1);
}

TEST(FrameRateSwitch, TheFirstSwitchLivesThroughSceneChangesAndLaterCopiesRemoveThemselves) {
    // With the default options the overlay starts out shown, unlike under WithSetting(nullptr). So
    // below, F5 must leave it on and F3 must turn it off.
    DecorHarness h;
    ASSERT_TRUE(h.H().LoadScene("First"));
    h.H().RunFrames(3);
    ShowFpsSwitch* first = ShowFpsSwitch::Current();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(h.H().LoadScene("Second"));
    h.H().RunFrames(3);
    EXPECT_EQ(ShowFpsSwitch::Current(), first);
    // The counts show that the later copy is gone along with its overlay, not merely passed over
    // by Current().
    EXPECT_EQ(engine::FindObjectsOfType<ShowFpsSwitch>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<ShowFps>().size(), 1u);
    // The copy's key (F5) is not the switch's: only the surviving one listens.
    h.input->KeyDown(engine::KeyCode::F5);
    h.H().Frame();
    EXPECT_TRUE(first->Overlay()->Enabled());
    h.input->KeyDown(engine::KeyCode::F3);
    h.H().Frame();
    EXPECT_FALSE(first->Overlay()->Enabled());
}

}  // namespace
}  // namespace range::testing
