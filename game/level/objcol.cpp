/*
 * Logs the name of an object whose collider enters this one's trigger, with this component as the
 * log context, and changes no state.
 */
#include "game/level/objcol.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace range {

void objcol::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info("name-->" + other.GetGameObject().Name(), this);
}

void objcol::Register(engine::TypeRegistry& registry) {
    registry.Component<objcol>("objcol");
}

}  // namespace range
