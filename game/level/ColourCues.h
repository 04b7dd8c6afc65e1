#pragma once

namespace range {

// The player's choice to see a shape or pattern wherever colour alone would carry meaning
// (bottle colours, locked levels, the health bar). Kept in the key-value store, so every scene
// and the next launch find it; read by the cues each frame, so a change shows at once.
class ColourCues {
public:
    // Integer: 1 the cues are shown, 0 they are not.
    static constexpr const char* kKey = "ColourCues";
    static constexpr bool kDefault = false;

    // A stored value other than 0 or 1 is reported (file and key) and the default holds.
    static bool Enabled();
    static void SetEnabled(bool on);
};

}  // namespace range
