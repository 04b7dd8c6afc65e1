#pragma once

#include <SDL_keycode.h>

#include "engine/device/KeyCode.h"

namespace engine {

// The key code of an SDL key (by the character it types, as the key-code table numbers
// them); KeyCode::None for keys the table has no code for.
KeyCode KeyFromSdl(SDL_Keycode key);
// Mouse buttons as SDL numbers them (1 left, 2 middle, 3 right, 4 and 5 extra) to the
// runtime's 0 left, 1 right, 2 middle, 3 and 4 extra; -1 for others.
int MouseButtonFromSdl(int sdlButton);

}  // namespace engine
