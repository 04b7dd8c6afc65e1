#pragma once

namespace range {

// The short buzz a counted hit gives the player's hands, unless the play settings turn it off.
// It only asks the device input's vibration, which the platform supplies (none headless).
class HitBuzz {
public:
    static constexpr float kStrength = 0.6f;
    static constexpr int kMilliseconds = 60;

    // A target was counted as hit.
    static void CountedHit();
};

}  // namespace range
