/*
 * Brings the player's saved controls back at start and writes them out on request. Awake loads the
 * mapping file into the live input manager; a file that fails to load is moved aside, and a good
 * one is completed by AddMissingButtons. Both Save and the renaming in Awake depend on
 * HeldElsewhere, so neither changes the file while another running game holds its folder.
 */
#include "game/input/SavedInputMapping.h"

#include <string>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/input/ControlsScreen.h"
#include "game/input/InputConfigurationSet.h"
#include "game/input/InputManager.h"

namespace range {

using Korvex::InputManager;

std::filesystem::path SavedInputMapping::AsideName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".damaged";
    // With ".damaged" and ".damaged-2" both taken, the loop ends on ".damaged-3". When the
    // existence test itself fails it yields false, so that name is used.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(n);
    }
    return aside;
}

namespace {

std::filesystem::path MappingFile() {
    return std::filesystem::path(engine::Application::PersistentDataPath()) /
           InputManager::kFileName;
}

}  // namespace

bool SavedInputMapping::HeldElsewhere() {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    // The store's lock says something about the mapping file only if both files lie in the same
    // folder. Without a current runtime the answer is false.
    return rt && rt->Store().Lock().InUseElsewhere() &&
           rt->Store().File().parent_path() == MappingFile().parent_path();
}

std::optional<std::string> SavedInputMapping::Save() {
    if (HeldElsewhere()) {
        return "another running game holds the data folder";
    }
    if (const auto error = InputManager::Save()) {
        return error->ToString();
    }
    return std::nullopt;
}

void SavedInputMapping::Awake() {
    InputManager* manager = InputManager::Instance();
    // Only the rig whose manager is the live one: a duplicate rig leaves the file alone.
    if (!manager || manager != GetComponent<InputManager>()) {
        return;
    }
    // The flag is static and outlives this object, so it is cleared before the file is looked for;
    // otherwise a start without a file would keep an earlier start's mark.
    ControlsScreen::savedMappingDamaged = false;
    const std::filesystem::path file = MappingFile();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return;
    }
    // A failed load leaves the configurations as they were: the shipped ones.
    if (const auto error = InputManager::Load(file)) {
        const std::filesystem::path aside = AsideName(file);
        // The game holding the folder deals with its own file.
        const bool mine = !HeldElsewhere();
        if (mine) {
            std::filesystem::rename(file, aside, ec);
        }
        const std::string kept =
            !mine ? "the file is left to the game that holds the data folder"
            : ec  ? "it could not be moved aside (" + ec.message() + ") and is left as it is"
                  : "the file is kept as '" + aside.string() + "'";
        engine::Log::Error(engine::Format(
            "The saved controls '{0}' could not be read ({1}): the default controls are used "
            "and {2}",
            file.string(), error->ToString(), kept));
        ControlsScreen::savedMappingDamaged = true;
        return;
    }
    AddMissingButtons(*manager);
}

void SavedInputMapping::AddMissingButtons(InputManager& manager) {
    if (!manager.configurationFile || !manager.configurationFile->parameters.inputConfigurations) {
        return;
    }
    // Copying the list copies its pointers, not the configurations behind them.
    Korvex::ConfigurationList list = manager.inputConfigurations();
    bool added = false;
    for (const auto& shipped : *manager.configurationFile->parameters.inputConfigurations) {
        if (!shipped) {
            continue;
        }
        std::shared_ptr<Korvex::InputConfiguration> loaded;
        for (const auto& c : list) {
            if (c && c->name == shipped->name) {
                loaded = c;
                break;
            }
        }
        if (!loaded) {
            // A duplicate goes in, not the shipped pointer, so the player's list and the shipped
            // one do not share an object that a rebinding could change.
            list.push_back(Korvex::InputConfiguration::Duplicate(*shipped));
            added = true;
            continue;
        }
        for (const auto& axis : shipped->axes) {
            bool present = false;
            for (const auto& mine : loaded->axes) {
                // Buttons are matched by name alone; one the file already has keeps the player's
                // keys even where the shipped keys differ.
                present = present || (mine && axis && mine->name == axis->name);
            }
            if (axis && !present) {
                loaded->axes.push_back(Korvex::AxisConfiguration::Duplicate(*axis));
                added = true;
            }
        }
    }
    // When nothing was missing, the manager keeps its list and is not initialized again.
    if (added) {
        manager.SetInputConfigurations(std::move(list));
        InputManager::Reinitialize();
    }
}

void SavedInputMapping::Register(engine::TypeRegistry& registry) {
    registry.Component<SavedInputMapping>("SavedInputMapping");
}

}  // namespace range
