/*
 * Builds a playable game in a window in a fixed order: window, runtime, event pump, modules, input
 * sources, renderer and at last the start scene. A step that fails returns a nonzero code at once
 * and leaves the parts made so far in the WindowedGame, whose destructor copes with a half-built
 * one. Ownership is split: the struct owns the window, pump, recorder and replayer and lends them
 * out as raw pointers, while the renderer and the simulated clock belong to the runtime and the
 * struct only points at them.
 */
#include "WindowedGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/InputRecording.h"
#include "engine/platform/SdlEventPump.h"
#include "engine/platform/SdlVibration.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"

namespace range {

namespace {

// A variable set to an empty string counts as unset.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

void QuietSdl() {
    // SDL probes XDG_RUNTIME_DIR and complains when it is missing.
    if (!EnvSet("XDG_RUNTIME_DIR")) {
        // With an error code the lookup gives an empty path on failure instead of throwing.
        std::error_code ec;
        setenv("XDG_RUNTIME_DIR", std::filesystem::temp_directory_path(ec).c_str(), 0);
    }
}

}  // namespace

// Defined here, where the engine types are complete; the header only forward-declares them, and
// unique_ptr cannot destroy an incomplete type.
WindowedGame::WindowedGame() = default;

WindowedGame::~WindowedGame() {
    // Null when the start failed before the runtime was made, for example without a window.
    if (runtime) {
        if (auto* input = runtime->GetModule<engine::DeviceInput>()) {
            input->RemoveSource(pump.get());
            input->RemoveSource(recorder.get());
            input->RemoveSource(replayer.get());
            input->SetVibration(nullptr);
        }
    }
    // The runtime's renderer holds GL objects of the window's context.
    runtime.reset();
    // The pump was given a raw pointer to the window, so it goes first.
    pump.reset();
    window.reset();
}

int StartWindowedGame(WindowedGame& game, const LaunchOptions& options, bool simulated, bool hidden,
                      engine::Recording* replay) {
    WindowedStart start;
    start.simulated = simulated;
    start.hidden = hidden;
    start.replay = replay;
    return StartWindowedGame(game, options, start);
}

int StartWindowedGame(WindowedGame& game, const LaunchOptions& options,
                      const WindowedStart& start) {
    QuietSdl();
    engine::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.hidden = start.hidden;
    std::string error;
    game.window = engine::SdlWindow::Create(wo, error);
    if (!game.window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }
    RegisterAllTypes();
    engine::RuntimeOptions ro;
    ro.contentDir = options.contentDir;
    ro.dataDir = options.dataDir;
    ro.seed = options.seed;
    if (start.simulated) {
        // The raw pointer is taken before the move, because afterwards only the runtime owns the
        // clock.
        auto clock = std::make_unique<engine::SimulatedClock>();
        game.simulated = clock.get();
        ro.clock = std::move(clock);
        ro.urlOpener = std::make_unique<engine::RecordingUrlOpener>();
    }
    game.runtime = std::make_unique<engine::Runtime>(std::move(ro));
    engine::Runtime& rt = *game.runtime;
    for (const auto& e : rt.StartupErrors()) {
        engine::Log::Error(e.ToString());
    }
    if (!rt.StartupErrors().empty()) {
        return 2;
    }
    game.pump = std::make_unique<engine::SdlEventPump>(rt.App(), game.window.get());
    InstallModules(rt, false);
    engine::DeviceInput& device = *rt.GetModule<engine::DeviceInput>();
    // A replay wins over windowInput: the pump exists but is not added as a source, so live
    // devices cannot mix with the recorded input.
    if (start.replay) {
        // Moves the contents out of the caller's recording, which therefore serves for one start
        // only.
        game.replayer = std::make_unique<engine::InputReplayer>(std::move(*start.replay), rt.App());
        device.AddSource(game.replayer.get());
    } else if (start.windowInput) {
        device.AddSource(game.pump.get());
        game.vibration = std::make_unique<engine::SdlVibration>();
        device.SetVibration(game.vibration.get());
    }
    auto renderer = std::make_unique<engine::gl::GlRenderer>(rt.GetWorld());
    if (!renderer->Ok()) {
        std::fprintf(stderr, "renderer: %s\n", renderer->Problem().c_str());
        return 3;
    }
    game.renderer = renderer.get();
    rt.AddModule(std::move(renderer));

    // Without a scene name, index 0 is loaded, the first scene of the build list.
    int index = 0;
    if (!options.scene.empty()) {
        index = rt.Settings().SceneIndexOf(options.scene);
        if (index < 0) {
            engine::Log::Error(
                engine::Format("Scene '{0}' is not in the build list", options.scene));
            return 2;
        }
    }
    if (start.beforeScene) {
        start.beforeScene(rt);
    }
    if (!rt.Scenes().LoadNow(index)) {
        return 1;
    }
    // Comes after the scene has loaded, since the recorder is given the active scene's name along
    // with the seed.
    if (start.windowInput && !options.record.empty()) {
        game.recorder = std::make_unique<engine::InputRecorder>(
            options.record, options.seed, rt.Scenes().Active().name, rt.App(), device);
        if (!game.recorder->Ok()) {
            std::fprintf(stderr, "cannot write the recording %s\n", options.record.c_str());
            return 2;
        }
        device.AddSource(game.recorder.get());
    }
    return 0;
}

}  // namespace range
