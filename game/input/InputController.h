#pragma once

#include <string_view>

#include "game/util/Singleton.h"

namespace Korvex {

// A source of named axes and buttons for UInput. Abstract: the scene provides the concrete one
// (StandaloneController), since a controller cannot be made on demand.
class InputController : public Utility::Singleton<InputController> {
public:
    virtual float GetAxis(std::string_view axisName) = 0;
    virtual float GetAxisRaw(std::string_view axisName) = 0;
    virtual bool GetButtonDown(std::string_view butoonName) = 0;
    virtual bool GetButton(std::string_view buttonName) = 0;
    virtual bool GetButtonUp(std::string_view buttonName) = 0;
};

}  // namespace Korvex
