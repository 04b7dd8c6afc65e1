#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/LoadContext.h"
#include "game/input/SaveLoadParameters.h"

namespace Korvex {

// Input configurations shipped as content: a mapping file (".xml", the form the input manager
// saves) under content/, named by its content path ("Input/Default"). An InputManager whose
// `configurationFile` names one starts with copies of its configurations and takes its default
// names for the players whose defaults it leaves empty.
class InputConfigurationSet final : public engine::Asset {
public:
    // As read; the manager works on duplicates, since the cache shares this with everyone.
    SaveLoadParameters parameters;

    // Reads a content ".xml" file; problems go to the load context as "line N: problem".
    static std::shared_ptr<engine::Asset> LoadFile(const std::filesystem::path& file,
                                                   engine::LoadContext& ctx);
};

}  // namespace Korvex
