#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Launch.h"
#include "support/TempDir.h"

namespace {

using engine::testing::Launch;
using engine::testing::Outcome;

// How many lines of `output` begin with `prefix`.
int LinesStartingWith(const std::string& output, const std::string& prefix) {
    std::istringstream lines(output);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0) {
            ++count;
        }
    }
    return count;
}

// The number before " errors" on the summary's "log:" line, or -1.
int SummaryErrors(const std::string& output) {
    const size_t line = output.find("log: ");
    const size_t end = output.find(" errors", line);
    if (line == std::string::npos || end == std::string::npos) {
        return -1;
    }
    const size_t start = output.rfind(' ', end - 1) + 1;
    return std::atoi(output.substr(start, end - start).c_str());
}

TEST(ExitSummary, CountsEveryErrorItPrintedTheSaveAtShutdownIncluded) {
    // A regular file where the data folder should be: every save fails, the last one too.
    engine::testing::TempDir dir;
    std::ofstream(dir / "blocker") << "not a folder";
    const std::string data = (dir / "blocker" / "data").string();
    const Outcome run = Launch("--headless --frames 30 --data-dir '" + data + "'");
    const int printed = LinesStartingWith(run.output, "[error] ");
    ASSERT_GT(printed, 0) << run.output;
    EXPECT_EQ(SummaryErrors(run.output), printed) << run.output;
    EXPECT_EQ(run.exitCode, 1) << run.output;
}

}  // namespace
