#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/device/DeviceInput.h"
#include "engine/device/InputCall.h"

namespace engine {

struct ApplicationState;

// A session's device input, frame by frame: the real time at each frame start, the reporting
// calls that frame took in, and changes of window focus and screen size. Together with the seed
// (and the same content) it replays the session to the same result.
//
// File: JSON lines. The first is {"format": 1, "seed": S, "scene": NAME, "context": {...}};
// then one line per
// frame, {"t": seconds, "calls": [[kind, ...]], "focus": bool, "screen": [w, h]} (the last two
// only when they changed).
struct RecordedFrame {
    double time = 0.0;
    std::vector<InputCall> calls;
    int focus = -1;  // -1 unchanged, else 0 or 1
    int width = 0;   // 0 unchanged
    int height = 0;
};

struct Recording {
    uint64_t seed = 1;
    std::string scene;
    // What else the session's outcome depends on besides its input (the calendar's start, the
    // network): names and values the runner writes and restores.
    std::map<std::string, std::string> context;
    std::vector<RecordedFrame> frames;

    // False with `error` (naming the file, the line and the problem) when it cannot be read.
    static bool Read(const std::filesystem::path& file, Recording& out, std::string& error);
};

// Writes a recording while the game runs. Add it as the last source of the device input, so it
// sees the calls every other source made for the frame.
class InputRecorder final : public InputSource {
public:
    InputRecorder(const std::filesystem::path& file, uint64_t seed, std::string scene,
                  const ApplicationState& app, DeviceInput& input,
                  const std::map<std::string, std::string>& context = {});
    ~InputRecorder() override;
    bool Ok() const { return static_cast<bool>(m_out); }
    void Poll(DeviceInput& input) override;

private:
    std::ofstream m_out;
    const ApplicationState& m_app;
    DeviceInput& m_input;
    std::vector<InputCall> m_pending;
    bool m_focused = true;
    int m_width = 0;
    int m_height = 0;
};

// Feeds a recording back, one recorded frame per frame start. The caller sets the clock to
// `FrameTime(i)` before frame i.
class InputReplayer final : public InputSource {
public:
    InputReplayer(Recording recording, ApplicationState& app);
    void Poll(DeviceInput& input) override;

    size_t FrameCount() const { return m_recording.frames.size(); }
    double FrameTime(size_t i) const { return m_recording.frames[i].time; }
    size_t FramesPlayed() const { return m_next; }
    const Recording& Data() const { return m_recording; }

private:
    Recording m_recording;
    ApplicationState& m_app;
    size_t m_next = 0;
};

}  // namespace engine
