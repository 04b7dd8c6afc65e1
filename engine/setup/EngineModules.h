#pragma once

namespace engine {

class ResourceCache;
class Runtime;
class TypeRegistry;

struct EngineModuleOptions {
    // The null renderer comes last, for a program without a window; a windowed one adds its
    // own renderer after the others instead.
    bool nullRenderer = true;
};

// Registers every type of the engine that content can name: objects and transforms,
// rendering and particles, interface widgets and key codes, physics, animation, navigation,
// audio and the services' screens. Safe to call more than once.
void RegisterEngineTypes(TypeRegistry& registry);
// The assets that exist without a content file: primitive meshes, the interface's fonts.
void AddEngineAssets(ResourceCache& cache);
// Adds the engine's built-in assets and its modules to a runtime, in the order the frame
// relies on: device input (read at the frame's start by all that follows), the interface's
// event system, the immediate-mode overlay, pointer picking on colliders, physics (before any
// scene, since colliders join it when enabled), navigation (agents move before animators read
// their positions), animation, particles, audio, the local services and, as asked, the null
// renderer.
void InstallEngineModules(Runtime& runtime, const EngineModuleOptions& options = {});

}  // namespace engine
