/*
 * Turns the object by the pointer's movement on each drag call; both turns are about world axes,
 * so a sideways drag keeps its meaning however far the object has already been turned.
 */
#include "game/level/TouchRotate.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"

namespace range {

void TouchRotate::OnMouseDrag() {
    const float rotX = engine::Input::GetAxis("Mouse X") * rotationSpeed;
    const float rotY = engine::Input::GetAxis("Mouse Y") * rotationSpeed;
    engine::Transform& t = GetTransform();
    t.Rotate(engine::Vector3::Down(), rotX, engine::Space::World);
    t.Rotate(engine::Vector3::Right(), rotY, engine::Space::World);
    engine::Log::Info("touch", this);
}

void TouchRotate::Register(engine::TypeRegistry& registry) {
    registry.Component<TouchRotate>("TouchRotate")
        .Field("rotationSpeed", &TouchRotate::rotationSpeed);
}

}  // namespace range
