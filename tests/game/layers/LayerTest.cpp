// The one-way dependency rule, read from the sources: the runtime includes nothing of the game
// or the app, and each game subsystem includes only the subsystems it builds on.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An include of the repository that a file may not have: "<file>: <include>".
std::vector<std::string> Violations(const fs::path& folder,
                                    const std::function<bool(const std::string&)>& allowed) {
    // Matches only quoted includes whose path starts at engine/, game/ or app/, and captures that
    // path as group 1. System headers and other quoted paths are never judged. Because the '#'
    // must come first on the line, an include behind "//" doesn't count.
    static const std::regex include(R"re(^\s*#\s*include\s*"((?:engine|game|app)/[^"]*)")re");
    std::vector<std::string> out;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, include) && !allowed(m[1].str())) {
                out.push_back(fs::relative(file, SR_SOURCE_DIR).string() + ": " + m[1].str());
            }
        }
    }
    return out;
}

std::string Subsystem(const std::string& include) {
    // "game/level/Ui_Man.h" -> "level"
    const size_t from = include.find('/') + 1;
    // For "game/level/Ui_Man.h" from is 5 and the next slash is at 10, so five characters are
    // taken. A header directly under game/ has no second slash and yields its file name, which
    // matches no subsystem and is reported.
    return include.substr(from, include.find('/', from) - from);
}

TEST(Layers, TheRuntimeIncludesNothingOfTheGameOrTheApp) {
    const auto violations =
        Violations(fs::path(SR_SOURCE_DIR) / "engine",
                   [](const std::string& include) { return include.rfind("engine/", 0) == 0; });
    EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
}

// The sets are written out in full and not followed from one to the next: ai names util itself,
// though player already allows it. As ai and menu are absent from each other's sets, neither may
// include the other.
TEST(Layers, EachGameSubsystemIncludesOnlyWhatItBuildsOn) {
    // subsystem, the subsystems below it that it may include
    const std::map<std::string, std::set<std::string>> below = {
        {"util", {}},
        {"input", {"util"}},
        {"level", {"util"}},
        {"weapons", {"level", "input", "util"}},
        {"player", {"weapons", "level", "input", "util"}},
        {"ai", {"player", "weapons", "level", "input", "util"}},
        {"menu", {"player", "weapons", "level", "input", "util"}},
    };
    for (const auto& entry : fs::directory_iterator(fs::path(SR_SOURCE_DIR) / "game")) {
        if (entry.is_directory()) {
            // Makes a new folder under game/ fail until it gets a row, as the loop below visits
            // only the table's subsystems.
            EXPECT_TRUE(below.count(entry.path().filename().string()))
                << entry.path().filename() << " is a subsystem without a place in the order";
        }
    }
    for (const auto& [subsystem, allowed] : below) {
        SCOPED_TRACE(subsystem);
        // A row may stand before its folder exists; iterating a missing folder would throw.
        if (!fs::is_directory(fs::path(SR_SOURCE_DIR) / "game" / subsystem)) {
            continue;
        }
        const auto violations =
            Violations(fs::path(SR_SOURCE_DIR) / "game" / subsystem,
                       [&subsystem, &allowed](const std::string& include) {
                           if (include.rfind("engine/", 0) == 0) {
                               return true;
                           }
                           // Only app/ paths get here, since the pattern in Violations lets
                           // through just three prefixes.
                           if (include.rfind("game/", 0) != 0) {
                               return false;
                           }
                           const std::string other = Subsystem(include);
                           return other == subsystem || allowed.count(other) > 0;
                       });
        EXPECT_TRUE(violations.empty()) << ::testing::PrintToString(violations);
    }
}

}  // namespace
