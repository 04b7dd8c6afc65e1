/*
 * Registers the key code enum before the menu manager, whose openLoadedSceneKey field uses that
 * type.
 */
#include "game/menu/MenuTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/level/DecorTypes.h"
#include "game/menu/MenuManager.h"

namespace Korvex {

void RegisterMenuTypes(engine::TypeRegistry& registry) {
    range::RegisterKeyCodeEnum(registry);
    MenuManager::Register(registry);
}

}  // namespace Korvex
