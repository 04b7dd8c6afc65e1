#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace range {

struct LaunchOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    std::string scene;  // empty: the first scene of the build list
    uint64_t seed = 1;
    int frames = 600;
};

// Runs the game without a window on the simulated clock and prints a summary. Returns the
// process exit code.
int RunHeadless(const LaunchOptions& options);

// Validates every shipped content file; prints each problem. Returns the process exit code.
int CheckContentFolder(const std::filesystem::path& contentDir);

}  // namespace range
