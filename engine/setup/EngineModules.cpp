/*
 * Assembles the engine from its parts: one call makes its types known to a registry, another fills
 * a runtime with built-in assets and modules. The two are separate steps. Installing the modules
 * adds the assets itself but registers no types, so a program that loads content by type name must
 * also call RegisterEngineTypes.
 */
#include "engine/setup/EngineModules.h"

#include <memory>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/picking/PointerPicking.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleModule.h"
#include "engine/render/ParticleTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/services/ServiceModules.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    RegisterRenderTypes(registry);
    RegisterParticleTypes(registry);
    RegisterUiTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterAudioTypes(registry);
    RegisterServiceTypes(registry);
}

// Fills only the cache it is given, so each runtime's resources need their own call.
void AddEngineAssets(ResourceCache& cache) {
    AddBuiltinMeshes(cache);
    AddBuiltinUiAssets(cache);
}

void InstallEngineModules(Runtime& runtime, const EngineModuleOptions& options) {
    // The assets go in before any module is added, so a module can already find them when it is
    // constructed.
    AddEngineAssets(runtime.GetResources());
    runtime.AddModule(std::make_unique<DeviceInput>());
    runtime.AddModule(std::make_unique<UiSystem>());
    runtime.AddModule(std::make_unique<ImmediateOverlay>());
    runtime.AddModule(std::make_unique<PointerPicking>());
    runtime.AddModule(std::make_unique<PhysicsWorld>(runtime));
    runtime.AddModule(std::make_unique<NavigationModule>());
    runtime.AddModule(std::make_unique<AnimationModule>());
    runtime.AddModule(std::make_unique<ParticleModule>());
    runtime.AddModule(std::make_unique<AudioOutput>());
    AddLocalServices(runtime);
    // On by default. A program that adds a renderer of its own sets this to false, or the runtime
    // would hold both.
    if (options.nullRenderer) {
        runtime.AddModule(std::make_unique<NullRenderer>(runtime.GetWorld()));
    }
}

}  // namespace engine
