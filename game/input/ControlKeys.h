#pragma once

#include <string>

#include "game/input/InputTypes.h"

namespace range {

// How the controls screen names keys and buttons, and which of them the game keeps for itself.
class ControlKeys {
public:
    // A player's name for the key: "SPACE", "LEFT SHIFT", "RIGHT MOUSE", "7", and the usual
    // controller names for the first controller's buttons ("A", "RB", "START"); "NOT SET" for
    // none.
    static std::string Label(Korvex::InputKey key);
    // What the game does with a key no action may take ("turns the view"); null for a key an
    // action may have. Escape is not among them: it cancels a scan before anything is bound.
    static const char* KeptFor(Korvex::InputKey key);
};

}  // namespace range
