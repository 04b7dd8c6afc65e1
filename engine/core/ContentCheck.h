#pragma once

#include <vector>

#include "engine/core/LoadContext.h"

namespace engine {

class ResourceCache;

// Loads every content file the cache's folder holds, and every scene of the build list, and
// returns all the problems found. The settings file is read by whoever made the cache.
std::vector<ContentError> CheckContent(ResourceCache& cache);

}  // namespace engine
