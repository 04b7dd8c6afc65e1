#include "game/ai/AITypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ai/AIAnimatorHandler.h"
#include "game/ai/AIAttack.h"
#include "game/ai/AIBehaviour.h"
#include "game/ai/AIFieldOfView.h"
#include "game/ai/AIHealth.h"
#include "game/ai/AISpawnManager.h"
#include "game/ai/DetachFromParent.h"
#include "game/ai/PatrolSystem.h"
#include "game/player/FirstPersonTypes.h"

namespace Korvex::AI {

void RegisterAITypes(engine::TypeRegistry& registry) {
    // The IK record, the spawn shapes and the ray bullets come from the player and weapons.
    RegisterFirstPersonTypes(registry);
    PatrolSystem::Register(registry);
    AIAttack::Register(registry);
    AIHealth::Register(registry);
    AIFieldOfView::Register(registry);
    AIAnimatorHandler::Register(registry);
    AIBehaviour::Register(registry);
    AISpawnManager::Register(registry);
    DetachFromParent::Register(registry);
}

}  // namespace Korvex::AI
