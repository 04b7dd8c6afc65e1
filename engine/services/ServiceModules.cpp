#include "engine/services/ServiceModules.h"

#include "engine/core/Runtime.h"
#include "engine/services/ClipboardShare.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/SimulatedAdvertising.h"

namespace engine {

void AddLocalServices(Runtime& runtime) {
    runtime.AddModule(std::make_unique<SimulatedAdvertising>(
        SimulatedAdsOptions::FromSettings(runtime.Settings())));
    runtime.AddModule(std::make_unique<LocalGameServices>(
        LocalGameServicesOptions::FromSettings(runtime.Settings())));
    runtime.AddModule(std::make_unique<ClipboardShare>());
}

}  // namespace engine
