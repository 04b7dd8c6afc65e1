/*
 * Plays scripted device calls at chosen frames. The building methods wrap each call in a step
 * stored by frame number, and every Poll runs the steps that are due, then advances the frame
 * count. Steps capture their arguments by value because they run long after the building call has
 * returned.
 */
#include "engine/device/ScriptedInput.h"

#include <algorithm>
#include <utility>

namespace engine {

ScriptedInput& ScriptedInput::At(int frame, Step step) {
    // A multimap keeps steps of equal frame in insertion order, so a press added before a release
    // plays first.
    m_steps.emplace(frame, std::move(step));
    return *this;
}

ScriptedInput& ScriptedInput::KeyDown(int frame, KeyCode key) {
    return At(frame, [key](DeviceInput& d) { d.KeyDown(key); });
}

ScriptedInput& ScriptedInput::KeyUp(int frame, KeyCode key) {
    return At(frame, [key](DeviceInput& d) { d.KeyUp(key); });
}

ScriptedInput& ScriptedInput::Hold(int frame, KeyCode key, int frames) {
    // Hold(10, key, 3) presses at 10 and releases at 13; a count of 0 or less still releases one
    // frame later.
    return KeyDown(frame, key).KeyUp(frame + std::max(1, frames), key);
}

ScriptedInput& ScriptedInput::MouseMovedBy(int frame, Vector2 delta) {
    return At(frame, [delta](DeviceInput& d) { d.MouseMovedBy(delta); });
}

ScriptedInput& ScriptedInput::MouseMovedTo(int frame, Vector2 position) {
    return At(frame, [position](DeviceInput& d) { d.MouseMovedTo(position); });
}

ScriptedInput& ScriptedInput::MouseWheel(int frame, Vector2 notches) {
    return At(frame, [notches](DeviceInput& d) { d.MouseWheel(notches); });
}

ScriptedInput& ScriptedInput::JoystickButton(int frame, int slot, int button, bool down) {
    return At(frame, [=](DeviceInput& d) { d.JoystickButton(slot, button, down); });
}

ScriptedInput& ScriptedInput::JoystickAxis(int frame, int slot, int axis, float value) {
    return At(frame, [=](DeviceInput& d) { d.JoystickAxis(slot, axis, value); });
}

ScriptedInput& ScriptedInput::Drag(int frame, int fingerId, Vector2 from, Vector2 to, int frames) {
    const int steps = std::max(1, frames);
    At(frame, [=](DeviceInput& d) { d.TouchBegan(fingerId, from); });
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Computed from `from` each time, so rounding does not build up. Going from x 0 to 30 in 3
        // frames from frame 5 gives 10, 20 and 30 at frames 6, 7 and 8, and the lift at 9.
        const Vector2 p = from + (to - from) * t;
        At(frame + i, [=](DeviceInput& d) { d.TouchMoved(fingerId, p); });
    }
    return At(frame + steps + 1, [=](DeviceInput& d) { d.TouchEnded(fingerId); });
}

ScriptedInput& ScriptedInput::TextTyped(int frame, std::string utf8) {
    return At(frame, [text = std::move(utf8)](DeviceInput& d) { d.TextTyped(text); });
}

void ScriptedInput::Poll(DeviceInput& input) {
    // A step may add further steps; those due now play in this same poll.
    while (!m_steps.empty() && m_steps.begin()->first <= m_frame) {
        // Taken out and erased before it runs: a step may add one for an earlier frame, which
        // would become begin() and be erased in its place.
        Step step = std::move(m_steps.begin()->second);
        m_steps.erase(m_steps.begin());
        step(input);
    }
    // Advanced last, so a step sees FramesPolled() equal to the frame being played.
    ++m_frame;
}

}  // namespace engine
