#pragma once

namespace engine {

// A short buzz of the device in the player's hands: a game controller's rumble on a desktop,
// the phone's vibration in a browser. The window's platform layer supplies one; headless runs
// and tests have none or a recording one, so the game only ever asks and never knows which.
class Vibration {
public:
    virtual ~Vibration() = default;
    // `strength` 0 to 1, `milliseconds` how long; a device that cannot buzz ignores it.
    virtual void Buzz(float strength, int milliseconds) = 0;
};

}  // namespace engine
