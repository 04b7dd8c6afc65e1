// Index of this file:
//   [SECTION] construction and sources
//   [SECTION] the frame
//   [SECTION] events
//   [SECTION] queries
//   [SECTION] feeding input
//   [SECTION] scripted calls

#include "engine/device/DeviceInput.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/device/KeyNames.h"

namespace engine {

namespace {
// Turns input reported at any moment into state that is updated at frame start. Most feeding calls
// append an event to m_events; OnFrameStart polls the sources, clears the last frame's edges and
// deltas, then hands the queue to Apply, which updates keys, pointer, touches, controllers and
// text. Key edges also gather in pending sets, which OnPhysicsStepBegin moves to the step sets
// before fixed-step code reads them. Controller connection, composition text and the plain setters
// bypass the queue and act at once. Calls passed to Tap can be repeated later through Perform,
// which goes through the same feeding methods.
DeviceInput* g_current = nullptr;
}

// =================================================================================================
// [SECTION] construction and sources

DeviceInput::DeviceInput() {
    // The instance constructed last becomes the current one.
    g_current = this;
}

DeviceInput::~DeviceInput() {
    // A newer instance may have taken over g_current, and destroying the older one must not clear
    // it.
    if (g_current == this) {
        g_current = nullptr;
    }
}

DeviceInput* DeviceInput::Current() {
    return g_current;
}

// Stores a plain pointer without taking ownership, so a source must be removed before it is
// destroyed. A duplicate is ignored, otherwise it would be polled twice a frame.
void DeviceInput::AddSource(InputSource* source) {
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) {
        m_sources.push_back(source);
    }
}

void DeviceInput::RemoveSource(InputSource* source) {
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

// =================================================================================================
// [SECTION] the frame

void DeviceInput::OnFrameStart() {
    // Polling comes first so that events the sources queue are applied in this same frame. A
    // source must not add or remove sources from inside Poll, because that would invalidate this
    // loop.
    for (InputSource* source : m_sources) {
        source->Poll(*this);
    }
    m_down.fill(false);
    m_up.fill(false);
    m_anyDown = false;
    // Ends the effect of ResetInputAxes on GetAxis. Joystick axes zeroed by that call stay 0 until
    // a new axis event arrives.
    m_axesReset = false;
    m_mouseDelta = {};
    m_wheel = {};
    m_primaryTouchDelta = {};
    m_text.clear();
    m_accelEvents.clear();
    // Touches that ended last frame are gone; the rest stand still until they move.
    m_touches.erase(std::remove_if(m_touches.begin(), m_touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended ||
                                              t.phase == TouchPhase::Canceled;
                                   }),
                    m_touches.end());
    // This must run before the queue is applied, so that Began and Moved set below survive for the
    // whole frame.
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Swapping leaves m_events empty, so anything queued from here on waits for the next frame,
    // and the loop runs over a vector nobody else appends to.
    std::vector<Event> events;
    events.swap(m_events);
    for (const Event& e : events) {
        Apply(e);
    }
    // Edges are merged with OR, not copied, so they outlive frames without a physics step. A key
    // pressed in frame 1 loses m_down at the start of frame 2, but m_pendingDown stays true until
    // a step begins.
    for (size_t i = 0; i < kKeyCount; ++i) {
        m_pendingDown[i] = m_pendingDown[i] || m_down[i];
        m_pendingUp[i] = m_pendingUp[i] || m_up[i];
    }
}

// Hands the gathered edges to the step that is starting and empties the pending sets. With two
// steps in one frame, the second copies empty sets and sees no press.
void DeviceInput::OnPhysicsStepBegin() {
    m_stepDown = m_pendingDown;
    m_stepUp = m_pendingUp;
    m_pendingDown.fill(false);
    m_pendingUp.fill(false);
}

bool DeviceInput::InStep() {
    // Device input also works without a runtime (a window's events, tests of the pump).
    const Runtime* rt = Runtime::TryCurrent();
    // Without a runtime this is false, so GetKeyDown and GetKeyUp fall back to the per-frame sets.
    return rt && rt->GetTime().inFixedStep;
}

