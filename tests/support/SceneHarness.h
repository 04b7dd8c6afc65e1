#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/LogSinks.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "support/TempDir.h"

namespace engine::testing {

struct HarnessOptions {
    // Content of the tests themselves by default; SR_SHIPPED_CONTENT_DIR for the game's.
    std::filesystem::path contentDir = SR_TEST_CONTENT_DIR;
    bool loadSettings = true;
    // Used as they are when loadSettings is false.
    ProjectSettings settings;
    uint64_t seed = 1;
    // Length of one frame of RunFrames.
    double frameSeconds = 1.0 / 60.0;
    // Keep a data folder from an earlier harness (a "restart"); otherwise a fresh one.
    std::filesystem::path dataDir;
    bool consoleLog = false;
    // Runs once the runtime exists (with its built-in meshes and the null renderer): add the
    // modules a test needs.
    std::function<void(Runtime&)> setup;
};

// A runtime on the simulated clock with a temporary data folder, the null renderer and a
// captured log: start it on a scene or template, run frames or seconds, read the log.
class SceneHarness {
public:
    explicit SceneHarness(HarnessOptions options = {});
    ~SceneHarness();

    Runtime& Rt() { return *m_runtime; }
    World& GetWorld() { return m_runtime->GetWorld(); }
    CaptureLogSink& Log() { return m_log; }
    SimulatedClock& Clock() { return *m_clock; }
    const std::filesystem::path& DataDir() const { return m_dataDir; }

    // Loads a scene of the build list at once. False when it failed (see the log).
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // An instance of a template at the origin; null when it failed.
    GameObject* Spawn(std::string_view templatePath);

    // One frame of `seconds` (default: the harness's frame length).
    void Frame(double seconds = -1.0);
    void RunFrames(int count);
    // Frames until at least `seconds` of simulated time have passed.
    void RunSeconds(double seconds);
    // Frames until `done` holds or `maxFrames` ran; true when it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 10000);

private:
    std::unique_ptr<TempDir> m_tempDir;
    std::filesystem::path m_dataDir;
    CaptureLogSink m_log;
    SimulatedClock* m_clock = nullptr;
    double m_frameSeconds;
    std::unique_ptr<Runtime> m_runtime;
};

}  // namespace engine::testing
