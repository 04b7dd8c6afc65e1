#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Calls `onClick` when a pointer is pressed and released over it (and it is interactable).
class Button final : public Selectable {
public:
    Event onClick;

    // Clicks it as a pointer would (for keys and game controllers bound to it).
    void Press();

    bool HandlesPointer(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;

    static void Register(TypeRegistry& registry);
};

}  // namespace engine
