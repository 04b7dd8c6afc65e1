/*
 * Turns the object about its own forward axis every frame, scaling the angle by the frame time so
 * the speed does not depend on the frame rate.
 */
#include "game/level/obj_rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace range {

void obj_rotator::Update() {
    const float rate = isleft ? -kDegreesPerSecond : kDegreesPerSecond;
    GetTransform().Rotate(engine::Vector3::Forward(), rate * engine::Time::DeltaTime(),
                          engine::Space::Self);
}

void obj_rotator::Register(engine::TypeRegistry& registry) {
    registry.Component<obj_rotator>("obj_rotator").Field("isleft", &obj_rotator::isleft);
}

}  // namespace range
