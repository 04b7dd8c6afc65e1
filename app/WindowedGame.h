#pragma once

#include <functional>
#include <memory>

#include "HeadlessRunner.h"

namespace engine {
class SdlWindow;
class Runtime;
class SdlEventPump;
class SdlVibration;
class SimulatedClock;
class InputRecorder;
class InputReplayer;
struct Recording;
namespace gl {
class GlRenderer;
}
}  // namespace engine

namespace range {

// A runtime with a window, its event pump and the GL renderer: what the desktop window, the
// screenshot runner and the browser build share.
struct WindowedGame {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::SdlEventPump> pump;
    // The buzz of the window's controllers (and the phone in the browser); none for a replay.
    std::unique_ptr<engine::SdlVibration> vibration;
    engine::gl::GlRenderer* renderer = nullptr;
    engine::SimulatedClock* simulated = nullptr;
    std::unique_ptr<engine::InputRecorder> recorder;
    std::unique_ptr<engine::InputReplayer> replayer;

    WindowedGame();
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;
};

// How StartWindowedGame starts the game.
struct WindowedStart {
    // On the simulated clock (screenshots, replays), else the real one.
    bool simulated = false;
    bool hidden = false;
    // Fed by this recording instead of the devices.
    engine::Recording* replay = nullptr;
    // False: the window's events are no input, and nothing is recorded here (a scripted run
    // brings its own input and recorder).
    bool windowInput = true;
    // Runs once the modules are in, before the start scene loads.
    std::function<void(engine::Runtime&)> beforeScene;
};

// Opens the window and starts the game in it on the start scene. Returns 0, or the exit code
// with the problem printed: 3 when no window or GL context could be had, 2 for bad settings or
// options, 1 when the scene did not load.
int StartWindowedGame(WindowedGame& game, const LaunchOptions& options, const WindowedStart& start);

// The same: on the simulated clock when `simulated`, hidden when `hidden`, fed by `replay`
// instead of the devices when given.
int StartWindowedGame(WindowedGame& game, const LaunchOptions& options, bool simulated, bool hidden,
                      engine::Recording* replay = nullptr);

}  // namespace range
