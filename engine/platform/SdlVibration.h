#pragma once

#include "engine/device/Vibration.h"

namespace engine {

// The buzz of the window's devices: every open game controller rumbles through SDL (both
// motors at the strength asked for), and in the browser build the phone vibrates through the
// page's vibration call as well. A device without rumble, or a browser without vibration,
// stays still.
class SdlVibration final : public Vibration {
public:
    void Buzz(float strength, int milliseconds) override;
};

}  // namespace engine
