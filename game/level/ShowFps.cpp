/*
 * Measures the frame rate and draws it, with a switch that decides when it is seen. Update counts
 * frames and, once an interval is over, turns the count into text; OnGUI draws the latest text in
 * a rectangle worked out afresh on each call. ShowFpsSwitch finds or adds the overlay on its own
 * object, sets its first state from the settings and flips it on a key press. Enabling the overlay
 * restarts its count.
 */
#include "game/level/ShowFps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "engine/ui/DrawnParts.h"
#include "engine/ui/Overlay.h"

namespace range {

engine::Ref<ShowFpsSwitch> ShowFpsSwitch::s_current;

std::string ShowFps::FormatDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0) {
        rounded = 0.0;  // no "-0"
    }
    std::string text = fmt::format("{:.{}f}", rounded, decimals);
    // Without a point the zeros belong to the number: "50" with 0 decimals must not become "5".
    // With one, "50.0" loses its zero and then the bare point.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

void ShowFps::BeginInterval() {
    lastInterval = engine::Time::RealtimeSinceStartup();
    frames = 0;
}

void ShowFps::Start() {
    BeginInterval();
}

void ShowFps::OnEnable() {
    BeginInterval();
}

void ShowFps::Update() {
    ++frames;
    timeNow = engine::Time::RealtimeSinceStartup();
    // The interval ends on the first frame past updateInterval, so the time really elapsed is the
    // divisor: 13 frames in 0.26 s give 50 fps and 20 ms.
    if (timeNow > lastInterval + updateInterval) {
        fps = static_cast<float>(frames) / (timeNow - lastInterval);
        const float ms = 1000.0f / std::max(fps, 0.00001f);
        fpsText = FormatDecimals(ms, 4) + " ms\n" + FormatDecimals(fps, 1) + " fps";
        frames = 0;
        lastInterval = timeNow;
    }
}

engine::Rect ShowFps::LabelRect() {
    // Sized for a 720-line screen and grown with taller ones, so that it reads the same on a
    // phone's dense screen as in a desktop window.
    const float scale = std::max(1.0f, static_cast<float>(engine::Screen::Height()) / 720.0f);
    engine::Rect rect{10.0f * scale, 10.0f * scale, 400.0f * scale, 40.0f * scale};
    // Down the left edge, below whatever the interface draws in that corner.
    const float height = static_cast<float>(engine::Screen::Height());
    const std::vector<engine::DrawnPart> parts = engine::DrawnParts();
    // A move can bring the label onto another part, so the whole list is tested again after it;
    // the number of parts bounds the passes.
    for (size_t tries = 0; tries <= parts.size(); ++tries) {
        float below = -1.0f;
        for (const engine::DrawnPart& part : parts) {
            // Drawn parts are measured from the bottom of the screen, the label from the top: on
            // 720 lines a part at y 600, 100 high, spans 20 to 120 here, and an overlapping label
            // moves to 130.
            const engine::Rect r{part.rect.x, height - part.rect.YMax(), part.rect.width,
                                 part.rect.height};
            if (r.x < rect.XMax() && rect.x < r.XMax() && r.y < rect.YMax() && rect.y < r.YMax()) {
                below = std::max(below, r.YMax());
            }
        }
        // Ends when nothing overlaps, or when the next place would run off the bottom; the label
        // then stays where it is.
        if (below < 0.0f || below + 10.0f * scale + rect.height > height) {
            break;
        }
        rect.y = below + 10.0f * scale;
    }
    return rect;
}

void ShowFps::OnGUI() {
    engine::GuiStyle style;
    style.alignment = engine::TextAnchor::MiddleLeft;
    const engine::Rect rect = LabelRect();
    // Text keeps its share of the label's height: 1440 lines give a label 80 high and a font size
    // of 32.
    style.fontSize = static_cast<int32_t>(std::lround(16.0f * rect.height / 40.0f));
    engine::Overlay::Label(rect, fpsText, style);
}

void ShowFps::Register(engine::TypeRegistry& registry) {
    registry.Component<ShowFps>("ShowFps")
        .Field("frames", &ShowFps::frames)
        .Field("timeNow", &ShowFps::timeNow)
        .Field("updateInterval", &ShowFps::updateInterval)
        .Field("lastInterval", &ShowFps::lastInterval)
        .Field("fps", &ShowFps::fps)
        .Field("fpsText", &ShowFps::fpsText);
}

void ShowFpsSwitch::Awake() {
    // A copy leaves before it takes an overlay, so it never answers the key either.
    if (s_current && s_current.Get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    s_current = this;
    engine::DontDestroyOnLoad(GetGameObject());
    // An overlay already on the object is kept, along with its own updateInterval.
    ShowFps* overlay = GetComponent<ShowFps>();
    if (!overlay) {
        overlay = GetGameObject().AddComponent<ShowFps>();
    }
    m_overlay = overlay;
    const std::string shown = engine::Application::Setting(kSetting, "0");
    if (shown != "0" && shown != "1" && shown != "true" && shown != "false") {
        engine::Log::Warning(engine::Format("settings.json: /values/{0}: '{1}' is neither \"1\" "
                                            "nor \"0\"; the frame-rate overlay stays hidden",
                                            kSetting, shown),
                             this);
    }
    overlay->SetEnabled(shown == "1" || shown == "true");
}

void ShowFpsSwitch::Update() {
    if (m_overlay && engine::Input::GetKeyDown(toggleKey)) {
        m_overlay->SetEnabled(!m_overlay->Enabled());
    }
}

void ShowFpsSwitch::Register(engine::TypeRegistry& registry) {
    registry.Component<ShowFpsSwitch>("ShowFpsSwitch")
        .Field("toggleKey", &ShowFpsSwitch::toggleKey);
}

}  // namespace range
