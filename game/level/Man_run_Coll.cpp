/*
 * Writes a log line when a collider whose object has the tag "p" enters the trigger; other
 * colliders are ignored and no game state changes.
 */
#include "game/level/Man_run_Coll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace range {

void Man_run_Coll::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject().CompareTag("p")) {
        engine::Log::Info("LevelC", this);
    }
}

void Man_run_Coll::Register(engine::TypeRegistry& registry) {
    registry.Component<Man_run_Coll>("Man_run_Coll");
}

}  // namespace range
