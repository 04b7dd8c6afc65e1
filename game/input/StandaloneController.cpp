/*
 * Forwards each axis and button query unchanged to the matching static query of InputManager, with
 * the player fixed to PlayerID::One. The class keeps no state, so an answer is the manager's own
 * at the time of the call.
 */
#include "game/input/StandaloneController.h"

#include "game/input/InputManager.h"

namespace Korvex {

float StandaloneController::GetAxis(std::string_view axisName) {
    return InputManager::GetAxis(axisName, PlayerID::One);
}

float StandaloneController::GetAxisRaw(std::string_view axisName) {
    return InputManager::GetAxisRaw(axisName, PlayerID::One);
}

bool StandaloneController::GetButtonDown(std::string_view butoonName) {
    return InputManager::GetButtonDown(butoonName, PlayerID::One);
}

bool StandaloneController::GetButton(std::string_view buttonName) {
    return InputManager::GetButton(buttonName, PlayerID::One);
}

bool StandaloneController::GetButtonUp(std::string_view buttonName) {
    return InputManager::GetButtonUp(buttonName, PlayerID::One);
}

}  // namespace Korvex
