#include "game/level/rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace range {

void rotate::FixedUpdate() {
    // Inside a physics step the frame delta is the step length.
    const float dt = engine::Time::DeltaTime();
    GetTransform().Rotate({speedX * dt, speedY * dt, speedZ * dt}, engine::Space::Self);
}

void rotate::Register(engine::TypeRegistry& registry) {
    registry.Component<rotate>("rotate")
        .Field("speedX", &rotate::speedX)
        .Field("speedY", &rotate::speedY)
        .Field("speedZ", &rotate::speedZ);
}

}  // namespace range
