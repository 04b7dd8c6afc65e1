#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEnums.h"

namespace engine {

// A handle of `Size` (0 to 1 of the track) at `Value` (0 to 1) along its track, the handle's
// parent. Dragging moves the value; a bar whose size shows an amount (health, say) is simply
// given a size.
class Scrollbar final : public Selectable {
public:
    Ref<RectTransform> handleRect;
    SlideDirection direction = SlideDirection::LeftToRight;
    Event onValueChanged;

    float Value() const { return m_value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float Size() const { return m_size; }
    // Clamped to 0..1.
    void SetSize(float size);

    bool HandlesPointer(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnEnable() override;

    static void Register(TypeRegistry& registry);

private:
    void Set(float value, bool notify);
    void UpdateVisuals();

    float m_value = 0.0f;
    float m_size = 0.2f;
    float m_grab = 0.0f;  // where along the handle it was grabbed, in track fractions
};

}  // namespace engine
