#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "HeadlessRunner.h"
#include "engine/device/InputRecording.h"

namespace engine {
class DeviceInput;
class Runtime;
class SimulatedClock;
}  // namespace engine

namespace range {

class AutoPlayer;

// Reads "YYYY-MM-DDTHH:MM:SSZ" (universal time) as a calendar start in ticks; false for
// anything else, an impossible date included.
bool ParseCalendarStart(const std::string& text, int64_t& ticks);

// A run on the simulated clock, frame by frame, as the headless runner and the screenshot
// runner both make it: the replayed or the recorded device input, the autoplay player, the
// calendar and the network as the run had them, and the clock's steps. The same options give
// the same frames, whichever of the two draws them.
class RunSession {
public:
    RunSession();
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Reads `options.replay` (when given) and takes its seed and start scene into `options`.
    // False with the problem printed.
    bool ReadReplay(LaunchOptions& options);
    // The screen size the replay was recorded at; false when there is no replay or it names
    // none.
    bool RecordedSize(int& width, int& height) const;

    // Once the modules are in and before the start scene loads: the calendar from the
    // recording's start (or today), the network as the recording had it.
    void SetUpWorld(engine::Runtime& runtime, const LaunchOptions& options);
    // Once the start scene is in: the recorder, the replay and the autoplay player on
    // `device`. Returns 0, or the exit code with the problem logged.
    int StartInput(engine::Runtime& runtime, engine::DeviceInput& device,
                   const LaunchOptions& options);

    // Frames the run lasts: --frames, the length of the replay, or (for the autoplay player
    // without --frames) until it is done.
    int FrameCount() const { return m_frames; }
    // Runs frame `frame` (from 0): the autoplay player's input, the clock's step, the tick.
    // False, without running it, once the autoplay player is done.
    bool Step(engine::Runtime& runtime, engine::SimulatedClock& clock, int frame);
    // Takes the recorder and the replay off the device input and lets go of them and of the
    // autoplay player.
    void Finish(engine::DeviceInput& device);

private:
    engine::Recording m_replay;
    bool m_replaying = false;
    std::map<std::string, std::string> m_context;
    std::unique_ptr<engine::InputRecorder> m_recorder;
    std::unique_ptr<engine::InputReplayer> m_replayer;
    std::unique_ptr<AutoPlayer> m_player;
    int m_frames = 0;
};

}  // namespace range
