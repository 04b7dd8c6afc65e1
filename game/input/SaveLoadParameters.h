#pragma once

#include <memory>
#include <string>

#include "game/input/InputConfiguration.h"

namespace Korvex {

// What passes between the input manager and a mapping-file loader or saver. The list is shared:
// the manager's GetSaveParameters hands out its own list object, and a load takes the list
// object it is given.
struct SaveLoadParameters {
    std::shared_ptr<ConfigurationList> inputConfigurations = std::make_shared<ConfigurationList>();
    std::string playerOneDefault;
    std::string playerTwoDefault;
    std::string playerThreeDefault;
    std::string playerFourDefault;
};

}  // namespace Korvex
