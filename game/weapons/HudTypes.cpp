/*
 * Passes one registry to the crosshair and the HUD manager, which each add their entries.
 */
#include "game/weapons/HudTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/HUDManager.h"

namespace Korvex {

void RegisterHudTypes(engine::TypeRegistry& registry) {
    Crosshair::Register(registry);
    HUDManager::Register(registry);
}

}  // namespace Korvex
