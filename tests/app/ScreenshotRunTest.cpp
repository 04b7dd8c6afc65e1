/*
 * Starts the game's executable without a display and judges the pictures its screenshot options
 * write. Each test hands its options to Shoot, which waits for the run to end and returns the exit
 * code and the printed text, while the pictures are read back from disk with Load and compared
 * with Difference. SceneOf takes the scene from the printed text, so a test can tell where the
 * game stood as well as what it drew. In the replay test the order matters: the first run writes
 * the recording that the second one plays.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Launch.h"
#include "support/TempDir.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// The screenshot option on SDL's offscreen driver (no display needed), at a small size: the
// pictures are compared, not looked at.
const char* const kOffscreen = "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen";

// Launch puts kOffscreen straight after `env`, where the `-u` options must stand to be read as
// options. Saved data go into the subfolder `data`, apart from the pictures and recordings that a
// test puts directly into the same TempDir.
Outcome Shoot(const std::string& args, const TempDir& data) {
    return Launch(args + " --data-dir '" + (data / "data").string() + "'", kOffscreen);
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

Picture Load(const fs::path& file) {
    Picture p;
    int channels = 0;
    // The final 3 asks stb_image for three bytes a pixel whatever the file holds; `channels` only
    // receives the file's own count. A file that cannot be read leaves `rgb` empty, which
    // Difference answers with 255.
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    if (data) {
        p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
        stbi_image_free(data);
    }
    return p;
}

// The mean difference of two pictures of one size per channel, 0 to 255.
double Difference(const Picture& a, const Picture& b) {
    // A missing picture or unequal sizes count as the greatest difference, so a check for likeness
    // fails on them and the division below never meets a zero.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) {
        return 255.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    }
    return sum / static_cast<double>(a.rgb.size());
}

// The scene named on the runner's last line ("..., scene Level, ...").
std::string SceneOf(const std::string& output) {
    const size_t at = output.rfind(", scene ");
    if (at == std::string::npos) {
        return {};
    }
    // ", scene " is eight characters long, so `from` is the first letter of the name. Without a
    // later comma, find gives npos and substr takes the rest of the output.
    const size_t from = at + 8;
    return output.substr(from, output.find(',', from) - from);
}

TEST(ScreenshotRun, WritesEveryNthFrameIntoAFolder) {
    TempDir dir;
    const fs::path folder = dir / "pictures";
    const Outcome run = Shoot(
        "--scene Home --size 320x180 --frames 90 --screenshot-every 30 "
        "--screenshot '" +
            folder.string() + "'",
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator has no fixed order; with zero-padded numbers, sorting by name is sorting
    // by frame.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000030.png", "frame-000060.png",
                                               "frame-000090.png"}));
    for (const std::string& name : names) {
        const Picture p = Load(folder / name);
        EXPECT_EQ(p.width, 320) << name;
        EXPECT_EQ(p.height, 180) << name;
    }
}

// The autoplay player's run pictured at a frame of its play, recorded, and the recording
// pictured again: the same moment, the same picture; without the player the game is still at
// home then.
TEST(ScreenshotRun, PicturesAMomentOfAnAutoplayRunAndOfItsReplay) {
    TempDir dir;
    // Shared by the recorded run and the idle one, so both are pictured at frame 420 with seed 3.
    const std::string at = " --frames 420 --seed 3 ";
    const fs::path played = dir / "played.png";
    const fs::path replayed = dir / "replayed.png";
    const fs::path idle = dir / "idle.png";
    const fs::path recording = dir / "run.jsonl";
    const Outcome play = Shoot("--autoplay --levels 1 --size 480x270" + at + "--record '" +
                                   recording.string() + "' --screenshot '" + played.string() + "'",
                               dir);
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_EQ(SceneOf(play.output), "Level") << play.output;

    TempDir other;
    // Neither size, seed nor frame count is passed here: they have to come from the recording. The
    // separate data folder keeps the first run's saved data out of the replay.
    const Outcome replay = Shoot(
        "--replay '" + recording.string() + "' --screenshot '" + replayed.string() + "'", other);
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(SceneOf(replay.output), "Level") << replay.output;
    const Picture a = Load(played);
    const Picture b = Load(replayed);
    EXPECT_EQ(b.width, 480) << "a replay is pictured at the size it was recorded at";
    EXPECT_EQ(b.height, 270);
    EXPECT_LT(Difference(a, b), 0.5) << "the replay shows the moment the run showed";

    TempDir third;
    const Outcome still =
        Shoot("--size 480x270" + at + "--screenshot '" + idle.string() + "'", third);
    ASSERT_EQ(still.exitCode, 0) << still.output;
    EXPECT_EQ(SceneOf(still.output), "Home") << still.output;
    EXPECT_GT(Difference(a, Load(idle)), 10.0) << "the level in play is not the home screen";
}

// Columns: the options, what the error must say.
struct BadCase {
    // May hold the placeholders FILE, DIR and REPLAY, which the loop below fills in once the
    // temporary paths are known.
    const char* args;
    const char* says;
};

TEST(ScreenshotRun, BadOptionsAreNamed) {
    TempDir dir;
    const fs::path recording = dir / "run.jsonl";
    {
        // The inner block closes the stream, so the recording is completely on disk before the
        // game opens it. Its 640x360 screen is what the 2340x1080 case contradicts.
        std::ofstream out(recording);
        out << R"({"format": 1, "seed": 1, "scene": "Home", "context": {}})"
            << "\n"
            << R"({"t": 0.016, "calls": [], "screen": [640, 360]})"
            << "\n";
    }
    const fs::path file = dir / "file.png";
    std::ofstream(file) << "not a folder";
    const std::string replay = "--replay '" + recording.string() + "'";
    const BadCase cases[] = {
        {"--screenshot-every 10 --frames 20", "--screenshot-every: needs --screenshot FOLDER"},
        {"--screenshot-every 0 --screenshot 'DIR/x'", "--screenshot-every"},
        {"--screenshot-every 5 --frames 5 --screenshot 'FILE'",
         "is not a folder the pictures of --screenshot-every can go in"},
        {"--size 2340x1080 --screenshot 'DIR/x.png' REPLAY", "was made at 640x360"},
    };
    for (const BadCase& c : cases) {
        std::string args = c.args;
        if (const size_t at = args.find("FILE"); at != std::string::npos) {
            args.replace(at, 4, file.string());
        }
        if (const size_t at = args.find("DIR"); at != std::string::npos) {
            args.replace(at, 3, dir.Path().string());
        }
        if (const size_t at = args.find("REPLAY"); at != std::string::npos) {
            args.replace(at, 6, replay);
        }
        SCOPED_TRACE(args);
        const Outcome run = Shoot(args, dir);
        EXPECT_NE(run.exitCode, 0) << run.output;
        // A game that failed to start would also give a non-zero code; only the message shows that
        // the option itself was refused.
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace engine::testing
