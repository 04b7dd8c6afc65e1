/*
 * Turns presses and drags on a touch area into a knob position, which other code reads back as an
 * axis value. Awake finds the base and knob and measures their rest layout; without both, OnPress
 * and OnDrag do nothing. Pointer events lead to those two methods, which get the finger's position
 * through ReadPos and move FG. GetVector derives its result from where FG stands, so the knob's
 * transform is itself the stick's state. isanimaator is shared by all sticks and is worked out
 * again from their m_held flags on each release.
 */
#include "game/player/VCtrlsJoystick.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/JoystickTouches.h"

namespace range {

using engine::Vector2;
using engine::Vector3;

bool VCtrlsJoystick::isanimaator = false;

namespace {

Vector2 ScreenOf(const engine::RectTransform& rect) {
    const Vector3 p = rect.Position();
    return {p.x, p.y};
}

// A null parent gives a null result, so the lookups in Awake can be chained: a missing base also
// leaves the knob null.
engine::RectTransform* RectOfChild(const engine::Transform* parent, std::string_view name) {
    const engine::Transform* child = parent ? parent->Find(name) : nullptr;
    return child ? child->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void VCtrlsJoystick::Awake() {
    JoyStickRef = RectOfChild(&GetTransform(), "Joystick");
    FG = RectOfChild(JoyStickRef ? &JoyStickRef->GetTransform() : nullptr, "FG");
    if (!HasBaseAndKnob()) {
        engine::Log::Error(engine::Format("The joystick '{0}' needs a child 'Joystick' with a "
                                          "child 'FG', each with a RectTransform",
                                          GetGameObject().Name()),
                           this);
        return;
    }
    MeasureRest();
    // In the base's own units, before canvas scale: a base 200 wide gives 100, and OnDrag converts
    // it to pixels.
    radius = JoyStickRef->Size().x * 0.5f;
}

// Call it only while the knob is at rest, because FG's current position becomes the place
// OnPress(false) returns it to.
void VCtrlsJoystick::MeasureRest() {
    orgLoc = ScreenOf(*FG);
    location = ScreenOf(*JoyStickRef);
    m_measuredWidth = engine::Screen::Width();
    m_measuredHeight = engine::Screen::Height();
}

void VCtrlsJoystick::OnEnable() {
    if (AppearOnPress) {
        ShowChildren(false);
    }
}

void VCtrlsJoystick::OnDisable() {
    if (m_held) {
        // Goes through the normal release, so m_held is cleared and this stick no longer keeps
        // isanimaator true.
        OnPress(false);
    }
}

void VCtrlsJoystick::UpdateAnyHeld() {
    // One stick let go while another is held still drives the character.
    isanimaator = false;
    for (const VCtrlsJoystick* stick : engine::FindObjectsOfType<VCtrlsJoystick>(true)) {
        isanimaator = isanimaator || stick->m_held;
    }
}

// Writes `out` only when it returns true. A new touch is the last in the list, and its finger id
// is remembered; later reads look the index up again by that id. If finger 7 is at index 1 and the
// touch at index 0 lifts, finger 7 is found at its new index 0.
bool VCtrlsJoystick::ReadPos(bool newTouch, Vector2& out) {
    if (newTouch) {
        touchID = JoystickTouches::Count() - 1;
        m_fingerId.reset();
        if (const auto touch = JoystickTouches::At(touchID)) {
            m_fingerId = touch->fingerId;
        }
    } else if (m_fingerId) {
        const auto index = JoystickTouches::IndexOf(*m_fingerId);
        if (!index) {
            return false;
        }
        touchID = *index;
    }
    const auto touch = JoystickTouches::At(touchID);
    if (!touch) {
        return false;
    }
    out = touch->position;
    return true;
}

Vector2 VCtrlsJoystick::GetPos(bool newTouch) {
    Vector2 p;
    // A missing touch and one at the screen corner both give (0, 0); OnPress and OnDrag call
    // ReadPos, whose result tells them apart.
    return ReadPos(newTouch, p) ? p : Vector2{};
}

void VCtrlsJoystick::OnPress(bool pressed) {
    if (!HasBaseAndKnob()) {
        return;
    }
    if (pressed) {
        // Between presses the knob is at its rest point, so the new layout shows both anew.
        if (engine::Screen::Width() != m_measuredWidth ||
            engine::Screen::Height() != m_measuredHeight) {
            MeasureRest();
        }
        Vector2 p;
        if (AppearOnPress) {
            if (!ReadPos(true, p)) {
                return;
            }
            JoyStickRef->SetPosition({p.x, p.y, 0.0f});
            ShowChildren(true);
            // Measured after the base has moved, with its child knob carried along, so the rim
            // centre and the rest point belong to the new place.
            MeasureRest();
        }
        if (!ReadPos(true, p)) {
            return;
        }
        FG->SetPosition({p.x, p.y, 0.0f});
        engine::Log::Info("press", this);
        // Set only after a touch was read; a press that finds none leaves the stick not held.
        m_held = true;
        isanimaator = true;
        return;
    }
    if (AppearOnPress) {
        ShowChildren(false);
    }
    // Putting the knob back is also what returns GetVector to its rest value.
    FG->SetPosition({orgLoc.x, orgLoc.y, 0.0f});
    engine::Log::Info("un press", this);
    // Must come before UpdateAnyHeld, which reads this flag on each stick, this one included.
    m_held = false;
    m_fingerId.reset();
    UpdateAnyHeld();
}

void VCtrlsJoystick::OnDrag() {
    Vector2 p;
    if (!HasBaseAndKnob() || !ReadPos(false, p)) {
        return;
    }
    // The base's radius in screen pixels, so the knob stays on the drawn rim of a scaled canvas.
    const float rim = radius * PixelsPerUnit();
    Vector2 target = p;
    // Beyond the rim the knob keeps the finger's direction but stops at the rim: centre (100,
    // 100), rim 50 and finger (200, 100) give (150, 100).
    if (!InRange(location, p, rim)) {
        target = location + (p - location).Normalized() * rim;
    }
    // The axis lock comes after the rim limit, so a slanted drag moves the knob less: in the
    // example above, a finger at (200, 200) gives x of about 135, not 150.
    if (constraints == Constraints::Horizontal) {
        target.y = orgLoc.y;
    }
    if (constraints == Constraints::Vertical) {
        target.x = orgLoc.x;
    }
    FG->SetPosition({target.x, target.y, 0.0f});
}

bool VCtrlsJoystick::InRange(Vector2 center, Vector2 point, float radius) {
    const float dx = center.x - point.x;
    const float dy = center.y - point.y;
    // Compares squares to avoid a square root. A point exactly on the rim counts as outside, and
    // OnDrag then puts it back on the same rim.
    return dx * dx + dy * dy < radius * radius;
}

Vector3 VCtrlsJoystick::GetVector() const {
    // A zero radius, as before Awake has measured the base, would make the division below
    // meaningless.
    if (!FG || radius <= 0.0f) {
        return {};
    }
    // Both values are in the base's units, so canvas scale cancels out: radius 100 with the knob
    // 50 to the right gives x 0.5.
    return FG->LocalPosition() / radius;
}

float VCtrlsJoystick::GetAxis(int index) const {
    const Vector3 v = GetVector();
    switch (index) {
        case 0:
            return v.x;
        case 1:
            return v.y;
        case 2:
            return v.z;
        default:
            return 0.0f;
    }
}

float VCtrlsJoystick::GetAxis(std::string_view AxisName) const {
    if (AxisName == "Horizontal" || AxisName == "horizontal") {
        return GetVector().x;
    }
    if (AxisName == "Vertical" || AxisName == "vertical") {
        return GetVector().y;
    }
    return GetVector().x;
}

void VCtrlsJoystick::ShowChildren(bool value) {
    if (!JoyStickRef) {
        return;
    }
    // A copy: showing a child may run code that changes the hierarchy.
    const std::vector<engine::Transform*> children = JoyStickRef->GetTransform().Children();
    for (engine::Transform* child : children) {
        child->GetGameObject().SetActive(value);
    }
}

float VCtrlsJoystick::PixelsPerUnit() const {
    const float scale = JoyStickRef ? JoyStickRef->GetTransform().LossyScale().x : 1.0f;
    // A zero or negative scale counts as 1, which keeps the rim in OnDrag from collapsing or
    // turning negative.
    return scale > 0.0f ? scale : 1.0f;
}

// These kinds must match the cases in OnPointerEvent.
bool VCtrlsJoystick::HandlesPointer(engine::PointerEventKind kind) const {
    return kind == engine::PointerEventKind::Down || kind == engine::PointerEventKind::Up ||
           kind == engine::PointerEventKind::Drag;
}

// The event only says what happened; the position comes from JoystickTouches through ReadPos.
void VCtrlsJoystick::OnPointerEvent(engine::PointerEventKind kind,
                                    engine::PointerEventData& /*data*/) {
    switch (kind) {
        case engine::PointerEventKind::Down:
            OnPress(true);
            break;
        case engine::PointerEventKind::Up:
            OnPress(false);
            break;
        case engine::PointerEventKind::Drag:
            OnDrag();
            break;
        default:
            break;
    }
}

void VCtrlsJoystick::OnInitializePotentialDrag(engine::PointerEventData& data) {
    data.useDragThreshold = false;
}

void VCtrlsJoystick::Register(engine::TypeRegistry& registry) {
    registry.Enum<Constraints>("Constraints", {{"None", Constraints::None},
                                               {"Horizontal", Constraints::Horizontal},
                                               {"Vertical", Constraints::Vertical}});
    registry.Component<VCtrlsJoystick>("VCtrlsJoystick")
        .Field("constraints", &VCtrlsJoystick::constraints)
        .Field("AppearOnPress", &VCtrlsJoystick::AppearOnPress)
        .Operation("OnDrag", &VCtrlsJoystick::OnDrag);
}

}  // namespace range