void DeviceInput::Press(KeyCode key) {
    // KeyDown queues keys unchecked, so the range is enforced here, before the key becomes an
    // index. Valid indices run from 0 to 509.
    if (!InRange(key)) {
        return;
    }
    const auto i = static_cast<size_t>(key);
    if (m_held[i]) {
        return;  // key repeat
    }
    // m_held and m_heldCount change together here and in Release, which keeps the count equal to
    // the number of held keys that AnyKey relies on.
    m_held[i] = true;
    m_down[i] = true;
    m_anyDown = true;
    ++m_heldCount;
}

// Leaves m_down alone, so a key pressed and released within one queue ends up not held but with
// both its down and up edges set, and a quick tap is still seen.
void DeviceInput::Release(KeyCode key) {
    if (!InRange(key)) {
        return;
    }
    const auto i = static_cast<size_t>(key);
    // A release without a press gives no up edge and must not lower the count below the keys
    // really held.
    if (!m_held[i]) {
        return;
    }
    m_held[i] = false;
    m_up[i] = true;
    --m_heldCount;
}

// "JoystickButtonB" is held while button B is held on any controller.
void DeviceInput::SetAnyJoystickButton(int button) {
    // The state is recomputed from every connected controller. If two hold button 3 and one lets
    // go, held stays true and Press returns early, so there is neither a false release nor a
    // second down edge. The caller has already checked the range of button.
    bool held = false;
    for (const Joystick& j : m_joysticks) {
        held = held || (j.connected && j.buttons[static_cast<size_t>(button)]);
    }
    const KeyCode any = AnyJoystickButtonKey(button);
    if (held) {
        Press(any);
    } else {
        Release(any);
    }
}

// =================================================================================================
// [SECTION] events

void DeviceInput::Apply(const Event& event) {
    if (const auto* k = std::get_if<KeyEvent>(&event)) {
        if (k->down) {
            Press(k->key);
        } else {
            Release(k->key);
        }
    } else if (const auto* p = std::get_if<PointerEvent>(&event)) {
        if (p->absolute) {
            // Differences add up over the frame: moves from x 100 to 110 and then to 130 give 10 +
            // 20 = 30. The delta has to be taken before the position is overwritten.
            m_mouseDelta += p->value - m_mousePosition;
            m_mousePosition = p->value;
        } else {
            // Relative movement adds to the delta only; the stored pointer position stays where it
            // was.
            m_mouseDelta += p->value;
        }
    } else if (const auto* w = std::get_if<WheelEvent>(&event)) {
        m_wheel += w->notches;
    } else if (const auto* t = std::get_if<TouchEvent>(&event)) {
        auto it = std::find_if(m_touches.begin(), m_touches.end(),
                               [&](const Touch& x) { return x.fingerId == t->fingerId; });
        if (t->phase == TouchPhase::Began) {
            // A finger already in the list cannot begin again, and with multi-touch off a new
            // finger is ignored while another touch is listed. Later events for an ignored finger
            // find no entry and are dropped below.
            if (it != m_touches.end() || (!m_multiTouch && !m_touches.empty())) {
                return;
            }
            Touch touch;
            touch.fingerId = t->fingerId;
            touch.position = t->position;
            touch.phase = TouchPhase::Began;
            m_touches.push_back(touch);
            return;
        }
        if (it == m_touches.end()) {
            return;
        }
        if (t->phase == TouchPhase::Moved) {
            const Vector2 d = t->position - it->position;
            it->deltaPosition += d;
            it->position = t->position;
            // The primary touch is the first in the list; its movement also feeds the mouse axes
            // in GetAxis.
            if (it == m_touches.begin()) {
                m_primaryTouchDelta += d;
            }
            // A touch that begins and moves in the same frame keeps reporting Began, so readers do
            // not miss its start.
            if (it->phase != TouchPhase::Began) {
                it->phase = TouchPhase::Moved;
            }
        } else {
            // Only the phase changes. TouchEnded and TouchCanceled queue an empty position, so the
            // touch keeps its last known one.
            it->phase = t->phase;
        }
    } else if (const auto* jb = std::get_if<JoystickButtonEvent>(&event)) {
        if (jb->slot < 0 || jb->slot >= static_cast<int>(m_joysticks.size()) || jb->button < 0 ||
            jb->button >= 20) {
            return;
        }
        Joystick& j = m_joysticks[static_cast<size_t>(jb->slot)];
        // The button must be stored before SetAnyJoystickButton runs, because that method reads
        // this array.
        j.buttons[static_cast<size_t>(jb->button)] = jb->down;
        // Controllers past the eighth have no keys of their own.
        if (jb->slot < 8) {
            const KeyCode own = JoystickButtonKey(jb->slot, jb->button);
            if (jb->down) {
                Press(own);
            } else {
                Release(own);
            }
        }
        SetAnyJoystickButton(jb->button);
    } else if (const auto* ja = std::get_if<JoystickAxisEvent>(&event)) {
        if (ja->slot < 0 || ja->slot >= static_cast<int>(m_joysticks.size()) || ja->axis < 0 ||
            ja->axis >= RawAxis::kJoystickAxes) {
            return;
        }
        m_joysticks[static_cast<size_t>(ja->slot)].axes[static_cast<size_t>(ja->axis)] =
            std::clamp(ja->value, -1.0f, 1.0f);
    } else if (const auto* tx = std::get_if<TextEvent>(&event)) {
        m_text += tx->text;
    } else if (const auto* ac = std::get_if<AccelerationEvent>(&event)) {
        m_accelEvents.push_back(*ac);
        // Readings are applied in order, so the last one in the queue becomes the current
        // acceleration.
        m_acceleration = ac->acceleration;
    }
}

