#include "engine/core/ContentCheck.h"

#include "engine/core/Asset.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"

namespace engine {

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
    return errors;
}

}  // namespace engine
