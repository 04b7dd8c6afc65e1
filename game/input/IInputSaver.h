#pragma once

#include <optional>

#include "game/input/InputFileError.h"
#include "game/input/SaveLoadParameters.h"

namespace Korvex {

// Writes input configurations to some stored form.
class IInputSaver {
public:
    virtual ~IInputSaver() = default;
    // Empty when everything was written.
    virtual std::optional<InputFileError> Save(const SaveLoadParameters& parameters) = 0;
};

}  // namespace Korvex