// =================================================================================================
// [SECTION] queries

float DeviceInput::GetAxis(const RawAxis& axis) const {
    if (m_axesReset) {
        return 0.0f;
    }
    // Mouse axes combine pointer and primary touch movement: 30 pixels of pointer and 10 of touch
    // along x give 40 * 0.1 = 4. One wheel notch gives 0.1.
    if (axis.kind == RawAxis::Kind::Mouse) {
        switch (axis.axis) {
            case 0:
                return (m_mouseDelta.x + m_primaryTouchDelta.x) * kMouseAxisScale;
            case 1:
                return (m_mouseDelta.y + m_primaryTouchDelta.y) * kMouseAxisScale;
            case 2:
                return m_wheel.y * kMouseAxisScale;
            default:
                return 0.0f;
        }
    }
    if (axis.joystick < 0 || axis.joystick >= static_cast<int>(m_joysticks.size()) ||
        axis.axis < 0 || axis.axis >= RawAxis::kJoystickAxes) {
        return 0.0f;
    }
    const Joystick& j = m_joysticks[static_cast<size_t>(axis.joystick)];
    return j.connected ? j.axes[static_cast<size_t>(axis.axis)] : 0.0f;
}

float DeviceInput::GetAxis(std::string_view name) const {
    const auto axis = RawAxis::Parse(name);
    return axis ? GetAxis(*axis) : 0.0f;
}

const Touch& DeviceInput::GetTouch(int index) const {
    // A static neutral touch lets the method return a valid reference even for a bad index.
    static const Touch kNone{};
    if (index < 0 || index >= static_cast<int>(m_touches.size())) {
        return kNone;
    }
    return m_touches[static_cast<size_t>(index)];
}

std::vector<std::string> DeviceInput::JoystickNames() const {
    std::vector<std::string> names;
    names.reserve(m_joysticks.size());
    for (const Joystick& j : m_joysticks) {
        names.push_back(j.connected ? j.name : std::string());
    }
    return names;
}

void DeviceInput::ClaimKey(KeyCode key) {
    if (InRange(key)) {
        ++m_claims[static_cast<size_t>(key)];
    }
}

void DeviceInput::ReleaseKeyClaim(KeyCode key) {
    // The check for a positive count makes a surplus release harmless; an unsigned count would
    // otherwise wrap from 0 to 65535 and leave the key claimed.
    if (InRange(key) && m_claims[static_cast<size_t>(key)] > 0) {
        --m_claims[static_cast<size_t>(key)];
    }
}

// m_held is left alone: a key held through the reset gives no new down edge, and its later release
// still gives an up edge. The pending and step sets are cleared too, or a physics step could still
// report an earlier press.
void DeviceInput::ResetInputAxes() {
    m_down.fill(false);
    m_up.fill(false);
    m_pendingDown.fill(false);
    m_pendingUp.fill(false);
    m_stepDown.fill(false);
    m_stepUp.fill(false);
    m_anyDown = false;
    m_axesReset = true;
    for (Joystick& j : m_joysticks) {
        j.axes.fill(0.0f);
    }
}

// =================================================================================================
// [SECTION] feeding input

