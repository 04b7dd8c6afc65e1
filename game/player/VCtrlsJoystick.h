#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Axis lock of a joystick's knob.
enum class Constraints : int32_t { None = 0, Horizontal = 1, Vertical = 2 };

// An on-screen stick: a round base (the child "Joystick") and a knob (its child "FG"). A finger
// or the mouse pressed on the control drags the knob inside the base's circle, and the knob's
// offset from the base's centre is read back as an axis vector of length up to 1.
//
// The control takes the pointer events of its own object, which is the touch area (an
// invisible image, say) with the base and knob inside it: a press calls OnPress(true), a
// release OnPress(false), a drag OnDrag(). The knob follows the newest touch at the press; if
// other fingers lift and the list of touches shifts, it keeps following that finger, and once
// that finger is gone a drag leaves the knob where it is. When the window has been resized
// since the rest position was read, a press reads it again from the new layout.
class VCtrlsJoystick final : public engine::Component, public engine::PointerHandler {
public:
    Constraints constraints = Constraints::None;
    // Hidden until pressed, then shown under the finger.
    bool AppearOnPress = false;
    engine::Ref<engine::RectTransform> JoyStickRef;  // the base
    engine::Ref<engine::RectTransform> FG;           // the knob
    // Screen position of the base's centre, pixels from the bottom-left.
    engine::Vector2 location;
    // Half the base's width, in the base's units: how far the knob travels.
    float radius = 0.0f;
    // The knob's rest position on the screen.
    engine::Vector2 orgLoc;
    // Set by a press of any joystick, cleared by any release (and by the touch character's
    // jump, crouch and stand-up).
    static bool isanimaator;
    // Index, in the list of current touches, of the touch that drives the knob.
    int32_t touchID = 0;

    void Awake() override;
    void OnEnable() override;
    // Hidden while held, a stick lets go (nothing else would tell it the finger is gone).
    void OnDisable() override;

    void OnPress(bool pressed);
    void OnDrag();
    // The knob's offset from the base's centre over `radius`, in the base's units.
    engine::Vector3 GetVector() const;
    // Component `index` of GetVector() (0 x, 1 y, 2 z); 0 for any other index.
    float GetAxis(int index) const;
    // "Vertical" or "vertical" give y; any other name gives x.
    float GetAxis(std::string_view AxisName) const;
    engine::Vector2 GetPos() { return GetPos(false); }
    // Screen position of the joystick's touch; with `newTouch` the newest touch is taken first.
    // (0, 0) when there is no such touch.
    engine::Vector2 GetPos(bool newTouch);

    bool HandlesPointer(engine::PointerEventKind kind) const override;
    void OnPointerEvent(engine::PointerEventKind kind, engine::PointerEventData& data) override;
    // The knob follows from the first pixel of movement, without the drag threshold.
    void OnInitializePotentialDrag(engine::PointerEventData& data) override;

    static void Register(engine::TypeRegistry& registry);

private:
    bool ReadPos(bool newTouch, engine::Vector2& out);
    static bool InRange(engine::Vector2 center, engine::Vector2 point, float radius);
    void ShowChildren(bool value);
    // Screen pixels per unit of the base; 1 on a canvas that is not scaled.
    float PixelsPerUnit() const;
    bool HasBaseAndKnob() const { return JoyStickRef && FG; }
    // Reads `location` and `orgLoc` from the layout, and notes the screen size they fit.
    void MeasureRest();

    int m_measuredWidth = 0;
    int m_measuredHeight = 0;

    // The finger chosen at the press.
    std::optional<int> m_fingerId;
    bool m_held = false;
    // isanimaator: whether any stick is held.
    static void UpdateAnyHeld();
};

}  // namespace range
