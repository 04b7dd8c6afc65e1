#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace range {

struct LaunchOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    std::string scene;  // empty: the first scene of the build list
    uint64_t seed = 1;
    int frames = 600;
    // Window runs and screenshots: window size in points, and where to write the picture.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::filesystem::path screenshot;
    // Frames of a screenshot run (simulated clock, 1/60 s each); the last one is written.
    int screenshotFrames = 10;
    // Above 0: `screenshot` is a folder, and every this many frames a picture goes into it.
    int screenshotEvery = 0;
    // Whether --size was given (a replay is otherwise pictured at the size it was recorded).
    bool sizeGiven = false;
    // Write the session's seed and device input here, frame by frame.
    std::filesystem::path record;
    // Play such a file back instead of reading the devices; its seed and scene are used.
    std::filesystem::path replay;
    // Let the autoplay player play (levels firstLevel..lastLevel; 0: the newest each time).
    bool autoplay = false;
    int firstLevel = 0;
    int lastLevel = 0;
    bool takeContinues = true;
    int missShots = 0;
    bool touchOnly = false;
    // Whether --frames was given (an autoplay run otherwise goes on until it is done).
    bool framesGiven = false;
    // The calendar's start, in ticks of universal time, with the zone at universal time; else
    // the present moment in the system's zone (a replay uses the recording's).
    bool calendarGiven = false;
    int64_t calendarStart = 0;
};

// A digest of what a run did: every log line and the stored settings as they were left. Two
// runs of the same session give the same digest.
class RunDigest {
public:
    void Add(std::string_view bytes);
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 1469598103934665603ull;
};

// Runs the game without a window on the simulated clock and prints a summary. Returns the
// process exit code.
int RunHeadless(const LaunchOptions& options);

// Validates every shipped content file; prints each problem. Returns the process exit code.
int CheckContentFolder(const std::filesystem::path& contentDir);

}  // namespace range
