/*
 * Saves a session's device input as JSON lines and plays it back. While recording, a tap on the
 * DeviceInput collects calls in a pending list, and each Poll writes them as one frame line along
 * with the time and any change of focus or screen size. Reading checks every line and turns it
 * back into frames, which the replayer hands out one per Poll, restoring focus and size before it
 * performs the calls. The writing and reading switches over the call kinds must agree on the order
 * of the values.
 */
#include "engine/device/InputRecording.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/ReadFile.h"
#include "engine/core/Runtime.h"

namespace engine {

using nlohmann::json;

namespace {

// Written to the header and compared on reading, so raising it makes recordings with the former
// number unreadable.
constexpr int kFormat = 1;

// Writes only the fields that the kind uses, so a call stays short: finger 2 moved to (10.5, 20)
// becomes ["TouchMoved", 2, 10.5, 20.0]. A field left out here comes back as its default.
json CallToJson(const InputCall& c) {
    json a = json::array({InputCall::KindName(c.kind)});
    using K = InputCall::Kind;
    switch (c.kind) {
        case K::KeyDown:
        case K::KeyUp:
        case K::MousePresent:
        case K::TouchEnded:
        case K::TouchCanceled:
        case K::TouchSupported:
        case K::JoystickDisconnected:
            a.push_back(c.i0);
            break;
        case K::MouseMovedTo:
        case K::MouseMovedBy:
        case K::MouseWheel:
            a.push_back(c.x);
            a.push_back(c.y);
            break;
        case K::TouchBegan:
        case K::TouchMoved:
            a.push_back(c.i0);
            a.push_back(c.x);
            a.push_back(c.y);
            break;
        case K::JoystickButton:
        case K::JoystickAxis:
            a.push_back(c.i0);
            a.push_back(c.i1);
            a.push_back(c.x);
            break;
        case K::JoystickConnected:
        case K::TextTyped:
            a.push_back(c.text);
            break;
        case K::CompositionChanged:
            a.push_back(c.text);
            a.push_back(c.x);
            a.push_back(c.y);
            break;
    }
    return a;
}

// A recording is outside input: a value of the wrong kind or out of range is refused, never
// converted (an out-of-range conversion to int or float is undefined behaviour).
bool ReadWhole(const json& v, int64_t lo, int64_t hi, int32_t& out) {
    double d = 0;
    if (v.is_number_integer()) {
        // Unsigned values are fetched as uint64_t, because reading a huge one as int64_t could
        // wrap it into the accepted range.
        d = v.is_number_unsigned() ? static_cast<double>(v.get<uint64_t>())
                                   : static_cast<double>(v.get<int64_t>());
    } else if (v.is_number_float()) {
        d = v.get<double>();
    } else {
        return false;
    }
    // Written as a negated "inside the range" test so that NaN, which fails every comparison, is
    // refused too. Whole-valued floats pass: 3.0 gives 3, while 3.5 differs from its floor and is
    // refused.
    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || d != std::floor(d)) {
        return false;
    }
    out = static_cast<int32_t>(d);
    return true;
}

bool ReadFloat(const json& v, float& out) {
    if (!v.is_number()) {
        return false;
    }
    const double d = v.get<double>();
    // Checked while still a double: 1e300 is finite here but does not fit a float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// The name in element 0 sets the kind, which decides what the later elements must be. Surplus
// elements are ignored. On false, `c` may be partly filled and must be discarded.
bool CallFromJson(const json& a, InputCall& c) {
    if (!a.is_array() || a.empty() || !a[0].is_string() ||
        !InputCall::KindFromName(a[0].get<std::string>(), c.kind)) {
        return false;
    }
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // The helpers test the index before touching the element, so a call that is too short is
    // refused instead of read past its end.
    auto whole = [&](size_t i, int32_t& out) {
        return i < a.size() && ReadWhole(a[i], kMin, kMax, out);
    };
    auto real = [&](size_t i, float& out) {
        return i < a.size() && ReadFloat(a[i], out);
    };
    auto str = [&](size_t i) {
        return i < a.size() && a[i].is_string();
    };
    using K = InputCall::Kind;
    // Mirror of the switch in CallToJson; a kind added or changed there needs the same order of
    // values here.
    switch (c.kind) {
        case K::KeyDown:
        case K::KeyUp:
        case K::MousePresent:
        case K::TouchEnded:
        case K::TouchCanceled:
        case K::TouchSupported:
        case K::JoystickDisconnected:
            return whole(1, c.i0);
        case K::MouseMovedTo:
        case K::MouseMovedBy:
        case K::MouseWheel:
            return real(1, c.x) && real(2, c.y);
        case K::TouchBegan:
        case K::TouchMoved:
            return whole(1, c.i0) && real(2, c.x) && real(3, c.y);
        case K::JoystickButton:
        case K::JoystickAxis:
            return whole(1, c.i0) && whole(2, c.i1) && real(3, c.x);
        case K::JoystickConnected:
        case K::TextTyped:
            if (!str(1)) {
                return false;
            }
            c.text = a[1].get<std::string>();
            return true;
        case K::CompositionChanged:
            if (!str(1)) {
                return false;
            }
            c.text = a[1].get<std::string>();
            return real(2, c.x) && real(3, c.y);
    }
    return false;
}

}  // namespace

bool Recording::Read(const std::filesystem::path& file, Recording& out, std::string& error) {
    const FileContents read = ReadFile(file);
    if (!read) {
        error = read.Error();
        return false;
    }
    std::istringstream in(read.bytes);
    std::string line;
    size_t number = 0;
    // Captures `number` by reference, so the message names the line being read at the time of the
    // failure.
    auto fail = [&](const std::string& problem) {
        error = file.string() + ":" + std::to_string(number) + ": " + problem;
        return false;
    };
    // Clears whatever the caller passed in. If the file could not be opened, `out` is untouched;
    // if a later line fails, it holds the frames read up to there.
    out = Recording{};
    while (std::getline(in, line)) {
        ++number;
        // Blank lines are skipped but still counted, which keeps the line numbers in errors true
        // to the file.
        if (line.empty()) {
            continue;
        }
        json j;
        try {
            j = json::parse(line);
        } catch (const json::exception&) {
            return fail("not valid JSON");
        }
        if (!j.is_object()) {
            return fail("expected an object");
        }
        if (number == 1) {
            // The seed is taken as an unsigned integer, never through a double, since a double
            // can't hold every 64-bit value exactly.
            if (j.value("format", 0) != kFormat || !j.contains("seed") ||
                !j["seed"].is_number_unsigned()) {
                return fail("not a recording of this format");
            }
            out.seed = j["seed"].get<uint64_t>();
            if (j.contains("scene")) {
                if (!j["scene"].is_string()) {
                    return fail("\"scene\" is not a name");
                }
                out.scene = j["scene"].get<std::string>();
            }
            if (j.contains("context") && j["context"].is_object()) {
                for (auto it = j["context"].begin(); it != j["context"].end(); ++it) {
                    // Context entries that are not strings are passed over without an error.
                    if (it.value().is_string()) {
                        out.context[it.key()] = it.value().get<std::string>();
                    }
                }
            }
            continue;
        }
        RecordedFrame f;
        if (!j.contains("t") || !j["t"].is_number()) {
            return fail("a frame without its time \"t\"");
        }
        f.time = j["t"].get<double>();
        if (j.contains("calls")) {
            if (!j["calls"].is_array()) {
                return fail("\"calls\" is not a list");
            }
            for (const json& a : j["calls"]) {
                InputCall c;
                if (!CallFromJson(a, c)) {
                    // One bad call refuses the whole recording, as a replay with a call left out
                    // could take another course.
                    return fail("a call that cannot be read: " + a.dump());
                }
                f.calls.push_back(std::move(c));
            }
        }
        if (j.contains("focus")) {
            if (!j["focus"].is_boolean()) {
                return fail("\"focus\" is not true or false");
            }
            f.focus = j["focus"].get<bool>() ? 1 : 0;
        }
        if (j.contains("screen")) {
            // Sides from 1 to 65536 are accepted. Zero must not pass, because a width of 0 means
            // "unchanged" in RecordedFrame.
            constexpr int64_t kMaxPixels = 1 << 16;
            const json& screen = j["screen"];
            if (!screen.is_array() || screen.size() != 2 ||
                !ReadWhole(screen[0], 1, kMaxPixels, f.width) ||
                !ReadWhole(screen[1], 1, kMaxPixels, f.height)) {
                return fail("\"screen\" is not a width and a height in pixels: " + screen.dump());
            }
        }
        out.frames.push_back(std::move(f));
    }
    if (number == 0) {
        return fail("empty");
    }
    return true;
}

InputRecorder::InputRecorder(const std::filesystem::path& file, uint64_t seed, std::string scene,
                             const ApplicationState& app, DeviceInput& input,
                             const std::map<std::string, std::string>& context)
    : m_out(file, std::ios::trunc), m_app(app), m_input(input) {
    if (m_out) {
        json header{{"format", kFormat}, {"seed", seed}, {"scene", scene}};
        if (!context.empty()) {
            header["context"] = context;
        }
        m_out << header.dump() << '\n';
    }
    // The tap holds `this`, so the recorder must stay at its address while the tap is set, and the
    // DeviceInput must outlive it.
    m_input.SetCallTap([this](const InputCall& c) { m_pending.push_back(c); });
}

// Removes the tap before the members go, or the next reported call would write to a destroyed
// list.
InputRecorder::~InputRecorder() {
    m_input.SetCallTap(nullptr);
}

// Writes a line even for a frame in which nothing happened, so that line order alone ties recorded
// frames to replayed ones.
void InputRecorder::Poll(DeviceInput&) {
    json frame{{"t", Runtime::Current().GetTime().realtimeSinceStartup}};
    if (!m_pending.empty()) {
        json calls = json::array();
        for (const InputCall& c : m_pending) {
            calls.push_back(CallToJson(c));
        }
        frame["calls"] = std::move(calls);
        m_pending.clear();
    }
    // m_focused starts as true, so a session that begins focused writes no "focus" until it
    // changes.
    if (m_app.focused != m_focused) {
        m_focused = m_app.focused;
        frame["focus"] = m_focused;
    }
    // The stored size starts at 0 by 0, so the first poll writes any real screen size.
    if (m_app.screenWidth != m_width || m_app.screenHeight != m_height) {
        m_width = m_app.screenWidth;
        m_height = m_app.screenHeight;
        frame["screen"] = {m_width, m_height};
    }
    if (m_out) {
        m_out << frame.dump() << '\n';
        // Flushed each frame so that a crash loses as little of the recording as possible.
        m_out.flush();
    }
}

InputReplayer::InputReplayer(Recording recording, ApplicationState& app)
    : m_recording(std::move(recording)), m_app(app) {}

// Once the frames run out, this does nothing, and focus and screen size keep their last replayed
// values.
void InputReplayer::Poll(DeviceInput& input) {
    if (m_next >= m_recording.frames.size()) {
        return;
    }
    const RecordedFrame& f = m_recording.frames[m_next++];
    if (f.focus >= 0) {
        m_app.focused = f.focus == 1;
    }
    if (f.width > 0) {
        m_app.screenWidth = f.width;
        m_app.screenHeight = f.height;
    }
    // Performed after focus and size are restored and in recorded order, since a later call may
    // depend on an earlier one.
    for (const InputCall& c : f.calls) {
        input.Perform(c);
    }
}

}  // namespace engine
