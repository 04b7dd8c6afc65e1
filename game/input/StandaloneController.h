#pragma once

#include "game/input/InputController.h"

namespace Korvex {

// Answers from player One of the input manager, with its messages and neutral results for
// names that player One's configuration lacks.
class StandaloneController final : public InputController {
public:
    float GetAxis(std::string_view axisName) override;
    float GetAxisRaw(std::string_view axisName) override;
    bool GetButtonDown(std::string_view butoonName) override;
    bool GetButton(std::string_view buttonName) override;
    bool GetButtonUp(std::string_view buttonName) override;
};

}  // namespace Korvex
