#pragma once

#include <memory>
#include <string_view>

#include "game/input/InputConfiguration.h"
#include "game/input/InputFileError.h"
#include "game/input/SaveLoadParameters.h"

namespace Korvex {

// Reads input configurations from some stored form.
class IInputLoader {
public:
    virtual ~IInputLoader() = default;
    // Every configuration and the four default names; an error leaves nothing half read.
    virtual InputFileResult<SaveLoadParameters> Load() = 0;
    // The first configuration of that exact name; null (without an error) when there is none.
    virtual InputFileResult<std::shared_ptr<InputConfiguration>> LoadSelective(
        std::string_view inputConfigName) = 0;
};

}  // namespace Korvex
