/*
 * Gathers content problems into one list instead of stopping at the first. Scenes named in the
 * settings are located, listed content is loaded, and then the registered checks run on the same
 * cache, adding to the same errors.
 */
#include "engine/core/ContentCheck.h"

#include <map>
#include <mutex>

#include "engine/core/Asset.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"

namespace engine {

namespace {

std::mutex& ChecksMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, ContentCheckHook>& Checks() {
    static std::map<std::string, ContentCheckHook> checks;
    return checks;
}

}  // namespace

void AddContentCheck(std::string name, ContentCheckHook check) {
    std::lock_guard lock(ChecksMutex());
    Checks()[std::move(name)] = std::move(check);
}

std::vector<ContentError> CheckContent(ResourceCache& cache) {
    std::vector<ContentError> errors;
    for (const std::string& scene : cache.Settings().scenes) {
        std::string why;
        if (!cache.Locate(scene, why)) {
            errors.push_back({"settings", "/scenes", why});
        }
    }
    for (const std::string& path : cache.ListContent()) {
        if (path == "settings") {
            continue;
        }
        cache.Load(path, AssetType::Of<Asset>(), errors);
    }
    // The checks run from a copy with the mutex released, so one may call AddContentCheck without
    // deadlocking; what it adds takes part from the next run on.
    std::map<std::string, ContentCheckHook> checks;
    {
        std::lock_guard lock(ChecksMutex());
        checks = Checks();
    }
    for (const auto& [name, check] : checks) {
        check(cache, errors);
    }
    return errors;
}

}  // namespace engine
