/*
 * Runs the game in an SDL window in three ways: live, as a replay at its recorded pace, or hidden
 * to write pictures. The live loop paces itself by display refresh or by sleeping, while the other
 * two step a simulated clock, the picture run doing so through RunSession. Each frame is a tick
 * followed by a buffer swap. A start that fails passes its exit code on, and a finished run
 * returns 0 only if no error was logged.
 */
#include "WindowRunner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "AutoPlayer.h"
#include "EngineSetup.h"
#include "RunSession.h"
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

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool DisplayAvailable() {
    // A video driver named by hand counts as well, since it may need no display server.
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
    // Put into the options before the start below, which builds the game from them.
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
    // The quit flag is looked at only between frames, so a frame during which the window is closed
    // still completes.
    for (size_t i = 0; i < game.replayer->FrameCount() && !rt.App().quitRequested; ++i) {
        SDL_Event e;
        // The queue is emptied every frame so the window stays responsive; events other than quit
        // are dropped, because the input comes from the recording.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                rt.App().quitRequested = true;
            }
        }
        const double at = game.replayer->FrameTime(i);
        const double now = static_cast<double>(SDL_GetTicks64() - start) / 1000.0;
        // Both times count from the start of playback, so sleeping errors do not add up: a frame
        // due at 2.000 s when 1.990 s have passed waits 10 ms. A late frame does not wait, and the
        // following ones catch up.
        if (at > now) {
            SDL_Delay(static_cast<Uint32>((at - now) * 1000.0));
        }
        // The game gets the recorded time and not the measured one, so the speed of the machine
        // does not change what it computes.
        game.simulated->Set(at);
        rt.Tick();
        game.window->Swap();
    }
    return engine::Log::Count(engine::LogLevel::Error) == 0 ? 0 : 1;
}

int RunWindowed(const LaunchOptions& options) {
    // A replay takes precedence: the autoplay options are not looked at in that case.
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
        // Called before the tick so that the player's input belongs to this frame; false means it
        // is done and ends the run.
        if (player && !player->BeforeFrame()) {
            break;
        }
        // A frame-rate target is kept by sleeping; without one, by the display's refresh.
        const int target = rt.App().targetFrameRate;
        // The target may change during play, so it is compared each frame, and the window is
        // touched only when its setting differs: a target of 60 wants vsync off, 0 wants it on.
        if ((target <= 0) != game.window->Vsync()) {
            game.window->SetVsync(target <= 0);
        }
        rt.Tick();
        game.window->Swap();
        const double wait = pacer.WaitBeforeNextFrame(rt.GetClock().Now(), target);
        if (wait > 0.0) {
            // SDL_Delay takes whole milliseconds and the cast drops the fraction: 0.0125 s becomes
            // 12 ms.
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    return engine::Log::Count(engine::LogLevel::Error) == 0 ? 0 : 1;
}

namespace {

// The picture of frame `frame` in a folder of pictures: frame-000120.png.
std::filesystem::path FramePicture(const std::filesystem::path& folder, int frame) {
    // Ample room: even an int of eleven characters makes 21 with the prefix and ending, plus the
    // terminator. Zero padding keeps the files in frame order when sorted by name.
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%06d.png", frame);
    return folder / name;
}

bool SavePicture(const engine::gl::GlRenderer& renderer, const std::filesystem::path& file) {
    std::string error;
    if (!renderer.SavePng(file, error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunScreenshot(const LaunchOptions& given) {
    LaunchOptions options = given;
    // At least one frame has to run, or there would be no picture to save.
    options.frames = options.screenshotFrames < 1 ? 1 : options.screenshotFrames;
    RunSession session;
    if (!session.ReadReplay(options)) {
        return 2;
    }
    // The recorded touches are screen pixels: only the recorded size puts them where they were.
    if (int w = 0, h = 0; session.RecordedSize(w, h)) {
        // Only a size asked for explicitly can conflict: a recording at 1280x720 with --size
        // 1920x1080 stops here, while without --size the recorded one is simply used.
        if (options.sizeGiven && (w != options.width || h != options.height)) {
            std::fprintf(stderr,
                         "--size: the recording '%s' was made at %dx%d and is pictured at that "
                         "size, not at %dx%d\n",
                         options.replay.string().c_str(), w, h, options.width, options.height);
            return 2;
        }
        options.width = w;
        options.height = h;
    }
    const bool folder = options.screenshotEvery > 0;
    if (folder) {
        // The error code is not examined; the folder test below decides, so an existing folder
        // passes and a plain file of that name is refused.
        std::error_code ec;
        std::filesystem::create_directories(options.screenshot, ec);
        if (!std::filesystem::is_directory(options.screenshot)) {
            std::fprintf(stderr,
                         "--screenshot: '%s' is not a folder the pictures of --screenshot-every "
                         "can go in\n",
                         options.screenshot.string().c_str());
            return 2;
        }
    }
    // Has to come before the window is started, because SDL chooses its driver when its video part
    // is initialised.
    if (!DisplayAvailable()) {
        // No X server: SDL's offscreen driver still gives a GL context.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    WindowedGame game;
    WindowedStart start;
    start.simulated = true;
    start.hidden = true;
    // The run's input is the replay's or the autoplay player's; the window adds none.
    start.windowInput = false;
    // The calendar and network must be in place before the start scene loads, so they are set from
    // this hook and not after the start returns. It captures by reference, and both locals outlive
    // the call.
    start.beforeScene = [&](engine::Runtime& rt) {
        session.SetUpWorld(rt, options);
    };
    if (const int code = StartWindowedGame(game, options, start); code != 0) {
        return code;
    }
    engine::Runtime& rt = *game.runtime;
    engine::DeviceInput& device = *rt.GetModule<engine::DeviceInput>();
    if (const int code = session.StartInput(rt, device, options); code != 0) {
        return code;
    }
    int frames = 0;
    int pictures = 0;
    while (frames < session.FrameCount() && !rt.App().quitRequested &&
           session.Step(rt, *game.simulated, frames)) {
        ++frames;
        game.window->Swap();
        // `frames` already includes the frame just drawn: every 4 of 10 frames saves
        // frame-000004.png and frame-000008.png.
        if (folder && frames % options.screenshotEvery == 0) {
            if (!SavePicture(*game.renderer, FramePicture(options.screenshot, frames))) {
                return 1;
            }
            ++pictures;
        }
    }
    // `session` is declared before `game` and so destroyed after it; letting go here keeps its
    // player and input sources from outliving the runtime they use.
    session.Finish(device);
    // Without a folder, the one picture is taken after the loop and shows the last frame that ran.
    if (!folder && !SavePicture(*game.renderer, options.screenshot)) {
        return 1;
    }
    if (folder) {
        std::printf("screenshots: %d in %s (%dx%d, every %d of %d frames, scene %s, %s)\n",
                    pictures, options.screenshot.string().c_str(), rt.App().screenWidth,
                    rt.App().screenHeight, options.screenshotEvery, frames,
                    rt.Scenes().Active().name.c_str(), game.renderer->DeviceName().c_str());
    } else {
        std::printf("screenshot: %s (%dx%d, %d frames, scene %s, %s)\n",
                    options.screenshot.string().c_str(), rt.App().screenWidth,
                    rt.App().screenHeight, frames, rt.Scenes().Active().name.c_str(),
                    game.renderer->DeviceName().c_str());
    }
    return engine::Log::Count(engine::LogLevel::Error) == 0 ? 0 : 1;
}

}  // namespace range
