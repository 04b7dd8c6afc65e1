/*
 * Keeps the hover and press state of a control and shows it as a tint on its graphic. Pointer
 * events, SetInteractable and disabling change the state, then UpdateTint picks a single colour
 * from it. Derived controls call these handlers first and add their own reaction afterwards.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.Get()) {
        return g;
    }
    return GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool interactable) {
    m_interactable = interactable;
    if (!interactable) {
        m_pressed = false;
    }
    UpdateTint();
}

void Selectable::UpdateTint() {
    Graphic* g = Target();
    if (!g) {
        return;
    }
    // The first match wins: not interactable beats pressed, and pressed beats hovered. Only the
    // flag is read, not IsInteractable, so a disabled component does not take the disabled colour
    // from that alone.
    if (!m_interactable) {
        g->SetTint(colors.disabledColor);
    } else if (m_pressed) {
        g->SetTint(colors.pressedColor);
    } else if (m_hovers > 0) {
        g->SetTint(colors.highlightedColor);
    } else {
        g->SetTint(colors.normalColor);
    }
}

bool Selectable::HandlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Enter || kind == PointerEventKind::Exit ||
           kind == PointerEventKind::Down || kind == PointerEventKind::Up;
}

void Selectable::OnPointerEvent(PointerEventKind kind, PointerEventData& /*data*/) {
    switch (kind) {
        case PointerEventKind::Enter:
            // Counted even while not interactable, so the highlight is right once the control
            // reacts again.
            ++m_hovers;
            break;
        case PointerEventKind::Exit:
            // An Exit with no Enter left to match, as after OnDisable has reset the count, stays
            // at 0.
            m_hovers = m_hovers > 0 ? m_hovers - 1 : 0;
            break;
        case PointerEventKind::Down:
            m_pressed = IsInteractable();
            break;
        case PointerEventKind::Up:
            m_pressed = false;
            break;
        default:
            break;
    }
    UpdateTint();
}

void Selectable::OnEnable() {
    UpdateTint();
}

void Selectable::OnDisable() {
    m_hovers = 0;
    m_pressed = false;
    UpdateTint();
}

void Selectable::Register(TypeRegistry& r) {
    r.Record<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor);
    // Records a member list only, not a component of its own; Slider and Scrollbar take it over
    // with Inherit.
    MemberBuilder<Selectable>(MembersOf<Selectable>())
        .Property("interactable", &Selectable::Interactable, &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors);
}

}  // namespace engine
