/*
 * Loads a mapping file into a shareable asset, or reports the loader's error and returns null.
 */
#include "game/input/InputConfigurationSet.h"

#include <string>

#include "game/input/InputLoaderXML.h"

namespace Korvex {

std::shared_ptr<engine::Asset> InputConfigurationSet::LoadFile(const std::filesystem::path& file,
                                                               engine::LoadContext& ctx) {
    InputLoaderXML loader(file);
    InputFileResult<SaveLoadParameters> result = loader.Load();
    if (!result) {
        const InputFileError& e = *result.error;
        ctx.Error(e.line > 0 ? "line " + std::to_string(e.line) : std::string(), e.problem);
        return nullptr;
    }
    auto set = std::make_shared<InputConfigurationSet>();
    set->parameters = std::move(result.value);
    return set;
}

}  // namespace Korvex
