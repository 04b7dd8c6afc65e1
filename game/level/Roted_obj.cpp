/*
 * Turns its object about its own up axis at a constant speed, scaled by the frame time so that the
 * frame rate does not matter; isleft reverses the direction.
 */
#include "game/level/Roted_obj.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace range {

void Roted_obj::Update() {
    const float rate = isleft ? -kDegreesPerSecond : kDegreesPerSecond;
    GetTransform().Rotate(engine::Vector3::Up(), rate * engine::Time::DeltaTime(),
                          engine::Space::Self);
}

void Roted_obj::Register(engine::TypeRegistry& registry) {
    registry.Component<Roted_obj>("Roted_obj").Field("isleft", &Roted_obj::isleft);
}

}  // namespace range
