/*
 * Gathers the registrations of the first-person player into one call, passing the same registry to
 * the weapon and HUD groups first and then to each player component's own Register.
 */
#include "game/player/FirstPersonTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/FPController.h"
#include "game/player/FPDesktopControls.h"
#include "game/player/FPSBody.h"
#include "game/player/KdHeadBob.h"
#include "game/player/PlayerBodySwitch.h"
#include "game/player/PlayerHealth.h"
#include "game/player/SpawnManager.h"
#include "game/weapons/HudTypes.h"
#include "game/weapons/WeaponTypesRegistration.h"

namespace Korvex {

void RegisterFirstPersonTypes(engine::TypeRegistry& registry) {
    RegisterWeaponTypes(registry);
    RegisterHudTypes(registry);
    FPController::Register(registry);
    KdHeadBob::Register(registry);
    PlayerHealth::Register(registry);
    // Also registers the InverseKinematics record it holds, so that type has no line here.
    FPSBody::Register(registry);
    SpawnManager::Register(registry);
    FPDesktopControls::Register(registry);
    PlayerBodySwitch::Register(registry);
}

}  // namespace Korvex
