/*
 * Keeps the parts of type registration that need no template: the process-wide registry, readable
 * type names, the reports of registration mistakes and the listings. The listings walk maps keyed
 * by name, so they come out in name order, not in order of registration. RegisterCoreTypes enters
 * the core's own asset types with their loaders, then lets SpawnIfMissing register itself.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Assert.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Prefab.h"
#include "engine/core/SpawnIfMissing.h"

namespace engine {

std::string DemangledName(const std::type_info& info) {
    int status = 0;
    // The buffer comes from malloc, so it is copied into `out` before the free. On failure the
    // mangled name is returned; freeing null does nothing.
    char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : info.name();
    std::free(name);
    return out;
}

int ComponentType::NextId() {
    static int next = 0;
    return next++;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

void ReportDuplicateTypeName(const std::string& name) {
    ENGINE_ASSERT(false, ("two different types registered under the name '" + name + "'").c_str());
}

void ReportRegistrationMistake(const std::string& message) {
    ENGINE_ASSERT(false, message);
}

std::vector<const ComponentType*> TypeRegistry::Components() const {
    std::vector<const ComponentType*> out;
    for (const auto& [name, type] : m_components) {
        out.push_back(type);
    }
    return out;
}

std::vector<const AssetType*> TypeRegistry::Assets() const {
    std::vector<const AssetType*> out;
    for (const auto& [name, type] : m_assets) {
        out.push_back(type);
    }
    return out;
}

void RegisterCoreTypes(TypeRegistry& registry) {
    registry.Asset<Prefab>("Template", LoadTemplateAsset);
    registry.Asset<SceneAsset>("Scene", LoadSceneAsset);
    SpawnIfMissing::Register(registry);
}

}  // namespace engine
