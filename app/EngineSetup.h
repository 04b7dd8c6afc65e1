#pragma once

namespace engine {
class Runtime;
class ResourceCache;
}  // namespace engine

namespace range {

// Registers every type content can name, from every library the game links.
void RegisterAllTypes();
// Built-in assets that exist without a content file (primitive meshes, fonts).
void AddBuiltinAssets(engine::ResourceCache& cache);
// Adds the modules and built-in assets a running game needs (engine::InstallEngineModules:
// the engine's modules in their order and, headless, the null renderer) and lets root motion
// move animated characters through their bodies. A windowed run adds its GL renderer after
// these.
void InstallModules(engine::Runtime& runtime, bool headless);

}  // namespace range
