#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Launch.h"
#include "engine/device/InputRecording.h"
#include "support/TempDir.h"

namespace engine::testing {
namespace {

struct Line {
    int level = 0;
    std::string result;
    int bullets = 0;
    int targets = 0;
    int continues = 0;
    int misses = 0;
};

// The autoplay player's one line per level.
std::vector<Line> Levels(const std::string& output) {
    std::vector<Line> out;
    const std::regex line(
        R"re(\{"level": (\d+), "result": "(\w+)", "bullets": (\d+), "targets": (\d+), "seconds": [\d.]+, "continues": (\d+), "misses": (\d+)\})re");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it) {
        out.push_back({std::stoi((*it)[1]), (*it)[2], std::stoi((*it)[3]), std::stoi((*it)[4]),
                       std::stoi((*it)[5]), std::stoi((*it)[6])});
    }
    return out;
}

std::string State(const std::string& output) {
    const size_t at = output.find("state: ");
    return at == std::string::npos ? std::string() : output.substr(at + 7, 16);
}

// Bullets, targets and seconds of each level.
constexpr int kBudget[16][2] = {{0, 0}, {5, 3},  {6, 4}, {4, 2}, {10, 7}, {9, 7}, {5, 3},  {30, 24},
                                {6, 4}, {12, 8}, {7, 5}, {7, 5}, {6, 4},  {9, 7}, {10, 8}, {7, 5}};

// A run that played all fifteen levels to completion within their budgets, without a continue.
std::vector<Line> ExpectEveryLevelCompleteWithinBudget(const Outcome& run) {
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(
        run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    const std::vector<Line> levels = Levels(run.output);
    EXPECT_EQ(levels.size(), 15u) << run.output.substr(0, 4000);
    for (size_t i = 0; i < levels.size() && i < 15; ++i) {
        const Line& l = levels[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(l.level, static_cast<int>(i) + 1);
        EXPECT_EQ(l.result, "complete");
        EXPECT_EQ(l.targets, kBudget[i + 1][1]);
        EXPECT_LE(l.bullets, kBudget[i + 1][0]);
        EXPECT_EQ(l.continues, 0);
    }
    return levels;
}

TEST(Autoplay, CompletesEveryLevelWithinItsBudget) {
    TempDir data;
    const Outcome run = Launch("--headless --autoplay --levels 1-15 --seed 1 --data-dir '" +
                               data.Path().string() + "'");
    for (const Line& l : ExpectEveryLevelCompleteWithinBudget(run)) {
        EXPECT_EQ(l.misses, l.bullets - l.targets) << "level " << l.level;
    }
    EXPECT_NE(run.output.find(" 0 errors"), std::string::npos);
}

// A player who gave reload another key: the autoplay player, playing with keys as that player
// would, reloads with it.
TEST(Autoplay, ReloadsWithTheKeyOfTheSavedControls) {
    TempDir data;
    std::ifstream shipped(std::filesystem::path(SR_SHIPPED_CONTENT_DIR) / "Input/Default.xml");
    std::stringstream text;
    text << shipped.rdbuf();
    std::string mapping = text.str();
    const std::string reload =
        "<AxisConfiguration name=\"Reload\">\n      <description />\n"
        "      <positive>R</positive>";
    const size_t at = mapping.find(reload);
    ASSERT_NE(at, std::string::npos) << "the keyboard's reload record";
    mapping.replace(at + reload.size() - 12, 1, "T");
    std::ofstream(data.Path() / "input_config.xml") << mapping;
    const Outcome run = Launch("--headless --autoplay --levels 1-15 --seed 1 --data-dir '" +
                               data.Path().string() + "'");
    ExpectEveryLevelCompleteWithinBudget(run);
}

// A level the content cannot build shows its error window instead of the briefing's play: the
// player says so and goes on to the next level, rather than waiting out the run's time limit.
TEST(Autoplay, ReportsALevelThatCannotBeLoadedAndGoesOn) {
    TempDir data;
    TempDir copy;
    const std::filesystem::path content = copy.Path() / "content";
    std::filesystem::copy(SR_SHIPPED_CONTENT_DIR, content,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "Prefabs/Level2.json");
    const Outcome run = Launch("--headless --autoplay --levels 1-3 --seed 1 --content-dir '" +
                               content.string() + "' --data-dir '" + data.Path().string() + "'");
    const std::vector<Line> levels = Levels(run.output);
    ASSERT_EQ(levels.size(), 3u) << run.output.substr(0, 4000);
    EXPECT_EQ(levels[0].result, "complete");
    EXPECT_EQ(levels[1].level, 2);
    EXPECT_EQ(levels[1].result, "unplayable");
    EXPECT_EQ(levels[2].level, 3);
    EXPECT_EQ(levels[2].result, "locked") << "level 2 was never won";
    EXPECT_EQ(run.output.find("simulated seconds: 3600"), std::string::npos);
    EXPECT_NE(run.exitCode, 0) << "the missing template is an error";
}

TEST(Autoplay, CompletesEveryLevelByTouchAlone) {
    // As on a phone: the on-screen buttons and the look drag, nothing else. There is no
    // on-screen reload control, so the fire press on an empty magazine reloads; level 7's 24
    // targets empty the pistol's magazine of twelve.
    TempDir dir;
    const std::string file = (dir / "touch.jsonl").string();
    const Outcome run =
        Launch("--headless --autoplay --touch-only --levels 1-15 --seed 1 --record '" + file +
               "' --data-dir '" + (dir / "data").string() + "'");
    const std::vector<Line> levels = ExpectEveryLevelCompleteWithinBudget(run);
    ASSERT_EQ(levels.size(), 15u);
    EXPECT_GT(levels[6].bullets, 12);

    Recording recording;
    std::string error;
    ASSERT_TRUE(Recording::Read(file, recording, error)) << error;
    int touches = 0;
    for (const RecordedFrame& frame : recording.frames) {
        for (const InputCall& call : frame.calls) {
            switch (call.kind) {
                case InputCall::Kind::TouchBegan:
                case InputCall::Kind::TouchMoved:
                case InputCall::Kind::TouchEnded:
                case InputCall::Kind::TouchCanceled:
                    ++touches;
                    break;
                default:
                    ADD_FAILURE() << "not a touch: " << InputCall::KindName(call.kind);
            }
        }
    }
    EXPECT_GT(touches, 0);
}

TEST(Autoplay, TakesOrDeclinesTheContinueOffer) {
    // Missing its first five shots empties level 1's magazine of five before three hits.
    // Columns: --continue, result, continues at least.
    const std::tuple<const char*, const char*, int> cases[] = {{"yes", "complete", 1},
                                                               {"no", "failed", 0}};
    for (const auto& [take, result, continues] : cases) {
        SCOPED_TRACE(take);
        TempDir data;
        const Outcome run =
            Launch(std::string("--headless --autoplay --levels 1 --miss 5 --continue ") + take +
                   " --seed 1 --data-dir '" + data.Path().string() + "'");
        const std::vector<Line> levels = Levels(run.output);
        ASSERT_EQ(levels.size(), 1u) << run.output.substr(0, 3000);
        EXPECT_EQ(levels[0].result, result);
        EXPECT_GE(levels[0].continues, continues);
        if (std::string(take) == "no") {
            EXPECT_EQ(levels[0].continues, 0);
        }
    }
}

// Targets counted before the shot numbered `shot` (from 1) fired, from the log: each shot writes
// "fire", and each target it counts a line after it, "coll" for a plate, the material's name
// for a bottle.
int TargetsBeforeShot(const std::string& output, int shot) {
    std::istringstream in(output);
    std::string line;
    int shots = 0;
    int targets = 0;
    while (std::getline(in, line)) {
        if (line == "[info] fire" && ++shots == shot) {
            break;
        }
        const std::string instance = " (Instance)";
        if (line == "[info] coll" ||
            (line.size() > instance.size() &&
             line.compare(line.size() - instance.size(), instance.size(), instance) == 0)) {
            ++targets;
        }
    }
    return targets;
}

// A data folder in which every level is open: the autoplay player has played them all.
void UnlockEveryLevel(const TempDir& data) {
    const Outcome run = Launch("--headless --autoplay --levels 1-15 --seed 1 --data-dir '" +
                               data.Path().string() + "'");
    ASSERT_EQ(Levels(run.output).size(), 15u) << run.output.substr(0, 3000);
}

void CopyFolder(const TempDir& from, const TempDir& to) {
    std::filesystem::copy(from.Path(), to.Path(), std::filesystem::copy_options::recursive);
}

TEST(Autoplay, DeliberateMissesFireAndHitNothingUntilTheBudgetRunsOut) {
    // On every level one miss more than the budget spares: the bullets run out with one target
    // standing, so the continue offer comes. Declined, the level fails with every bullet
    // spent; taken, the two bullets it gives finish the level. Every shot that was not a
    // deliberate miss hit a target. The offer is taken by touch alone, where a magazine
    // emptied by the whole budget is reloaded by the fire press.
    TempDir unlocked;
    UnlockEveryLevel(unlocked);
    for (int level = 1; level <= 15; ++level) {
        const int budget = kBudget[level][0];
        const int targets = kBudget[level][1];
        const int misses = budget - targets + 1;
        for (const bool take : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (take ? ", continue" : ", decline"));
            TempDir data;
            CopyFolder(unlocked, data);
            const Outcome run = Launch("--headless --autoplay --levels " + std::to_string(level) +
                                       " --miss " + std::to_string(misses) + " --continue " +
                                       (take ? "yes --touch-only" : "no") +
                                       " --seed 1 --data-dir '" + data.Path().string() + "'");
            const std::vector<Line> lines = Levels(run.output);
            ASSERT_EQ(lines.size(), 1u) << run.output.substr(0, 3000);
            const Line& l = lines[0];
            EXPECT_EQ(l.misses, misses);
            EXPECT_EQ(l.bullets - l.targets, misses) << "shots that hit nothing";
            EXPECT_EQ(TargetsBeforeShot(run.output, misses + 1), 0)
                << "the deliberate misses come first and hit no target, nor a neighbour";
            if (take) {
                EXPECT_EQ(l.result, "complete");
                EXPECT_GE(l.continues, 1);
                EXPECT_EQ(l.targets, targets);
            } else {
                EXPECT_EQ(l.result, "failed");
                EXPECT_EQ(l.continues, 0);
                EXPECT_EQ(l.bullets, budget);
                EXPECT_EQ(l.targets, targets - 1);
            }
        }
    }
}

TEST(Autoplay, ARecordedRunReplaysToTheSameState) {
    TempDir dir;
    const std::string file = (dir / "run.jsonl").string();
    const Outcome recorded = Launch("--headless --autoplay --levels 1-3 --seed 5 --record '" +
                                    file + "' --data-dir '" + (dir / "a").string() + "'");
    ASSERT_EQ(Levels(recorded.output).size(), 3u) << recorded.output.substr(0, 3000);
    const std::string state = State(recorded.output);
    ASSERT_EQ(state.size(), 16u);
    const Outcome replayed =
        Launch("--headless --replay '" + file + "' --data-dir '" + (dir / "b").string() + "'");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output.substr(0, 3000);
    EXPECT_EQ(State(replayed.output), state) << "the same log and the same stored settings";
    // Another seed is another game.
    const Outcome other = Launch("--headless --autoplay --levels 1-3 --seed 6 --data-dir '" +
                                 (dir / "c").string() + "'");
    EXPECT_NE(State(other.output), state);
}

}  // namespace
}  // namespace engine::testing