void DeviceInput::KeyDown(KeyCode key) {
    // The tap hears the call before it is queued and before any range check, so calls that are
    // later ignored are reported as well.
    Tap(InputCall(InputCall::Kind::KeyDown, static_cast<int32_t>(key)));
    m_events.emplace_back(KeyEvent{key, true});
}
void DeviceInput::KeyUp(KeyCode key) {
    Tap(InputCall(InputCall::Kind::KeyUp, static_cast<int32_t>(key)));
    m_events.emplace_back(KeyEvent{key, false});
}
void DeviceInput::MouseMovedTo(Vector2 position) {
    Tap(InputCall(InputCall::Kind::MouseMovedTo, 0, 0, position.x, position.y));
    m_events.emplace_back(PointerEvent{position, true});
}
void DeviceInput::MouseMovedBy(Vector2 delta) {
    Tap(InputCall(InputCall::Kind::MouseMovedBy, 0, 0, delta.x, delta.y));
    m_events.emplace_back(PointerEvent{delta, false});
}
void DeviceInput::MouseWheel(Vector2 notches) {
    Tap(InputCall(InputCall::Kind::MouseWheel, 0, 0, notches.x, notches.y));
    m_events.emplace_back(WheelEvent{notches});
}

void DeviceInput::TouchBegan(int fingerId, Vector2 position) {
    Tap(InputCall(InputCall::Kind::TouchBegan, fingerId, 0, position.x, position.y));
    m_events.emplace_back(TouchEvent{fingerId, position, TouchPhase::Began});
}
void DeviceInput::TouchMoved(int fingerId, Vector2 position) {
    Tap(InputCall(InputCall::Kind::TouchMoved, fingerId, 0, position.x, position.y));
    m_events.emplace_back(TouchEvent{fingerId, position, TouchPhase::Moved});
}
void DeviceInput::TouchEnded(int fingerId) {
    Tap(InputCall(InputCall::Kind::TouchEnded, fingerId));
    m_events.emplace_back(TouchEvent{fingerId, {}, TouchPhase::Ended});
}
void DeviceInput::TouchCanceled(int fingerId) {
    Tap(InputCall(InputCall::Kind::TouchCanceled, fingerId));
    m_events.emplace_back(TouchEvent{fingerId, {}, TouchPhase::Canceled});
}

int DeviceInput::JoystickConnected(std::string name) {
    // The name goes to the tap before std::move takes it below.
    Tap(InputCall(InputCall::Kind::JoystickConnected, 0, 0, 0.0f, 0.0f, name));
    // The lowest unplugged slot is reused first: with slots 0 and 1 in use and 0 unplugged, the
    // next controller gets 0. The fresh Joystick starts with zero axes and no buttons held.
    for (size_t i = 0; i < m_joysticks.size(); ++i) {
        if (!m_joysticks[i].connected) {
            m_joysticks[i] = Joystick{std::move(name), true, {}, {}};
            return static_cast<int>(i);
        }
    }
    if (m_joysticks.size() >= static_cast<size_t>(RawAxis::kJoysticks)) {
        return -1;
    }
    m_joysticks.push_back(Joystick{std::move(name), true, {}, {}});
    return static_cast<int>(m_joysticks.size() - 1);
}

void DeviceInput::JoystickDisconnected(int slot) {
    Tap(InputCall(InputCall::Kind::JoystickDisconnected, slot));
    if (slot < 0 || slot >= static_cast<int>(m_joysticks.size())) {
        return;
    }
    // Buttons held on the controller let go with it (a replay repeats the disconnect, not these).
    m_inDisconnect = true;
    // JoystickButton only queues the releases, so the keys let go at the next frame start, when
    // Apply handles them.
    for (int b = 0; b < 20; ++b) {
        if (m_joysticks[static_cast<size_t>(slot)].buttons[static_cast<size_t>(b)]) {
            JoystickButton(slot, b, false);
        }
    }
    m_inDisconnect = false;
    // The slot is emptied but never erased, so the numbers of the other controllers do not shift.
    Joystick& j = m_joysticks[static_cast<size_t>(slot)];
    j.connected = false;
    j.name.clear();
    j.axes.fill(0.0f);
}

void DeviceInput::JoystickButton(int slot, int button, bool down) {
    if (!m_inDisconnect) {
        // The button state travels as 1 or 0 in the call's x value, which Perform turns back into
        // a bool.
        Tap(InputCall(InputCall::Kind::JoystickButton, slot, button, down ? 1.0f : 0.0f));
    }
    m_events.emplace_back(JoystickButtonEvent{slot, button, down});
}

