#pragma once

#include <string>

#include "engine/core/Component.h"

namespace Korvex {

// Multiplies the joystick bindings of player one ("_P1" axes) of a configuration for further
// joysticks, once, when the scene starts: Jump_P1 on Joystick1Button0 gives Jump_P2 on
// Joystick2Button0, Jump_P3 on Joystick3Button0, and so on.
class CloneControllerConfiguration final : public engine::Component {
public:
    void Start() override;

    // Name of the configuration whose "_P1" axes are cloned.
    std::string _inputConfiguration;
    // How many further joysticks get copies.
    int32_t _numberOfClones = 1;
};

}  // namespace Korvex
