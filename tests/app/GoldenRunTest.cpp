#include <gtest/gtest.h>

#include <string>

#include "Launch.h"
#include "support/TempDir.h"

namespace engine::testing {
namespace {

// A fixed run: the autoplay player over levels 1 to 3 with seed 1, the calendar pinned so that
// the stored advertisement time is the same on every day.
constexpr const char* kGoldenRun =
    "--headless --autoplay --levels 1-3 --seed 1 --calendar 2026-01-01T00:00:00Z";
// The digest of its log and stored settings. A change that alters what the game does changes
// it; when that is intended, re-pin it with `scripts/pin-golden` and say why in the commit.
constexpr const char* kGoldenState = "646efa07e291748a";

std::string State(const std::string& output) {
    const size_t at = output.find("state: ");
    return at == std::string::npos ? std::string() : output.substr(at + 7, 16);
}

TEST(GoldenRun, AFixedAutoplayRunEndsInThePinnedState) {
    TempDir data;
    const Outcome run =
        Launch(std::string(kGoldenRun) + " --data-dir '" + data.Path().string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 3000);
    EXPECT_EQ(State(run.output), kGoldenState)
        << "the golden run ends in another state. If the change of behaviour is intended, run "
           "`scripts/pin-golden` and say why in the commit";
}

TEST(GoldenRun, ThePinnedCalendarAloneDecidesTheStoredTime) {
    // The same run started on the same calendar ends in the same state whatever the machine's
    // own date; started a day later it stores another advertisement time.
    TempDir data;
    const auto stateOn = [&data](const std::string& calendar, const std::string& folder) {
        return State(Launch("--headless --autoplay --levels 1 --seed 1 --calendar " + calendar +
                            " --data-dir '" + (data / folder).string() + "'")
                         .output);
    };
    const std::string first = stateOn("2026-01-01T00:00:00Z", "a");
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(stateOn("2026-01-01T00:00:00Z", "b"), first);
    EXPECT_NE(stateOn("2026-01-02T00:00:00Z", "c"), first);
}

TEST(GoldenRun, ACalendarThatIsNoUniversalTimeIsRefused) {
    // value given to --calendar
    for (const char* bad :
         {"2026-01-01", "2026-01-01T00:00:00", "2026-13-01T00:00:00Z", "2026-02-29T00:00:00Z",
          "2026-01-01T24:00:00Z", "2026-1-01T00:00:00Z", "tomorrow"}) {
        SCOPED_TRACE(bad);
        const Outcome run = Launch(std::string("--headless --frames 1 --calendar '") + bad + "'");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("--calendar: expected a universal time YYYY-MM-DDTHH:MM:SSZ, "
                                  "got '" +
                                  std::string(bad) + "'"),
                  std::string::npos)
            << run.output;
    }
}

}  // namespace
}  // namespace engine::testing
