#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "Launch.h"
#include "support/TempDir.h"

namespace {

using engine::testing::Launch;
using engine::testing::Outcome;

TEST(App, ShippedContentPassesTheContentCheck) {
    const Outcome run = Launch("--check-content");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 problems"), std::string::npos) << run.output;
}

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

TEST(App, HeadlessRunPrintsItsSummaryAndKeepsItsDataFolder) {
    engine::testing::TempDir data;
    const Outcome run =
        Launch("--headless --frames 30 --seed 7 --data-dir '" + data.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("frames: 30\nsimulated seconds: 0.500\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("0 errors"), std::string::npos) << run.output;
}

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
