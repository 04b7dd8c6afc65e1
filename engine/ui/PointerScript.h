#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"

namespace engine {

class DeviceInput;
class GameObject;
class RectTransform;

// What a scripted pointer action did: empty `problem` when it went through.
struct PointerResult {
    std::string problem;
    explicit operator bool() const { return problem.empty(); }
};

// Works the interface the way a player does, through DeviceInput and the event system: for
// tests and the autoplay player. `runFrame` advances the game by one frame. Objects are named
// by their path from a root ("Canvas/Information_pop/OK").
//
// Before acting on an object it checks that a player could: the object exists, is shown, and
// is the topmost thing under its centre (else the result says what covers it).
class PointerScript {
public:
    PointerScript(DeviceInput& input, std::function<void()> runFrame);

    // Mouse press and release at the object's centre, one frame each.
    PointerResult Click(std::string_view path);
    // The same with a finger.
    PointerResult Tap(std::string_view path, int fingerId = 0);
    // Presses a slider at its current value, drags to `value` (0..1 of its track) over a few
    // frames and releases.
    PointerResult DragSlider(std::string_view path, float value);
    // Presses at the object's centre, moves to `to` (screen pixels) in `steps` frames, releases.
    PointerResult Drag(std::string_view path, Vector2 to, int steps = 4);

    // Lower-level steps; each runs one frame.
    void MouseMove(Vector2 screen);
    void MouseDown(Vector2 screen);
    void MouseUp(Vector2 screen);
    void FingerDown(int fingerId, Vector2 screen);
    void FingerMove(int fingerId, Vector2 screen);
    void FingerUp(int fingerId);

    // Where a player would press the object, or a problem.
    static PointerResult Locate(std::string_view path, Vector2& centre);

private:
    DeviceInput& m_input;
    std::function<void()> m_runFrame;
};

}  // namespace engine
