#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/device/DeviceInput.h"

namespace engine {

// A device-input source that plays a script frame by frame: tests and the autoplay player press
// keys, move the pointer and sticks, touch and drag through the same path as the window does.
//
// Frames count this source's polls: frame 0 is the first frame start after it was added to a
// DeviceInput. A step due at a frame that has already gone by plays at the next frame start;
// steps of one frame play in the order they were added.
class ScriptedInput final : public InputSource {
public:
    using Step = std::function<void(DeviceInput&)>;

    ScriptedInput& At(int frame, Step step);

    ScriptedInput& KeyDown(int frame, KeyCode key);
    ScriptedInput& KeyUp(int frame, KeyCode key);
    // Down at `frame`, up `frames` frames later (at least one).
    ScriptedInput& Hold(int frame, KeyCode key, int frames);
    ScriptedInput& Tap(int frame, KeyCode key) { return Hold(frame, key, 1); }

    ScriptedInput& MouseMovedBy(int frame, Vector2 delta);
    ScriptedInput& MouseMovedTo(int frame, Vector2 position);
    ScriptedInput& MouseWheel(int frame, Vector2 notches);

    // The controller of `slot` must be connected (DeviceInput::JoystickConnected) by then.
    ScriptedInput& JoystickButton(int frame, int slot, int button, bool down);
    ScriptedInput& JoystickAxis(int frame, int slot, int axis, float value);

    // The finger goes down at `from` on `frame`, moves in equal steps to reach `to` `frames`
    // frames later (at least one), and is lifted on the frame after that.
    ScriptedInput& Drag(int frame, int fingerId, Vector2 from, Vector2 to, int frames);

    ScriptedInput& TextTyped(int frame, std::string utf8);

    // Frame starts played so far.
    int FramesPolled() const { return m_frame; }
    // Whether every step added so far has been played.
    bool Done() const { return m_steps.empty(); }

    void Poll(DeviceInput& input) override;

private:
    std::multimap<int, Step> m_steps;
    int m_frame = 0;
};

}  // namespace engine
