/*
 * Turns the command line into LaunchOptions and picks one of four runs, tested in this order:
 * content check, screenshot, headless, window. The earlier one wins when several are asked for.
 * Simple values are bound straight into the options, while those that need parsing or a fallback
 * land in local strings and are handled once CLI11 is done. A value refused at that stage prints a
 * line to stderr and returns 2 before a run starts. The windowed run falls back to a headless one
 * when there is no display or no window.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "AutoPlayer.h"
#include "HeadlessRunner.h"
#include "RunSession.h"
#include "WindowRunner.h"

namespace {

// On Linux /proc/self/exe links to the running binary, so the result does not depend on the folder
// the game was started from. If the link cannot be read, the working directory stands in.
std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

// --content-dir, then $SHOOTING_RANGE_CONTENT, then the source tree it was built from, then a
// "content" folder beside the executable.
std::filesystem::path FindContent(const std::string& given) {
    // Returned without a look at the disk, so a mistyped folder is not silently replaced by one of
    // the fallbacks below.
    if (!given.empty()) {
        return given;
    }
    if (const char* env = std::getenv("SHOOTING_RANGE_CONTENT"); env && *env) {
        return env;
    }
    std::error_code ec;
    // SR_CONTENT_DIR is fixed at build time and may not exist on the machine that runs the game;
    // with an error code the test then yields false instead of throwing.
    if (std::filesystem::is_directory(SR_CONTENT_DIR, ec)) {
        return SR_CONTENT_DIR;
    }
    return ExecutableDir() / "content";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Shooting Range: a first-person shooting-range game"};
    bool headless = false;
    bool checkContent = false;
    range::LaunchOptions options;
    std::string contentDir;
    std::string dataDir;
    cli.add_flag("--headless", headless, "Run without a window, on a simulated clock");
    cli.add_option("--frames", options.frames, "Frames to run headless")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", options.scene, "Scene to start in (default: the first)");
    cli.add_option("--seed", options.seed, "Seed of the random numbers");
    cli.add_option("--data-dir", dataDir,
                   "Folder for stored settings (default: $SHOOTING_RANGE_DATA_DIR, else the XDG "
                   "data folder)");
    cli.add_option("--content-dir", contentDir, "Folder of the game's content");
    cli.add_flag("--check-content", checkContent, "Validate all content files and exit");
    std::string screenshot;
    std::string size;
    cli.add_option("--screenshot", screenshot,
                   "Render --frames frames (default 10; with --autoplay or --replay, the whole "
                   "run) on the simulated clock and write the last one to this PNG file");
    cli.add_option("--screenshot-every", options.screenshotEvery,
                   "With --screenshot FOLDER: write every N-th frame into the folder")
        ->check(CLI::PositiveNumber);
    cli.add_option("--size", size, "Window size WxH (default 1280x720)");
    cli.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 toggles)");
    std::string record;
    std::string replay;
    std::string levels;
    std::string continues = "yes";
    cli.add_flag("--autoplay", options.autoplay,
                 "Let the autoplay player play, through the device input as a person would");
    cli.add_option("--levels", levels,
                   "Levels for the autoplay player, e.g. 3-7 (default: the "
                   "newest unlocked, one after another)");
    cli.add_option("--continue", continues, "Whether the autoplay player takes continue offers")
        ->check(CLI::IsMember({"yes", "no"}));
    cli.add_option("--miss", options.missShots,
                   "Let the autoplay player miss its first N shots on purpose")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--touch-only", options.touchOnly,
                 "Let the autoplay player use touches on the screen alone, as on a phone (no "
                 "key, no mouse button)");
    cli.add_option("--record", record, "Write the seed and the device input of every frame here");
    cli.add_option("--replay", replay, "Play a recording back (its seed and scene are used)")
        ->check(CLI::ExistingFile);
    std::string calendar;
    cli.add_option("--calendar", calendar,
                   "Start the calendar at this universal time (YYYY-MM-DDTHH:MM:SSZ) instead of "
                   "now, and keep it in universal time");
    // The macro returns from main by itself after --help or a parse error. The bound variables
    // hold the user's values only from here on.
    CLI11_PARSE(cli, argc, argv);
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // The fourth conversion is there to catch trailing text: "1280x720" fills three fields and
        // passes, "1280x720p" fills four and "1280" only one, so both are refused. The count is
        // tested first, so the later tests see only values that were read.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 ||
            (x != 'x' && x != 'X') || w < 16 || h < 16 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "--size: expected WxH with sides of 16 to 8192, got '%s'\n",
                         size.c_str());
            return 2;
        }
        options.width = w;
        options.height = h;
        options.sizeGiven = true;
    }
    if (options.screenshotEvery > 0 && screenshot.empty()) {
        std::fprintf(stderr, "--screenshot-every: needs --screenshot FOLDER for its pictures\n");
        return 2;
    }

    // Asks the parser rather than the value, so giving --frames with its default number still
    // counts as given.
    options.framesGiven = cli.count("--frames") > 0;
    options.takeContinues = continues == "yes";
    // Without --levels the parser is skipped and both limits keep their defaults.
    if (!levels.empty() && !range::ParseLevelRange(levels, options.firstLevel, options.lastLevel)) {
        std::fprintf(stderr, "--levels: expected N or A-B with 1 <= A <= B, got '%s'\n",
                     levels.c_str());
        return 2;
    }
    if (!calendar.empty()) {
        if (!range::ParseCalendarStart(calendar, options.calendarStart)) {
            std::fprintf(stderr,
                         "--calendar: expected a universal time YYYY-MM-DDTHH:MM:SSZ, got '%s'\n",
                         calendar.c_str());
            return 2;
        }
        options.calendarGiven = true;
    }
    options.record = record;
    options.replay = replay;
    options.contentDir = FindContent(contentDir);
    // The option beats the environment variable. With neither, dataDir stays as LaunchOptions made
    // it.
    if (!dataDir.empty()) {
        options.dataDir = dataDir;
    } else if (const char* env = std::getenv("SHOOTING_RANGE_DATA_DIR"); env && *env) {
        options.dataDir = env;
    }
    if (checkContent) {
        return range::CheckContentFolder(options.contentDir);
    }
    if (!screenshot.empty()) {
        options.screenshot = screenshot;
        // Copied only when given, so that screenshotFrames otherwise keeps its own default and a
        // replay or autoplay can run to its end.
        if (cli.count("--frames") > 0) {
            options.screenshotFrames = options.frames;
        }
        return range::RunScreenshot(options);
    }
    if (headless) {
        return range::RunHeadless(options);
    }
    if (!range::DisplayAvailable()) {
        std::fprintf(stderr, "no display: running headless\n");
        return range::RunHeadless(options);
    }
    const int code = range::RunWindowed(options);
    // Only 3, no window or GL context, leads to the headless run. Other codes, such as 2 for bad
    // settings, are passed on, as running headless would not cure them.
    if (code == 3) {
        std::fprintf(stderr, "no window: running headless\n");
        return range::RunHeadless(options);
    }
    return code;
}
