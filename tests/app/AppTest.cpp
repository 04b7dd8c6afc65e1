/*
 * Runs the game's program through Launch and judges it from outside, by its exit code and the text
 * it printed. The content checks give it whole, broken or incomplete content, and the headless
 * runs give it a frame count and a temporary data folder. Most expectations carry the captured
 * output, so a failure shows what the program said.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "Launch.h"
#include "support/TempDir.h"

namespace {

using engine::testing::Launch;
using engine::testing::Outcome;

TEST(App, ShippedContentPassesTheContentCheck) {
    const Outcome run = Launch("--check-content");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The comma and space before the 0 make it the whole count: "10 problems" does not match.
    EXPECT_NE(run.output.find(", 0 problems"), std::string::npos) << run.output;
}

// Three files break in three ways: a listed scene that does not exist, an undeclared layer and
// text that is not JSON. One run must name them all, so the check cannot stop at the first.
TEST(App, ContentCheckReportsEveryBrokenFile) {
    engine::testing::TempDir content;
    std::filesystem::create_directories(content / "Templates");
    std::ofstream(content / "settings.json")
        << R"({"kind": "Settings", "scenes": ["Scenes/Gone"]})";
    std::ofstream(content / "Templates/A.json")
        << R"({"kind": "Template", "root": {"name": "A", "layer": "Nope"}})";
    std::ofstream(content / "Templates/B.json") << "{ not json";
    const Outcome run = Launch("--check-content --content-dir '" + content.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("A.json: /root/layer: layer 'Nope' is not declared"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("B.json: not valid JSON"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("no content file for 'Scenes/Gone'"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("3 problems"), std::string::npos) << run.output;
}

// The content check knows the game's levels: one without its template fails the check.
TEST(App, ContentCheckFindsALevelWithoutItsTemplate) {
    engine::testing::TempDir copy;
    const std::filesystem::path content = copy / "content";
    // The template is removed from a copy, so the shipped content stays whole for the other tests.
    std::filesystem::copy(SR_SHIPPED_CONTENT_DIR, content,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "Prefabs/Level7.json");
    const Outcome run = Launch("--check-content --content-dir '" + content.string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Scenes/Level.json: level 7 can be reached, but its template "
                              "\"Prefabs/Level7\" cannot be loaded"),
              std::string::npos)
        << run.output;
}

TEST(App, HeadlessRunPrintsItsSummaryAndKeepsItsDataFolder) {
    engine::testing::TempDir data;
    const Outcome run =
        Launch("--headless --frames 30 --seed 7 --data-dir '" + data.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // 30 frames must count as exactly 0.500 seconds, so a headless frame advances the game by 1/60
    // second however long it really takes.
    EXPECT_NE(run.output.find("frames: 30\nsimulated seconds: 0.500\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("0 errors"), std::string::npos) << run.output;
}

// The data folder is read-only, so the store can neither read its file nor move it aside,
// and the summary's digest meets the same directory: the run reports it and ends normally.
// Permissions bind nobody under root, so there the game runs as the unprivileged user.
TEST(App, ADirectoryWhereTheStoredSettingsShouldBeDoesNotEndTheHeadlessRun) {
    std::string prefix;
    if (geteuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv")) {
            GTEST_SKIP() << "running as root without setpriv to drop the privileges";
        }
        prefix = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    engine::testing::TempDir data;
    std::filesystem::create_directory(data / "prefs.json");
    // This comes after prefs.json is made, since an ordinary user can create nothing in the folder
    // afterwards. Mode 0555 still lets user 65534 list and enter it.
    std::filesystem::permissions(data.Path(), std::filesystem::perms(0555));
    const Outcome run =
        Launch("--headless --frames 5 --data-dir '" + data.Path().string() + "'", "", prefix);
    // Write permission returns before the expectations, so the folder's contents can be deleted
    // again even when one of them fails.
    std::filesystem::permissions(data.Path(), std::filesystem::perms(0755));
    EXPECT_TRUE(std::filesystem::is_directory(data / "prefs.json")) << "left as it was";
    EXPECT_EQ(run.exitCode, 1) << "an error was logged, and the process ended by itself\n"
                               << run.output;
    EXPECT_NE(run.output.find("frames: 5\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("prefs.json' could not be read"), std::string::npos) << run.output;
    // Common C++ runtimes print "terminate called" when an exception goes uncaught, so the word
    // must not appear.
    EXPECT_EQ(run.output.find("terminate"), std::string::npos) << run.output;
}

// An unknown scene has its own exit code, 2, and a message; for an unknown option any code but 0
// will do.
TEST(App, UnknownSceneOrOptionFails) {
    engine::testing::TempDir data;
    const Outcome scene =
        Launch("--headless --frames 1 --scene Nowhere --data-dir '" + data.Path().string() + "'");
    EXPECT_EQ(scene.exitCode, 2);
    EXPECT_NE(scene.output.find("Scene 'Nowhere' is not in the build list"), std::string::npos);
    const Outcome option = Launch("--frobnicate");
    EXPECT_NE(option.exitCode, 0);
}

}  // namespace
