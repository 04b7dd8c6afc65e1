#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Lets the player turn its object by dragging the pointer over the object's collider: the
// horizontal movement turns it about the world's vertical axis, the vertical movement about
// the world's right axis. Needs the picking module, which delivers drags on colliders.
class TouchRotate final : public engine::Component {
public:
    // Degrees of turn per unit of pointer movement ("Mouse X", "Mouse Y").
    float rotationSpeed = 0.2f;

    void OnMouseDrag() override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