void DeviceInput::JoystickAxis(int slot, int axis, float value) {
    Tap(InputCall(InputCall::Kind::JoystickAxis, slot, axis, value));
    m_events.emplace_back(JoystickAxisEvent{slot, axis, value});
}

void DeviceInput::TextTyped(std::string utf8) {
    Tap(InputCall(InputCall::Kind::TextTyped, 0, 0, 0.0f, 0.0f, utf8));
    m_events.emplace_back(TextEvent{std::move(utf8)});
}

void DeviceInput::CompositionChanged(std::string text, Vector2 cursor) {
    Tap(InputCall(InputCall::Kind::CompositionChanged, 0, 0, cursor.x, cursor.y, text));
    // Composition state is replaced at once, without waiting for the next frame.
    m_composition = std::move(text);
    m_compositionCursor = cursor;
}

// Writes the sensor state directly. The one gyro rate fills both the plain and unbiased fields,
// and the one heading serves as both magnetic and true.
void DeviceInput::SetMotion(Vector3 acceleration, Vector3 gyroRate, float compassHeading) {
    m_acceleration = acceleration;
    m_gyro.rotationRate = gyroRate;
    m_gyro.rotationRateUnbiased = gyroRate;
    m_compass.magneticHeading = compassHeading;
    m_compass.trueHeading = compassHeading;
}

void DeviceInput::AccelerationMeasured(Vector3 acceleration, float deltaTime) {
    m_events.emplace_back(AccelerationEvent{acceleration, deltaTime});
}

AccelerationEvent DeviceInput::GetAccelerationEvent(int index) const {
    if (index < 0 || index >= static_cast<int>(m_accelEvents.size())) {
        return {};
    }
    return m_accelEvents[static_cast<size_t>(index)];
}

}  // namespace engine

namespace engine {

// =================================================================================================
// [SECTION] scripted calls

void DeviceInput::Tap(const InputCall& call) {
    if (m_tap) {
        m_tap(call);
    }
}

void DeviceInput::SetMousePresent(bool present) {
    Tap(InputCall(InputCall::Kind::MousePresent, present ? 1 : 0));
    m_mousePresent = present;
}

void DeviceInput::SetTouchSupported(bool supported) {
    Tap(InputCall(InputCall::Kind::TouchSupported, supported ? 1 : 0));
    m_touchSupported = supported;
}

// Goes through the public feeding methods, so replayed events also wait for the next frame start,
// and a tap that is set hears them again. The slot returned by JoystickConnected is dropped; the
// same calls from the same starting state assign the same slots.
void DeviceInput::Perform(const InputCall& c) {
    using K = InputCall::Kind;
    switch (c.kind) {
        case K::KeyDown:
            KeyDown(static_cast<KeyCode>(c.i0));
            break;
        case K::KeyUp:
            KeyUp(static_cast<KeyCode>(c.i0));
            break;
        case K::MouseMovedTo:
            MouseMovedTo({c.x, c.y});
            break;
        case K::MouseMovedBy:
            MouseMovedBy({c.x, c.y});
            break;
        case K::MouseWheel:
            MouseWheel({c.x, c.y});
            break;
        case K::MousePresent:
            SetMousePresent(c.i0 != 0);
            break;
        case K::TouchBegan:
            TouchBegan(c.i0, {c.x, c.y});
            break;
        case K::TouchMoved:
            TouchMoved(c.i0, {c.x, c.y});
            break;
        case K::TouchEnded:
            TouchEnded(c.i0);
            break;
        case K::TouchCanceled:
            TouchCanceled(c.i0);
            break;
        case K::TouchSupported:
            SetTouchSupported(c.i0 != 0);
            break;
        case K::JoystickConnected:
            JoystickConnected(c.text);
            break;
        case K::JoystickDisconnected:
            JoystickDisconnected(c.i0);
            break;
        case K::JoystickButton:
            JoystickButton(c.i0, c.i1, c.x != 0.0f);
            break;
        case K::JoystickAxis:
            JoystickAxis(c.i0, c.i1, c.x);
            break;
        case K::TextTyped:
            TextTyped(c.text);
            break;
        case K::CompositionChanged:
            CompositionChanged(c.text, {c.x, c.y});
            break;
    }
}

}  // namespace engine
