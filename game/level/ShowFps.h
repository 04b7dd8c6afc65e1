#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Geometry.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Frame time and frames per second in the overlay's top-left corner, measured on real time
// (so a changed time scale does not change it) over intervals of `updateInterval` seconds:
// "20 ms" above "50 fps" at a steady 50 frames per second. The label is 400 × 40 pixels at
// (10, 10) on a screen of 720 lines and grows with taller screens; where the interface draws
// something in that corner, it moves down the left edge below it.
class ShowFps final : public engine::Component {
public:
    // Frames counted in the current interval.
    int32_t frames = 0;
    // Real time at the last frame, seconds since start-up.
    float timeNow = 0.0f;
    // Seconds per measuring interval.
    float updateInterval = 0.25f;
    // Real time at which the current interval began.
    float lastInterval = 0.0f;
    float fps = 0.0f;
    std::string fpsText;

    void Start() override;
    // A switched-off overlay starts a fresh interval when it comes back, so the time it was off
    // does not count as one long frame.
    void OnEnable() override;
    void Update() override;
    void OnGUI() override;

    // `value` with at most `decimals` digits after the point and no trailing zeros, rounded half
    // away from zero ("0.####" for 4 and "0.#" for 1).
    static std::string FormatDecimals(double value, int decimals);

    static void Register(engine::TypeRegistry& registry);

private:
    void BeginInterval();
    // Where the label goes this frame: pixels from the top-left.
    static engine::Rect LabelRect();
};

// Puts the frame-rate overlay in every scene: the first switch survives scene changes and any
// later copy removes itself. The overlay is shown at start when the settings value
// "debug.showFps" is "1" or "true", and `toggleKey` shows and hides it.
class ShowFpsSwitch final : public engine::Component {
public:
    static constexpr const char* kSetting = "debug.showFps";

    engine::KeyCode toggleKey = engine::KeyCode::F3;

    // The switch that survives, if any.
    static ShowFpsSwitch* Current() { return s_current.Get(); }
    ShowFps* Overlay() const { return m_overlay.Get(); }

    void Awake() override;
    void Update() override;

    static void Register(engine::TypeRegistry& registry);

private:
    static engine::Ref<ShowFpsSwitch> s_current;
    engine::Ref<ShowFps> m_overlay;
};

}  // namespace range
