#include "WindowRunner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AutoPlayer.h"
#include "EngineSetup.h"
#include "WindowedGame.h"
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
    if (const int code = StartWindowedGame(game, options, true, false, &replay); code != 0) {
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
    if (const int code = StartWindowedGame(game, options, false, false); code != 0) {
        return code;
    }
    engine::Runtime& rt = *game.runtime;
    std::unique_ptr<AutoPlayer> player;
    if (options.autoplay) {
        player = StartAutoplay(
            rt, *rt.GetModule<engine::DeviceInput>(),
            AutoplayOptions{options.firstLevel, options.lastLevel, options.takeContinues,
                            options.missShots, options.touchOnly});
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
    if (const int code = StartWindowedGame(game, options, true, true); code != 0) {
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
