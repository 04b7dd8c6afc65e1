/*
 * Builds the local service modules and hands each one over to the runtime. The two with options
 * get them from the runtime's settings at the moment of the call, so the settings must be ready
 * before that. Component types are registered separately, through the registry alone.
 */
#include "engine/services/ServiceModules.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/ClipboardShare.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/ServiceScreens.h"
#include "engine/services/SimulatedAdvertising.h"

namespace engine {

void AddLocalServices(Runtime& runtime) {
    runtime.AddModule(std::make_unique<SimulatedAdvertising>(
        SimulatedAdsOptions::FromSettings(runtime.Settings())));
    runtime.AddModule(std::make_unique<LocalGameServices>(
        LocalGameServicesOptions::FromSettings(runtime.Settings())));
    runtime.AddModule(std::make_unique<ClipboardShare>());
    runtime.AddModule(std::make_unique<ServiceScreensModule>());
}

void RegisterServiceTypes(TypeRegistry& registry) {
    ServiceScreens::Register(registry);
}

}  // namespace engine
