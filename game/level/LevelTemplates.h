#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/LoadContext.h"

namespace engine {
class ResourceCache;
}

namespace range {

// The one template per level that the level scene loads by name.
class LevelTemplates {
public:
    // "Prefabs/Level" and the number in decimal: "Prefabs/Level3".
    static std::string PathOf(int32_t level);

    // The content check of the game's levels: every level a player can reach (each level of
    // the budget table, played one after another, and each button of the level select) loads
    // its template. Content without this game's level scene (scene 1 with a Ui_Man) has no
    // levels to check.
    static void Check(engine::ResourceCache& cache, std::vector<engine::ContentError>& errors);
};

}  // namespace range
