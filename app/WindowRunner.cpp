#include "WindowRunner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AutoPlayer.h"
#include "EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/InputRecording.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlEventPump.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"

namespace range {

namespace {

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

void QuietSdl() {
    // SDL probes XDG_RUNTIME_DIR and complains when it is missing.
    if (!EnvSet("XDG_RUNTIME_DIR")) {
        std::error_code ec;
        setenv("XDG_RUNTIME_DIR", std::filesystem::temp_directory_path(ec).c_str(), 0);
    }
}

// A runtime with the window's modules; null (and the problem printed) when it cannot start.
struct WindowedGame {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::SdlEventPump> pump;
    engine::gl::GlRenderer* renderer = nullptr;
    engine::SimulatedClock* simulated = nullptr;
    std::unique_ptr<engine::InputRecorder> recorder;
    std::unique_ptr<engine::InputReplayer> replayer;

    ~WindowedGame() {
        if (runtime) {
            if (auto* input = runtime->GetModule<engine::DeviceInput>()) {
                input->RemoveSource(pump.get());
                input->RemoveSource(recorder.get());
                input->RemoveSource(replayer.get());
            }
        }
        // The runtime's renderer holds GL objects of the window's context.
        runtime.reset();
        pump.reset();
        window.reset();
    }
};

int Start(WindowedGame& game, const LaunchOptions& options, bool simulated, bool hidden,
          engine::Recording* replay = nullptr) {
    QuietSdl();
    engine::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.hidden = hidden;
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
    if (simulated) {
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
    if (replay) {
        game.replayer = std::make_unique<engine::InputReplayer>(std::move(*replay), rt.App());
        device.AddSource(game.replayer.get());
    } else {
        device.AddSource(game.pump.get());
    }
    auto renderer = std::make_unique<engine::gl::GlRenderer>(rt.GetWorld());
    if (!renderer->Ok()) {
        std::fprintf(stderr, "renderer: %s\n", renderer->Problem().c_str());
        return 3;
    }
    game.renderer = renderer.get();
    rt.AddModule(std::move(renderer));

    int index = 0;
    if (!options.scene.empty()) {
        index = rt.Settings().SceneIndexOf(options.scene);
        if (index < 0) {
            engine::Log::Error(
                engine::Format("Scene '{0}' is not in the build list", options.scene));
            return 2;
        }
    }
    if (!rt.Scenes().LoadNow(index)) {
        return 1;
    }
    if (!options.record.empty()) {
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

}  // namespace

bool DisplayAvailable() {
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
}

// Plays a recording in the window at the pace it was made; the window's own events only end it.
int RunReplayWindowed(const LaunchOptions& given) {
    LaunchOptions options = given;
    engine::Recording replay;
    std::string error;
    if (!engine::Recording::Read(options.replay, replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    options.seed = replay.seed;
    if (options.scene.empty()) {
        options.scene = replay.scene;
    }
    WindowedGame game;
    if (const int code = Start(game, options, true, false, &replay); code != 0) {
        return code;
    }
    engine::Runtime& rt = *game.runtime;
    const Uint64 start = SDL_GetTicks64();
    for (size_t i = 0; i < game.replayer->FrameCount() && !rt.App().quitRequested; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                rt.App().quitRequested = true;
            }
        }
        const double at = game.replayer->FrameTime(i);
        const double now = static_cast<double>(SDL_GetTicks64() - start) / 1000.0;
        if (at > now) {
            SDL_Delay(static_cast<Uint32>((at - now) * 1000.0));
        }
        game.simulated->Set(at);
        rt.Tick();
        game.window->Swap();
    }
    return engine::Log::Count(engine::LogLevel::Error) == 0 ? 0 : 1;
}

int RunWindowed(const LaunchOptions& options) {
    if (!options.replay.empty()) {
        return RunReplayWindowed(options);
    }
    WindowedGame game;
    if (const int code = Start(game, options, false, false); code != 0) {
        return code;
    }
    engine::Runtime& rt = *game.runtime;
    std::unique_ptr<AutoPlayer> player;
    if (options.autoplay) {
        player = StartAutoplay(rt, *rt.GetModule<engine::DeviceInput>(),
                               AutoplayOptions{options.firstLevel, options.lastLevel,
                                               options.takeContinues, options.missShots});
    }
    engine::FramePacer pacer;
    while (!rt.App().quitRequested) {
        if (player && !player->BeforeFrame()) {
            break;
        }
        // A frame-rate target is kept by sleeping; without one, by the display's refresh.
        const int target = rt.App().targetFrameRate;
        if ((target <= 0) != game.window->Vsync()) {
            game.window->SetVsync(target <= 0);
        }
        rt.Tick();
        game.window->Swap();
        const double wait = pacer.WaitBeforeNextFrame(rt.GetClock().Now(), target);
        if (wait > 0.0) {
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    return engine::Log::Count(engine::LogLevel::Error) == 0 ? 0 : 1;
}

int RunScreenshot(const LaunchOptions& options) {
    if (!DisplayAvailable()) {
        // No X server: SDL's offscreen driver still gives a GL context.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    WindowedGame game;
    if (const int code = Start(game, options, true, true); code != 0) {
        return code;
    }
    engine::Runtime& rt = *game.runtime;
    const int frames = options.screenshotFrames < 1 ? 1 : options.screenshotFrames;
    for (int i = 0; i < frames; ++i) {
        const int fps = rt.App().targetFrameRate > 0 ? rt.App().targetFrameRate : 60;
        game.simulated->Advance(1.0 / fps);
        rt.Tick();
        game.window->Swap();
    }
    std::string error;
    if (!game.renderer->SavePng(options.screenshot, error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("screenshot: %s (%dx%d, %d frames, scene %s, %s)\n",
                options.screenshot.string().c_str(), rt.App().screenWidth, rt.App().screenHeight,
                frames, rt.Scenes().Active().name.c_str(), game.renderer->DeviceName().c_str());
    return engine::Log::Count(engine::LogLevel::Error) == 0 ? 0 : 1;
}

}  // namespace range
