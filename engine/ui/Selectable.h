#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class TypeRegistry;

// Colours a selectable's graphic takes in each state (multiplied with its own colour).
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the controls a pointer works: it tints `targetGraphic` while hovered or pressed and
// stops reacting (greyed) when not interactable.
class Selectable : public Component, public PointerHandler {
public:
    // Null: the graphic on the same object.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    bool IsInteractable() const { return m_interactable && IsActiveAndEnabled(); }
    bool IsHovered() const { return m_hovers > 0; }
    bool IsPressed() const { return m_pressed; }

    bool HandlesPointer(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;

    // The members every selectable shares; derived types take them over with Inherit.
    static void Register(TypeRegistry& registry);

protected:
    Selectable() = default;
    Graphic* Target() const;
    void UpdateTint();

private:
    bool m_interactable = true;
    int m_hovers = 0;
    bool m_pressed = false;
};

}  // namespace engine
