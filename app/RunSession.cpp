/*
 * Turns launch options into a repeatable run on the simulated clock. The calls go in order:
 * ReadReplay, SetUpWorld, StartInput, Step once per frame, then Finish while the runtime still
 * exists. The recording read first supplies the seed, scene, calendar and network state;
 * StartInput then moves it into the replayer, so whatever else is needed from it has to be read
 * earlier. The context built by SetUpWorld is stored with a new recording, which lets a later
 * replay restore the same dates.
 */
#include "RunSession.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "AutoPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInput.h"
#include "engine/services/CalendarClock.h"
#include "engine/services/DateTime.h"
#include "engine/services/Reachability.h"

namespace range {

namespace {

// Fifteen levels with every continue take well under an hour of game time.
constexpr int kLongestAutoplayFrames = 60 * 60 * 60;

}  // namespace

// Defined here because the header only forward-declares AutoPlayer, and the unique_ptr member
// needs the complete type to destroy it.
RunSession::RunSession() = default;
RunSession::~RunSession() = default;

// Checks the shape of the text first and the ranges afterwards; `ticks` is written only on
// success.
bool ParseCalendarStart(const std::string& text, int64_t& ticks) {
    // Digits where the pattern has 'd', the pattern's own character elsewhere.
    static constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != kPattern.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) {
            return false;
        }
    }
    // Cannot throw: the pattern check has already made sure that each range read below holds
    // digits only.
    const auto number = [&text](size_t at, size_t length) {
        return std::stoi(text.substr(at, length));
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // February is listed with 29 days, and the leap rule is applied separately: 2000-02-29 passes,
    // 1900-02-29 does not.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month's range is tested before the day, because it indexes kDays.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    ticks = engine::DateTime::FromUtc(year, month, day, hour, minute, second).UtcTicks();
    return true;
}

// Having no replay counts as success and leaves the options as they are.
bool RunSession::ReadReplay(LaunchOptions& options) {
    if (options.replay.empty()) {
        return true;
    }
    std::string error;
    if (!engine::Recording::Read(options.replay, m_replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    m_replaying = true;
    // The recording's seed replaces the given one, while its scene is used only when none was
    // asked for.
    options.seed = m_replay.seed;
    if (options.scene.empty()) {
        options.scene = m_replay.scene;
    }
    return true;
}

bool RunSession::RecordedSize(int& width, int& height) const {
    if (!m_replaying) {
        return false;
    }
    // Frames without a usable size are passed over; the first with both sides above zero decides.
    for (const engine::RecordedFrame& f : m_replay.frames) {
        if (f.width > 0 && f.height > 0) {
            width = f.width;
            height = f.height;
            return true;
        }
    }
    return false;
}

// The start instant has three sources, later ones winning: the present moment, the option (with a
// zone offset of 0), then the recording.
void RunSession::SetUpWorld(engine::Runtime& runtime, const LaunchOptions& options) {
    // Dates follow the simulated clock from a start instant: now, or the recording's.
    int64_t calendarStart = engine::DateTime::UtcNow().UtcTicks();
    int64_t localOffset = engine::DateTime::LocalOffsetSeconds(calendarStart);
    if (options.calendarGiven) {
        calendarStart = options.calendarStart;
        localOffset = 0;
    }
    if (m_replaying) {
        // A missing key makes at() throw and text that is no number makes stoll throw; both
        // exceptions derive from std::exception.
        try {
            calendarStart = std::stoll(m_replay.context.at("calendarStart"));
            localOffset = std::stoll(m_replay.context.at("localOffset"));
        } catch (const std::exception&) {
            // A recording made without them: today's date, as a fresh run would have.
        }
        if (m_replay.context.count("online") && m_replay.context.at("online") == "1") {
            engine::Reachability::SetOverride(
                engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        }
    }
    runtime.AddModule(std::make_unique<engine::SimulatedCalendar>(calendarStart, localOffset));
    // Kept as decimal text under the same keys that the replay branch above reads back with stoll.
    m_context = {{"calendarStart", std::to_string(calendarStart)},
                 {"localOffset", std::to_string(localOffset)}};
    if (options.autoplay) {
        m_context.emplace("online", std::string(1, '1'));
    }
}

int RunSession::StartInput(engine::Runtime& runtime, engine::DeviceInput& device,
                           const LaunchOptions& options) {
    m_frames = options.frames;
    // The recorder is opened before any source is added, so a file that cannot be written ends the
    // start with the device's sources unchanged.
    if (!options.record.empty()) {
        m_recorder = std::make_unique<engine::InputRecorder>(options.record, options.seed,
                                                             runtime.Scenes().Active().name,
                                                             runtime.App(), device, m_context);
        if (!m_recorder->Ok()) {
            engine::Log::Error(
                engine::Format("Cannot write the recording '{0}'", options.record.string()));
            m_recorder.reset();
            return 2;
        }
    }
    if (m_replaying) {
        // m_replay is moved from here; the frame count and times come from the replayer from now
        // on.
        m_replayer = std::make_unique<engine::InputReplayer>(std::move(m_replay), runtime.App());
        device.AddSource(m_replayer.get());
        const int length = static_cast<int>(m_replayer->FrameCount());
        // --frames can shorten a replay but not lengthen it: 600 asked for with 250 recorded gives
        // 250, which keeps Step's frame index inside the recording.
        m_frames = options.framesGiven ? std::min(options.frames, length) : length;
    }
    // Last, so that it sees what every other source made of the frame.
    if (m_recorder) {
        device.AddSource(m_recorder.get());
    }
    if (options.autoplay) {
        m_player = StartAutoplay(
            runtime, device,
            AutoplayOptions{options.firstLevel, options.lastLevel, options.takeContinues,
                            options.missShots, options.touchOnly});
        // Only a ceiling: 60 * 60 * 60 = 216000 frames, an hour at 60 per second. The run ends
        // sooner when BeforeFrame returns false.
        if (!options.framesGiven) {
            m_frames = kLongestAutoplayFrames;
        }
    }
    return 0;
}

// The autoplay player acts first and the clock moves second, so the tick sees this frame's input
// and time.
bool RunSession::Step(engine::Runtime& runtime, engine::SimulatedClock& clock, int frame) {
    if (m_player && !m_player->BeforeFrame()) {
        return false;
    }
    if (m_replayer) {
        // Sets the recorded time outright instead of adding a fixed step, so uneven frame lengths
        // come back as they were.
        clock.Set(m_replayer->FrameTime(static_cast<size_t>(frame)));
    } else {
        // Read anew each frame, so a target the game changes counts from the next step: 30 gives
        // steps of 1/30 s, and zero or less falls back to 60.
        const int fps = runtime.App().targetFrameRate > 0 ? runtime.App().targetFrameRate : 60;
        clock.Advance(1.0 / fps);
    }
    runtime.Tick();
    return true;
}

// The device was given plain pointers to the recorder and replayer, so both are taken off it
// before they are destroyed.
void RunSession::Finish(engine::DeviceInput& device) {
    if (m_recorder) {
        device.RemoveSource(m_recorder.get());
    }
    if (m_replayer) {
        device.RemoveSource(m_replayer.get());
    }
    // Before the runtime goes: they hold on to it.
    m_player.reset();
    m_replayer.reset();
    m_recorder.reset();
}

}  // namespace range
