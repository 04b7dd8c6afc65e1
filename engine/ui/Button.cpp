/*
 * Turns a click into the onClick event, whether it comes from a pointer or from a direct Press.
 * Both routes pass the same IsInteractable check, and other pointer events go on to Selectable.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void Button::Press() {
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

bool Button::HandlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Click || Selectable::HandlesPointer(kind);
}

void Button::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    if (kind == PointerEventKind::Click) {
        Press();
        return;
    }
    Selectable::OnPointerEvent(kind, data);
}

void Button::Register(TypeRegistry& r) {
    r.Component<Button>("Button")
        .Inherit<Selectable>()
        .Field("onClick", &Button::onClick)
        .Operation("Press", &Button::Press);
}

}  // namespace engine
