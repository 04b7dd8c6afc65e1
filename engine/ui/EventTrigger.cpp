/*
 * Fires the Event field that matches the kind of a pointer event. HandlesPointer and
 * OnPointerEvent both pick the field through For, so the kinds reported as handled are exactly
 * those whose field is not empty. The event's data is not passed on.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

const Event& EventTrigger::For(PointerEventKind kind) const {
    switch (kind) {
        case PointerEventKind::Enter:
            return onPointerEnter;
        case PointerEventKind::Exit:
            return onPointerExit;
        case PointerEventKind::Down:
            return onPointerDown;
        case PointerEventKind::Up:
            return onPointerUp;
        case PointerEventKind::Click:
            return onPointerClick;
        case PointerEventKind::BeginDrag:
            return onBeginDrag;
        case PointerEventKind::Drag:
            return onDrag;
        case PointerEventKind::EndDrag:
            return onEndDrag;
    }
    // Reached only by a value outside the cases above; a new kind without its own case would fire
    // the click binding.
    return onPointerClick;
}

bool EventTrigger::HandlesPointer(PointerEventKind kind) const {
    return !For(kind).Empty();
}

void EventTrigger::OnPointerEvent(PointerEventKind kind, PointerEventData& /*data*/) {
    For(kind).Invoke();
}

// The strings are the keys given to the registry; renaming a member leaves them as they are.
void EventTrigger::Register(TypeRegistry& r) {
    r.Component<EventTrigger>("EventTrigger")
        .Field("onPointerDown", &EventTrigger::onPointerDown)
        .Field("onPointerUp", &EventTrigger::onPointerUp)
        .Field("onPointerClick", &EventTrigger::onPointerClick)
        .Field("onBeginDrag", &EventTrigger::onBeginDrag)
        .Field("onDrag", &EventTrigger::onDrag)
        .Field("onEndDrag", &EventTrigger::onEndDrag)
        .Field("onPointerEnter", &EventTrigger::onPointerEnter)
        .Field("onPointerExit", &EventTrigger::onPointerExit);
}

}  // namespace engine
