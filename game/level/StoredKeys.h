#pragma once

namespace range {

// The other keys the game keeps in the key-value store, with the defaults their readers use.
// Progress lives under GlobalValue::levelReached (integer; 1 where the level buttons read it, 0
// where the completion of a level reads it).
struct StoredKeys {
    // Float, 0 to 1: interface sounds and the countdown clock.
    static constexpr const char* kUISource = "UISource";
    // Float, 0 to 1: music; saved continuously by the home screen.
    static constexpr const char* kSliderBG = "Slider_BG";
    // Float, 0 to 1: sound effects.
    static constexpr const char* kSliderSE = "Slider_SE";
    // String: earliest instant of the next full-screen advertisement (see AdTimeSpan).
    static constexpr const char* kAdTimeSpanTime = "Ad_TimeSpan_TIME";

    // Every reader of a volume, the player's own sounds included: a fresh install plays at full
    // volume.
    static constexpr float kVolumeDefault = 1.0f;
    static constexpr int kLevelReachedForButtons = 1;
    static constexpr int kLevelReachedForCompletion = 0;
};

}  // namespace range
