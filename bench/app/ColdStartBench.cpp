// Cold start: the game's process launched from nothing until its first frame is done, timed on
// the wall clock, each run with a new data folder so that nothing the game stores is reused.
//   - ColdStart/windowed: the first frame rendered with GL (offscreen, 1280x720) and written
//     out as a PNG; on a machine without a GPU this is Mesa's software renderer compiling its
//     shaders;
//   - ColdStart/headless: the same start-up and first frame with the null renderer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool RunGameOnce(const fs::path& folder, bool windowed) {
    const std::string exe = SR_GAME_EXE;
    const std::string shot = (folder / "first-frame.png").string();
    const std::string data = (folder / "data").string();
    std::vector<std::string> args = {exe, "--frames", "1", "--data-dir", data};
    if (windowed) {
        args.insert(args.end(), {"--screenshot", shot, "--size", "1280x720"});
    } else {
        args.push_back("--headless");
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && (!windowed || fs::exists(shot));
}

void ColdStart(benchmark::State& state) {
    // No display needed, and no sound card: the offscreen video driver and the null audio output.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    const fs::path root = fs::temp_directory_path() / "sr-bench-cold-start";
    int run = 0;
    for (auto _ : state) {
        const fs::path folder = root / std::to_string(run++);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunGameOnce(folder, state.range(0) == 1);
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("the game did not render its first frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    fs::remove_all(root);
}
BENCHMARK(ColdStart)
    ->ArgName("windowed")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
