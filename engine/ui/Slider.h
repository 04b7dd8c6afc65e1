#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEnums.h"

namespace engine {

// A value between `minValue` and `maxValue` (0 and 1 by default) set by pressing or dragging
// along it. The fill rectangle grows with the value and the handle rides at its end; both are
// moved through their anchors. `onValueChanged` runs when the value changes by the pointer or
// by SetValue.
class Slider final : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SlideDirection direction = SlideDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event onValueChanged;

    float Value() const { return m_value; }
    void SetValue(float value);
    // For loading and for code that must not trigger `onValueChanged`.
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    bool HandlesPointer(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnEnable() override;

    static void Register(TypeRegistry& registry);

private:
    float Clamp(float v) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    float m_value = 0.0f;
};

// Where a pointer lies along a slide direction of `area`, 0 at the start and 1 at the end.
float SlidePosition(const RectTransform& area, SlideDirection direction, Vector2 screen);
// Sets the anchors of `rect` to span `from`..`to` along the direction (full across it).
void SetSlideAnchors(RectTransform& rect, SlideDirection direction, float from, float to);

}  // namespace engine
