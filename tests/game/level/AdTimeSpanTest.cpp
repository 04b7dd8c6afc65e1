/*
 * Checks the gate that decides whether an advertisement may be shown, by moving a simulated
 * calendar and reading back what the gate stored. Restarting the interval writes the current time
 * plus the interval's length under one preference key, and later questions are answered from that
 * stored text, so the key carries the gate across scenes and restarts. The fixture holds one
 * loaded level scene; tests that need two runs or a calendar of their own build their harness
 * themselves.
 */
#include "game/level/AdTimeSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "LevelTestSupport.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"

namespace range::testing {
namespace {

using engine::DateTime;

class AdTimeSpanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStatics();
        h = std::make_unique<engine::testing::SceneHarness>(LevelOptions());
        ASSERT_TRUE(h->LoadScene("Level"));
        // This frame puts the calendar at 10:00:00.1 UTC, the instant from which the expected
        // times in the tests are counted.
        h->Frame();
        gate = AdTimeSpan::Instance();
        ASSERT_NE(gate, nullptr);
    }
    // Reads the preferences file itself instead of asking Prefs, so a match proves that the value
    // was flushed. A missing file gives an empty string.
    std::string StoredOnDisk() const {
        std::ifstream in(h->DataDir() / "prefs.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<engine::testing::SceneHarness> h;
    // Belongs to the scene inside h, so it is valid only while that harness lives.
    AdTimeSpan* gate = nullptr;
};

TEST_F(AdTimeSpanTest, AFreshInstallationMayShowAnAdvertisementAtOnce) {
    // The fallback tells a missing key from one that holds an empty text.
    EXPECT_EQ(engine::Prefs::GetString(AdTimeSpan::NextSpinRewardTime, "absent"), "absent");
    EXPECT_TRUE(gate->CanShowAdNow());
    // Exact equality works because the simulated calendar stands still between frames.
    EXPECT_EQ(gate->NextRewardTime(), DateTime::Now());
    EXPECT_EQ(gate->TimeUntilReward().ticks, 0);
}

TEST_F(AdTimeSpanTest, TheNextTimeIsWrittenAsLocalBinaryTextAndFlushedAtOnce) {
    gate->ResetNextReward();
    const std::string text = engine::Prefs::GetString(AdTimeSpan::NextSpinRewardTime);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '-') << "the local flag sets the sign bit";
    const int64_t value = std::stoll(text);
    // The top two bits hold the kind and the lower 62 the ticks. The cast matters: shifting the
    // negative signed value would drag the sign bit down and give -2 instead of binary 10.
    EXPECT_EQ(static_cast<uint64_t>(value) >> 62, 0b10u);
    EXPECT_EQ(value & 0x3FFF'FFFF'FFFF'FFFFLL, DateTime::FromUtc(2024, 5, 1, 10, 0, 30).UtcTicks() +
                                                   engine::TimeSpan::FromSeconds(0.1).ticks)
        << "universal ticks of now (one 0.1 s frame after 10:00 UTC) plus 30 s";
    EXPECT_NE(StoredOnDisk().find(text), std::string::npos) << "on disk without waiting";

    DateTime back;
    std::string error;
    ASSERT_TRUE(DateTime::ParseBinaryText(text, back, error)) << error;
    EXPECT_EQ(back, gate->NextRewardTime());
    EXPECT_EQ(back.ToString(), "2024-05-01 12:00:30") << "shown in local time, two hours east";
    EXPECT_EQ(back.Kind(), engine::DateTimeKind::Local);
}

TEST_F(AdTimeSpanTest, ARestartedIntervalHoldsForItsLength) {
    // hours, minutes, seconds of the interval; seconds it holds
    const std::tuple<int, int, int, double> cases[] = {
        {0, 0, 30, 30.0},
        {0, 2, 0, 120.0},
        {1, 0, 5, 3605.0},
    };
    for (const auto& [hours, minutes, seconds, holds] : cases) {
        SCOPED_TRACE(holds);
        gate->IntervalHours = hours;
        gate->IntervalMinutes = minutes;
        gate->IntervalSeconds = seconds;
        gate->claimAd();
        EXPECT_FALSE(gate->CanShowAdNow());
        EXPECT_NEAR(gate->TimeUntilReward().TotalSeconds(), holds, 1e-6);
        // One frame short of the interval: 30 s is 300 frames of 0.1 s, so the gate still holds
        // after 299. The 300th brings the calendar to the stored time, which already counts as
        // allowed.
        h->RunFrames(static_cast<int>(std::lround(holds * 10)) - 1);
        EXPECT_FALSE(gate->CanShowAdNow());
        h->Frame();
        EXPECT_TRUE(gate->CanShowAdNow());
    }
}

TEST(AdTimeSpanRestartTest, TheGateHoldsAcrossARestartOfTheGame) {
    ResetStatics();
    engine::testing::TempDir data;
    engine::testing::HarnessOptions o = LevelOptions();
    // Both runs use this folder, and the block below ends the first harness before the second one
    // opens it.
    o.dataDir = data.Path();
    {
        engine::testing::SceneHarness first(o);
        ASSERT_TRUE(first.LoadScene("Level"));
        first.Frame();
        AdTimeSpan::Instance()->ResetNextReward();
    }
    engine::testing::SceneHarness second(o);  // the calendar starts at the same instant again
    ASSERT_TRUE(second.LoadScene("Home"));
    second.Frame();
    EXPECT_FALSE(AdTimeSpan::Instance()->CanShowAdNow());
    // The first run stored 10:00:30.1 and the second stands at 10:00:00.1 after its first frame,
    // so 30 s more just reaches the stored time.
    second.RunSeconds(30.0);
    EXPECT_TRUE(AdTimeSpan::Instance()->CanShowAdNow());
}

TEST_F(AdTimeSpanTest, DamagedStoredTextAllowsTheAdvertisementAndSaysWhy) {
    // No number at all, a number followed by more text, and a number below the range of int64_t.
    const char* damaged[] = {"tomorrow", "12 34", "-99999999999999999999999"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Cleared so that the warning found below belongs to this text and not to the one before.
        h->Log().Clear();
        engine::Prefs::SetString(AdTimeSpan::NextSpinRewardTime, text);
        EXPECT_TRUE(gate->CanShowAdNow());
        EXPECT_TRUE(h->Log().Contains(engine::LogLevel::Warning, "\"Ad_TimeSpan_TIME\""));
        gate->ResetNextReward();
        EXPECT_FALSE(gate->CanShowAdNow()) << "the next close writes a good value";
    }
}

// A calendar that moves on with every reading, as the system clock does between two calls.
class TickingCalendar final : public engine::CalendarClock {
public:
    int64_t UtcTicksNow() const override { return m_ticks += 10; }
    std::optional<int64_t> LocalOffsetSeconds() const override { return 0; }

private:
    mutable int64_t m_ticks = DateTime::FromUtc(2024, 5, 1, 10).UtcTicks();
};

TEST(AdTimeSpanClockTest, NothingStoredAllowsTheAdvertisementOnAMovingClock) {
    ResetStatics();
    engine::testing::HarnessOptions o = LevelOptions();
    // Replaces the setup made by LevelOptions, so its simulated calendar is not added. Passing
    // this function to LevelOptions instead would register both calendars.
    o.setup = [](engine::Runtime& rt) {
        rt.AddModule(std::make_unique<TickingCalendar>());
    };
    engine::testing::SceneHarness h(o);
    ASSERT_TRUE(h.LoadScene("Level"));
    h.Frame();
    AdTimeSpan* gate = AdTimeSpan::Instance();
    ASSERT_NE(gate, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(gate->CanShowAdNow());
        // Must be exactly zero: subtracting two separate readings of this calendar would leave at
        // least 10 ticks.
        EXPECT_EQ(gate->TimeUntilReward().ticks, 0);
    }
}

TEST_F(AdTimeSpanTest, ASecondGateRemovesItsObject) {
    engine::GameObject* other = engine::GameObject::Create("Second gate");
    other->AddComponent<AdTimeSpan>();
    // Adding the component already marks its object for removal; the object itself goes during the
    // frame below.
    EXPECT_TRUE(other->IsDestroyPending());
    EXPECT_EQ(AdTimeSpan::Instance(), gate);
    h->Frame();
    EXPECT_EQ(engine::FindObjectsOfType<AdTimeSpan>().size(), 1u);
}

}  // namespace
}  // namespace range::testing
