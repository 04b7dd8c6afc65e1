/*
 * Registers the records the rigid-body player is built from before the controller itself, whose
 * registered fields include the movement, look and advanced settings. The key code enum goes
 * first, ahead of the movement settings.
 */
#include "game/player/RigidbodyControllerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/level/DecorTypes.h"
#include "game/player/AdvancedSettings.h"
#include "game/player/KdCurveControlledBob.h"
#include "game/player/KdHeadBob.h"
#include "game/player/KdLerpControlledBob.h"
#include "game/player/KdMouseLook.h"
#include "game/player/MovementSettings.h"
#include "game/player/RigidbodyFirstPersonController.h"

namespace Korvex {

void RegisterRigidbodyControllerTypes(engine::TypeRegistry& registry) {
    range::RegisterKeyCodeEnum(registry);
    KdMouseLook::Register(registry);
    KdCurveControlledBob::Register(registry);
    KdLerpControlledBob::Register(registry);
    KdHeadBob::Register(registry);
    MovementSettings::Register(registry);
    // AdvancedSettings is described field by field here, while the other types go through a
    // Register function of their own. A new field in it has to be added to this list to be
    // registered.
    registry.Record<AdvancedSettings>("AdvancedSettings")
        .Field("groundCheckDistance", &AdvancedSettings::groundCheckDistance)
        .Field("stickToGroundHelperDistance", &AdvancedSettings::stickToGroundHelperDistance)
        .Field("airControl", &AdvancedSettings::airControl)
        .Field("shellOffset", &AdvancedSettings::shellOffset);
    RigidbodyFirstPersonController::Register(registry);
}

}  // namespace Korvex
