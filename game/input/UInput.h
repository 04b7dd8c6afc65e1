#pragma once

#include <string_view>

namespace Korvex {

class InputController;

// The one way game code reads input: named axes and buttons from the scene's InputController.
//
// The first call binds the controller (Singleton<InputController>::Instance) and keeps it for
// the rest of the runtime. If there was none to bind, or the bound one has since been destroyed
// (its scene was replaced), every call writes an error line naming the call and returns 0 or
// false; so the controller's object should survive scene changes.
class UInput {
public:
    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);
    static bool GetButtonDown(std::string_view butoonName);
    static bool GetButton(std::string_view buttonName);
    static bool GetButtonUp(std::string_view buttonName);

    // The bound controller; binds on the first use like the queries do.
    static InputController* inputController();
};

}  // namespace Korvex
