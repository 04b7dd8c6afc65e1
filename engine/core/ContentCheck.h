#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LoadContext.h"

namespace engine {

class ResourceCache;

// A check of what content must hold as a whole, beyond what each file says of itself (that
// every level a game can reach has its template, say); it adds what it finds to `errors`.
using ContentCheckHook =
    std::function<void(ResourceCache& cache, std::vector<ContentError>& errors)>;

// Process-wide, like the types content names: the game adds its own checks, the engine knows
// none of them. A check added again under the same name replaces the first.
void AddContentCheck(std::string name, ContentCheckHook check);

// Loads every content file the cache's folder holds, and every scene of the build list, then
// runs the added checks in the order of their names, and returns all the problems found. The
// settings file is read by whoever made the cache.
std::vector<ContentError> CheckContent(ResourceCache& cache);

}  // namespace engine
