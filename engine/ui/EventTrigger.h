#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class TypeRegistry;

// Pointer events of an interface object bound to operations by name in content. An event
// with nothing bound is not taken, so it goes on to the objects above (a trigger for
// enter and exit on a button leaves its clicks to the button).
class EventTrigger final : public Component, public PointerHandler {
public:
    Event onPointerDown;
    Event onPointerUp;
    Event onPointerClick;
    Event onBeginDrag;
    Event onDrag;
    Event onEndDrag;
    Event onPointerEnter;
    Event onPointerExit;

    bool HandlesPointer(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;

    static void Register(TypeRegistry& registry);

private:
    const Event& For(PointerEventKind kind) const;
};

}  // namespace engine
