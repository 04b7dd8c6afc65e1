#pragma once

namespace engine {

// What the renderer may spend of a device's drawing budget, as the player chose it in the
// settings window: kept in the key-value store, so every scene and the next launch find it,
// and read by the renderer each frame, so a change shows at once. Without a running game the
// defaults hold.
class QualitySettings {
public:
    // Integer: 1 the sun casts shadows, 0 it does not.
    static constexpr const char* kShadowsKey = "Shadows";
    // Float: the share of the screen's width and height the 3D view is drawn at, then scaled
    // up; the interface is always drawn at the full size.
    static constexpr const char* kRenderScaleKey = "RenderScale";
    static constexpr bool kShadowsDefault = true;
    static constexpr float kRenderScaleDefault = 1.0f;
    static constexpr float kRenderScaleMin = 0.5f;
    static constexpr float kRenderScaleMax = 1.0f;

    // A stored value of the wrong kind or outside its range is reported once, naming the
    // store's file, and the default is used.
    static bool Shadows();
    static void SetShadows(bool on);
    static float RenderScale();
    static void SetRenderScale(float scale);
};

}  // namespace engine
