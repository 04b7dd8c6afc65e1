/*
 * Checks how points in time are held as ticks, packed with their kind into one signed 64-bit
 * number, written as text and read back. Tests that depend on a zone or the current time first
 * build a SceneHarness from CalendarOptions, which installs a calendar starting at 2024-05-01
 * 10:00:00 UTC with the given offset. Values go out through ToBinaryText and come back through
 * ParseBinaryText, which returns false with a reason when the text is refused.
 */
#include "engine/services/DateTime.h"

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"

namespace engine::testing {
namespace {

TEST(DateTimeTest, TicksCountFromTheFirstDayOfYearOne) {
    // year, month, day, hour, minute, second, ticks
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t ticks;
    };
    // A tick is 100 ns, so a second has 10000000 of them: the last row is the start of the final
    // second, 9999999 ticks before the maximum.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, DateTime::kUnixEpochTicks},
        {2000, 2, 29, 0, 0, 1, 630873792010000000},
        {2024, 1, 1, 0, 0, 0, 638396640000000000},
        {9999, 12, 31, 23, 59, 59, DateTime::kMaxTicks - 9999999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTime::FromUtc(c.y, c.mo, c.d, c.h, c.mi, c.s).UtcTicks(), c.ticks)
            << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST(DateTimeTest, ALocalTimeIsStoredAsUniversalTicksUnderTheLocalFlag) {
    // offset of the zone in seconds, stored text of 2024-01-01 00:00 UTC taken as local time
    const int64_t offsets[] = {0, -8 * 3600, 5 * 3600 + 1800, 14 * 3600};
    for (int64_t offset : offsets) {
        SCOPED_TRACE(offset);
        SceneHarness h(CalendarOptions(offset));
        const DateTime local = DateTime::FromUtcTicks(638396640000000000, DateTimeKind::Local);
        // The top bits 10 set the sign bit, so the number is the ticks minus 2^63:
        // 638396640000000000 - 9223372036854775808 = -8584975396854775808.
        const int64_t binary = local.ToBinary();
        // The cast makes the shift fill with zeros; shifting the negative signed value would copy
        // the sign bit down.
        EXPECT_EQ(static_cast<uint64_t>(binary) >> 62, 0b10u) << "kind bits 1 and 0";
        EXPECT_EQ(binary & 0x3FFF'FFFF'FFFF'FFFFLL, 638396640000000000) << "universal ticks";
        EXPECT_EQ(local.ToBinaryText(), "-8584975396854775808") << "the same in every zone";
    }
}

TEST(DateTimeTest, StoredTextReadsBackAsTheSameInstantShownInLocalTime) {
    std::string text;
    {
        SceneHarness tokyo(CalendarOptions(9 * 3600));
        tokyo.RunSeconds(1.5);
        const DateTime now = DateTime::Now();
        EXPECT_EQ(now.ToString(), "2024-05-01 19:00:01");
        text = now.ToBinaryText();
        EXPECT_EQ(text.front(), '-');
    }
    // The first harness is gone by now, so 10:00:01 UTC is shown one hour east, not nine.
    SceneHarness lisbon(CalendarOptions(1 * 3600));
    DateTime back;
    std::string error;
    ASSERT_TRUE(DateTime::ParseBinaryText(text, back, error)) << error;
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.ToIsoUtc(), "2024-05-01T10:00:01Z");
    EXPECT_EQ(back.ToString(), "2024-05-01 11:00:01") << "shown in the reader's zone";
}

TEST(DateTimeTest, UniversalAndUnspecifiedValuesReadBackToo) {
    SceneHarness h(CalendarOptions(2 * 3600));
    const int64_t ticks = DateTime::FromUtc(2030, 6, 15, 12).UtcTicks();
    DateTime out;
    std::string error;
    ASSERT_TRUE(DateTime::FromBinary(ticks | (1LL << 62), out, error)) << error;
    EXPECT_EQ(out.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(out.UtcTicks(), ticks);
    // Unspecified: wall-clock ticks, taken as local (two hours east) time.
    ASSERT_TRUE(DateTime::FromBinary(ticks, out, error)) << error;
    // 12:00 on a wall clock two hours east is 10:00 universal time, 72000000000 ticks less.
    EXPECT_EQ(out.UtcTicks(), ticks - 2 * 3600 * TimeSpan::kTicksPerSecond);
}

TEST(DateTimeTest, DamagedTextIsRefusedWithAReason) {
    SceneHarness h(CalendarOptions(0));
    // stored text, fragment of the reason
    const std::pair<const char*, const char*> cases[] = {
        {"", "not a whole number"},
        {"soon", "not a whole number"},
        {"-8584975396854775808 ", "not a whole number"},
        {"+8584975396854775808", "not a whole number"},
        {"-99999999999999999999", "does not fit in 64 bits"},
        {"4611686018427387903", "more ticks than the year 9999"},
        {"9223372036854775807", "more ticks than the year 9999"},
    };
    // The last two numbers are 2^62 - 1 and 2^63 - 1: their kind bits are 00 and 01, and their
    // tick bits are all ones.
    for (const auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        DateTime out;
        std::string error;
        EXPECT_FALSE(DateTime::ParseBinaryText(text, out, error));
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

TEST(DateTimeTest, TheSimulatedCalendarMovesWithTheRuntimeClock) {
    SceneHarness h(CalendarOptions(0));
    const DateTime start = DateTime::Now();
    h.RunSeconds(30.0);
    EXPECT_NEAR((DateTime::Now() - start).TotalSeconds(), 30.0, 1e-6);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    // The start was read before the 30 seconds ran, so 10:00:00 plus 1:02:03 gives 11:02:03.
    EXPECT_EQ(start.Add(TimeSpan::FromHoursMinutesSeconds(1, 2, 3)).ToIsoUtc(),
              "2024-05-01T11:02:03Z");
}

}  // namespace
}  // namespace engine::testing
