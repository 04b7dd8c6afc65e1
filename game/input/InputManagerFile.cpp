// Load and save entry points of the mapping file ("input_config.xml" in the persistent data
// folder unless a caller names another file or hands over a loader or saver).
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/input/InputLoaderXML.h"
#include "game/input/InputManager.h"
#include "game/input/InputSaverXML.h"

namespace Korvex {

using engine::Log;

namespace {

// Used by both the default Save and the default Load, so that they agree on the same path.
std::filesystem::path DefaultFile() {
    return std::filesystem::path(engine::Application::PersistentDataPath()) /
           InputManager::kFileName;
}

// Lets a failure be logged and returned in one expression, so the caller of Save or Load gets the
// same error that the log shows.
InputFileError Logged(InputFileError error) {
    Log::Error(error.ToString());
    return error;
}

InputFileError NoManagerError(const char* operation) {
    return Logged(
        InputFileError{"", 0, std::string(operation) + ": there is no InputManager in the scene"});
}

}  // namespace

std::optional<InputFileError> InputManager::Save() {
    // The persistent data folder always exists on the platforms the game was made for.
    std::error_code ec;
    // The error_code overload reports a failure without throwing, and a folder that already exists
    // is no error. The outcome returned to the caller comes from the saver.
    std::filesystem::create_directories(DefaultFile().parent_path(), ec);
    InputSaverXML saver(DefaultFile());
    return Save(&saver);
}

std::optional<InputFileError> InputManager::Save(const std::filesystem::path& filename) {
    InputSaverXML saver(filename);
    return Save(&saver);
}

// The other overloads end here. The saver is only borrowed for the call, which is why they can
// pass one from their own stack. An empty result means success, and Saved is raised only in that
// case.
std::optional<InputFileError> InputManager::Save(IInputSaver* inputSaver) {
    if (!inputSaver) {
        const char* message = "InputSaver is null. Cannot save input configurations.";
        Log::Error(message);
        return InputFileError{"", 0, message};
    }
    InputManager* m = Instance();
    if (!m) {
        return NoManagerError("Save");
    }
    if (std::optional<InputFileError> error = inputSaver->Save(m->GetSaveParameters())) {
        return Logged(std::move(*error));
    }
    m->Saved.Invoke();
    return std::nullopt;
}

std::optional<InputFileError> InputManager::Load() {
    const std::filesystem::path file = DefaultFile();
    std::error_code ec;
    // A missing default file, as on a first run, counts as success: the current mappings stay and
    // Loaded is not raised. The overload taking a file name has no such check and leaves a missing
    // file to the loader.
    if (!std::filesystem::exists(file, ec)) {
        return std::nullopt;
    }
    InputLoaderXML loader(file);
    return Load(&loader);
}

std::optional<InputFileError> InputManager::Load(const std::filesystem::path& filename) {
    InputLoaderXML loader(filename);
    return Load(&loader);
}

std::optional<InputFileError> InputManager::Load(IInputLoader* inputLoader) {
    if (!inputLoader) {
        const char* message = "InputLoader is null. Cannot load input configurations.";
        Log::Error(message);
        return InputFileError{"", 0, message};
    }
    InputManager* m = Instance();
    if (!m) {
        return NoManagerError("Load");
    }
    // The loader finishes before the manager is changed, so a failed load leaves the current
    // configurations and player defaults in place.
    InputFileResult<SaveLoadParameters> result = inputLoader->Load();
    if (!result) {
        return Logged(std::move(*result.error));
    }
    // The order matters: the new data is stored first, Initialize then works from it, and Loaded
    // comes last so that listeners meet the manager after its setup.
    m->Load(result.value);
    m->Initialize();
    m->Loaded.Invoke();
    return std::nullopt;
}

// The configuration list is shared, not copied, so a saver reads the live list and any change it
// made there would reach the manager.
SaveLoadParameters InputManager::GetSaveParameters() const {
    SaveLoadParameters p;
    p.inputConfigurations = _inputConfigurations;
    p.playerOneDefault = _playerOneDefault;
    p.playerTwoDefault = _playerTwoDefault;
    p.playerThreeDefault = _playerThreeDefault;
    p.playerFourDefault = _playerFourDefault;
    return p;
}

// Replaces only the list and the four player defaults; the lookup tables are not touched here, so
// the static Load calls Initialize afterwards. A null list becomes an empty one, because the
// editing code dereferences the pointer without a check.
void InputManager::Load(const SaveLoadParameters& parameters) {
    _inputConfigurations = parameters.inputConfigurations ? parameters.inputConfigurations
                                                          : std::make_shared<ConfigurationList>();
    _playerOneDefault = parameters.playerOneDefault;
    _playerTwoDefault = parameters.playerTwoDefault;
    _playerThreeDefault = parameters.playerThreeDefault;
    _playerFourDefault = parameters.playerFourDefault;
}

}  // namespace Korvex
