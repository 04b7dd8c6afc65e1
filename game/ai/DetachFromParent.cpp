/*
 * Cuts its object loose from its parent once, on start; `true` asks to keep the world placement.
 */
#include "game/ai/DetachFromParent.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Korvex::AI {

void DetachFromParent::Start() {
    GetTransform().SetParent(nullptr, true);
}

void DetachFromParent::Register(engine::TypeRegistry& registry) {
    registry.Component<DetachFromParent>("DetachFromParent");
}

}  // namespace Korvex::AI
