#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class PointerEventKind : uint8_t {
    Enter,      // the pointer came over the object (or one of its children)
    Exit,       // it left
    Down,       // pressed over it
    Up,         // released, sent to what received Down
    Click,      // pressed and released over the same object
    BeginDrag,  // moved while pressed, past the drag threshold
    Drag,       // each frame it moves while dragging
    EndDrag,    // released after dragging
};

// One pointer: the mouse (id -1) or a finger (its touch's finger id). Positions are screen
// pixels from the bottom-left corner.
struct PointerEventData {
    static constexpr int kMouseId = -1;

    int pointerId = kMouseId;
    Vector2 position;
    Vector2 delta;          // movement since the last frame
    Vector2 pressPosition;  // where the press began
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    Ref<GameObject> pointerEnter;          // innermost object under the pointer
    Ref<GameObject> pointerPress;          // what received Down (or would receive Click)
    Ref<GameObject> pointerDrag;           // what receives the drags
    std::vector<Ref<GameObject>> hovered;  // every object the pointer is inside, innermost first
};

// Implemented by components that take pointer events: the event system finds the nearest
// object, from the one under the pointer up through its parents, with an enabled component
// that handles the kind, and calls every such component on it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPointer(PointerEventKind kind) const = 0;
    virtual void OnPointerEvent(PointerEventKind kind, PointerEventData& data) = 0;
    // Called when a press makes this the drag target; clear `useDragThreshold` to be dragged
    // from the first movement (sliders do).
    virtual void OnInitializePotentialDrag(PointerEventData& /*data*/) {}
};

}  // namespace engine
