/*
 * Passes the given registry to each class's own Register, the two joystick types before the
 * controller, and keeps no state.
 */
#include "game/player/PlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/PlayerController.h"
#include "game/player/VCtrlsJoystick.h"
#include "game/player/VCtrlsManager.h"

namespace range {

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    VCtrlsJoystick::Register(registry);
    VCtrlsManager::Register(registry);
    PlayerController::Register(registry);
}

}  // namespace range
