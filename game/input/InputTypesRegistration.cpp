/*
 * Makes the input components and the mapping file format known to the engine. RegisterInputTypes
 * is the entry point: it sets up the asset kind and its file loader, then the components one after
 * another, some through their own registration functions.
 */
#include "game/input/InputTypesRegistration.h"

#include <nlohmann/json.hpp>

#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "game/input/CloneControllerConfiguration.h"
#include "game/input/ControlsScreen.h"
#include "game/input/DeviceFollower.h"
#include "game/input/InputConfigurationSet.h"
#include "game/input/InputManager.h"
#include "game/input/MappedKeys.h"
#include "game/input/SavedInputMapping.h"
#include "game/input/StandaloneController.h"
#include "game/input/TPController.h"

namespace Korvex {

// Being a member, this function can take pointers to the fields of InputManager whatever their
// access. The quoted names are independent of the member names, so renaming a member does not
// change them.
void InputManager::RegisterType() {
    engine::TypeRegistry::Get()
        .Component<InputManager>("InputManager")
        .Field("_playerOneDefault", &InputManager::_playerOneDefault)
        .Field("_playerTwoDefault", &InputManager::_playerTwoDefault)
        .Field("_playerThreeDefault", &InputManager::_playerThreeDefault)
        .Field("_playerFourDefault", &InputManager::_playerFourDefault)
        .Field("_dontDestroyOnLoad", &InputManager::_dontDestroyOnLoad)
        .Field("_ignoreTimescale", &InputManager::_ignoreTimescale)
        .Field("configurationFile", &InputManager::configurationFile)
        .ExecutionOrder(kExecutionOrder);
}

void RegisterInputTypes(engine::TypeRegistry& registry) {
    // The asset kind is registered with a factory that only reports an error and returns null, so
    // a JSON description of this kind is refused with a clear message. The real loading goes
    // through the ".xml" file loader below.
    registry.Asset<InputConfigurationSet>(
        "InputConfigurationSet",
        [](const nlohmann::json&, engine::LoadContext& ctx) -> std::shared_ptr<engine::Asset> {
            ctx.Error("/kind", "input configurations are shipped as .xml mapping files");
            return nullptr;
        });
    engine::ResourceCache::RegisterFileLoader(".xml", &InputConfigurationSet::LoadFile);
    InputManager::RegisterType();
    registry.Component<StandaloneController>("StandaloneController");
    registry.Component<TPController>("TPController");
    DeviceFollower::Register(registry);
    registry.Component<CloneControllerConfiguration>("CloneControllerConfiguration")
        .Field("_inputConfiguration", &CloneControllerConfiguration::_inputConfiguration)
        .Field("_numberOfClones", &CloneControllerConfiguration::_numberOfClones);
    // The game's own controls: the saved mapping at start, the controls screen, and the
    // on-screen controls that take their keys from the mapping.
    range::SavedInputMapping::Register(registry);
    range::ControlsScreen::Register(registry);
    range::MappedKeys::Register(registry);
}

}  // namespace Korvex
