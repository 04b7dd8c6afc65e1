/*
 * Turns the pointer's lock state and two held buttons into the static fire and aim flags of
 * Ui_Man. Start finds the controller whose look state does the locking; Update then settles the
 * lock first and the flags second, every frame. Without a controller Update leaves the flags
 * alone.
 */
#include "game/player/FPDesktopControls.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "game/input/UInput.h"
#include "game/level/Ui_Man.h"
#include "game/player/FPController.h"

namespace Korvex {

void FPDesktopControls::Start() {
    controller = GetComponent<FPController>();
    if (!controller) {
        engine::Log::Error(
            engine::Format("FPDesktopControls on '{0}' has no FPController beside it",
                           GetGameObject().Name()),
            this);
        return;
    }
    controller->MouseLook().SetCursorLock(true);
}

void FPDesktopControls::Update() {
    FPController* owner = controller.Get();
    if (!owner) {
        return;
    }
    // Read before any relock below, so on the frame of that click the flags still see an unlocked
    // pointer.
    bool locked = engine::Cursor::LockState() == engine::CursorLockMode::Locked;
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        owner->MouseLook().SetCursorLock(false);
        // Drops both flags in this same frame, even if the buttons are still held.
        locked = false;
    } else if (!locked && engine::Input::GetMouseButtonDown(0)) {
        // The click that takes the pointer back does not fire.
        owner->MouseLook().SetCursorLock(true);
    }
    // Assigned afresh each frame, so releasing the button, freeing the pointer or locking movement
    // each ends the fire.
    range::Ui_Man::isfire = locked && !owner->lockMovement && UInput::GetButton("Fire");
    range::Ui_Man::isaim = locked && !owner->lockMovement && UInput::GetButton("Sight");
}

void FPDesktopControls::OnDisable() {
    // The flags are process-wide: a trigger held while this player goes away is let go.
    range::Ui_Man::isfire = false;
    range::Ui_Man::isaim = false;
}

void FPDesktopControls::Register(engine::TypeRegistry& registry) {
    registry.Component<FPDesktopControls>("FPDesktopControls");
}

}  // namespace Korvex
