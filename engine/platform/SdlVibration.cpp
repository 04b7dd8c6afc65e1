#include "engine/platform/SdlVibration.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A phone's browser vibrates for the milliseconds given; one without it (or a desktop's) has no
// such call, and a page may be refused it until the player has touched it.
// clang-format off
EM_JS(void, sr_vibrate, (int milliseconds), {
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") {
        try {
            navigator.vibrate(milliseconds);
        } catch (e) {
        }
    }
});
// clang-format on
#endif

namespace engine {

void SdlVibration::Buzz(float strength, int milliseconds) {
    if (milliseconds <= 0 || !(strength > 0.0f)) {
        return;
    }
#ifdef __EMSCRIPTEN__
    sr_vibrate(milliseconds);
#endif
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return;
    }
    const auto motor = static_cast<Uint16>(std::min(strength, 1.0f) * 0xFFFF);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) {
            continue;
        }
        // The event pump holds the controllers open; one not yet opened is left alone.
        SDL_GameController* c =
            SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (c) {
            SDL_GameControllerRumble(c, motor, motor, static_cast<Uint32>(milliseconds));
        }
    }
}

}  // namespace engine
