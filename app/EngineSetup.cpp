#include "EngineSetup.h"

#include "engine/core/CoreTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTypes.h"

namespace range {

void RegisterAllTypes() {
    engine::TypeRegistry& registry = engine::TypeRegistry::Get();
    engine::RegisterCoreTypes(registry);
    engine::RegisterRenderTypes(registry);
}

void InstallModules(engine::Runtime& runtime, bool headless) {
    engine::AddBuiltinMeshes(runtime.GetResources());
    if (headless) {
        runtime.AddModule(std::make_unique<engine::NullRenderer>(runtime.GetWorld()));
    }
}

}  // namespace range
