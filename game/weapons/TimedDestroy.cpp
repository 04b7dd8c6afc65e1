/*
 * Asks the engine once, at start, to destroy the component's object after its lifetime, and
 * registers both settings under the names that content uses.
 */
#include "game/weapons/TimedDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"

namespace Korvex {

void TimedDestroy::Start() {
    engine::Destroy(GetGameObject(), lifetime);
}

void TimedDestroy::Register(engine::TypeRegistry& registry) {
    registry.Component<TimedDestroy>("TimedDestroy")
        .Field("lifetime", &TimedDestroy::lifetime)
        .Field("stayInWorld", &TimedDestroy::stayInWorld);
}

}  // namespace Korvex
