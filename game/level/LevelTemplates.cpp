/*
 * Finds out ahead of play whether the prefab behind each reachable level can be loaded. Check
 * gathers level numbers from the budget table and from the buttons of the level select scene into
 * one set, then asks the cache for each number's prefab under the path that PathOf builds. A
 * failure becomes an entry in the caller's error list, placed at the level scene's file.
 */
#include "game/level/LevelTemplates.h"

#include <memory>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"
#include "game/level/LevelPick.h"
#include "game/level/Level_info.h"
#include "game/level/Ui_Man.h"

namespace range {

namespace {

// Index into the build list. Level_UI loads its level scene by the same index, so the two have to
// agree.
constexpr size_t kLevelScene = 1;

// A scene of the build list as the cache has it; its own problems are the general pass's.
std::shared_ptr<engine::SceneAsset> SceneOf(engine::ResourceCache& cache, const std::string& path) {
    // This list is dropped on return. A caller sees a failed load only as null, which the cast
    // also gives for an asset of another type.
    std::vector<engine::ContentError> reported;
    return std::dynamic_pointer_cast<engine::SceneAsset>(
        cache.Load(path, engine::AssetType::Of<engine::SceneAsset>(), reported));
}

// The pointers are borrowed from the scene's store, so the scene has to be kept alive while the
// list is in use.
template <typename T>
std::vector<engine::GameObject*> ObjectsWith(engine::SceneAsset& scene) {
    std::vector<engine::GameObject*> out;
    for (const auto& go : scene.Store().Objects()) {
        if (go->GetComponent<T>()) {
            out.push_back(go.get());
        }
    }
    return out;
}

}  // namespace

std::string LevelTemplates::PathOf(int32_t level) {
    return "Prefabs/Level" + std::to_string(level);
}

void LevelTemplates::Check(engine::ResourceCache& cache,
                           std::vector<engine::ContentError>& errors) {
    const engine::ProjectSettings& settings = cache.Settings();
    if (settings.scenes.size() <= kLevelScene) {
        return;
    }
    const std::string& levelScenePath = settings.scenes[kLevelScene];
    const auto levelScene = SceneOf(cache, levelScenePath);
    if (!levelScene || ObjectsWith<Ui_Man>(*levelScene).empty()) {
        return;
    }
    // A set, so a level that is both in the table and on a button is loaded and reported once. The
    // table gives 1 to 15; a button for level 16 would add one more.
    std::set<int32_t> levels;
    for (int32_t n = 1; n <= Level_info::kLevelCount; ++n) {
        levels.insert(n);
    }
    if (const int select = settings.SceneIndexOf("LevelSelection"); select >= 0) {
        if (const auto scene = SceneOf(cache, settings.scenes[static_cast<size_t>(select)])) {
            for (engine::GameObject* button : ObjectsWith<LevelPick>(*scene)) {
                int32_t n = 0;
                if (LevelPick::ParseLevelName(button->Name(), n)) {
                    levels.insert(n);
                }
            }
        }
    }
    // The file only tells the reader of an error where to look. When it cannot be located, the
    // path from the build list is used.
    std::string why;
    const auto sceneFile = cache.Locate(levelScenePath, why);
    const std::string file = sceneFile ? sceneFile->string() : levelScenePath;
    for (const int32_t n : levels) {
        const std::string path = PathOf(n);
        // What the load itself reports goes into the same list; the entry added below it tells
        // which level needs the prefab.
        if (!cache.Load(path, engine::AssetType::Of<engine::Prefab>(), errors)) {
            errors.push_back(
                {file, "",
                 engine::Format("level {0} can be reached, but its template \"{1}\" cannot be "
                                "loaded",
                                n, path)});
        }
    }
}

}  // namespace range
