#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {
class InputManager;
}

namespace range {

// Beside the input manager: at creation reads the mapping file the controls screen saves
// (InputManager::kFileName in the persistent data folder), so the player's keys are back at
// every start. A file that cannot be read is reported, renamed aside (".damaged", then
// ".damaged-2", ...) and the shipped controls stay in use. Buttons the shipped configurations
// have and a file saved by an older game lacks are taken from the shipped ones.
class SavedInputMapping final : public engine::Component {
public:
    void Awake() override;

    // Saves the mapping where it is read at start. Empty when saved, else why not: the error,
    // or another running game holding the data folder (that game's saves are left alone).
    static std::optional<std::string> Save();
    static bool HeldElsewhere();

    // Where a damaged `file` is moved: the first free of "<file>.damaged", "<file>.damaged-2"...
    static std::filesystem::path AsideName(const std::filesystem::path& file);

    static void Register(engine::TypeRegistry& registry);

private:
    static void AddMissingButtons(Korvex::InputManager& manager);
};

}  // namespace range
