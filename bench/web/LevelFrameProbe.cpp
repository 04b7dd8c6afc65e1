// The level scene frame with the first-person player (bench/support/PlayerLevel.h), timed the
// same way in the desktop build and in the browser build, so the two can be set side by side in
// one run (bench/web/run.mjs). Prints one JSON line:
//   {"probe": "level-frame", "build": "web", "level": 1, "rounds": 7, "framesPerRound": 300,
//    "frameMicroseconds": 61.2, "logicMicroseconds": 48.0}
// with the medians over the rounds of the whole frame (the null renderer) and of its game logic,
// after a warm-up of many frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/PlayerLevel.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
#ifdef __EMSCRIPTEN__
    const char* build = "web";
    const std::filesystem::path content = "/content";
    const std::filesystem::path data = "/bench-data";
#else
    const char* build = "native";
    const std::filesystem::path content = SR_BENCH_CONTENT_DIR;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / "sr-bench-level-frame-probe";
#endif
    constexpr int kLevel = 1;
    constexpr int kRounds = 7;
    constexpr int kFramesPerRound = 300;
    constexpr int kWarmUpFrames = 20000;
    bench::PlayerLevel level(kLevel, true, content, data);
    // Many frames first: a browser runs new WebAssembly on a quick first compile and swaps in
    // optimised code for what runs often, and a game is played for minutes. A fixed count, so
    // both builds measure the same moment of the same game.
    int i = 0;
    for (int warm = 0; warm < kWarmUpFrames; ++warm) {
        level.LookFrame(++i);
    }
    std::vector<double> frame, logic;
    for (int round = 0; round < kRounds; ++round) {
        double logicSeconds = 0.0;
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFramesPerRound; ++f) {
            level.LookFrame(++i);
            logicSeconds += level.logic.seconds;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frame.push_back(seconds * 1e6 / kFramesPerRound);
        logic.push_back(logicSeconds * 1e6 / kFramesPerRound);
    }
    std::string each;
    for (double f : frame) {
        char text[32];
        std::snprintf(text, sizeof(text), "%s%.1f", each.empty() ? "" : ", ", f);
        each += text;
    }
    std::printf(
        "{\"probe\": \"level-frame\", \"build\": \"%s\", \"level\": %d, \"rounds\": %d, "
        "\"framesPerRound\": %d, \"frameMicroseconds\": %.1f, \"logicMicroseconds\": %.1f, "
        "\"eachRound\": [%s]}\n",
        build, kLevel, kRounds, kFramesPerRound, Median(frame), Median(logic), each.c_str());
    std::fflush(stdout);
    return 0;
}
