/*
 * Builds the error window from its template, fills in its texts and handles its way home. Open
 * makes the window and hands back its component; GoHome later leaves through the level's Ui_Man if
 * there is one, else by loading the home scene directly.
 */
#include "game/level/LevelLoadError.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/Ui_Man.h"

namespace range {

namespace {

// Build index of the scene loaded when no Ui_Man is found.
constexpr int kHomeScene = 0;

}  // namespace

LevelLoadError* LevelLoadError::Open(int32_t level, const std::string& templatePath) {
    const auto prefab = engine::Resources::Load<engine::Prefab>(kTemplate);
    // Each step passes null on to the next, so the single test of `shown` covers a missing
    // template, a failed instantiation and a template without this component.
    engine::GameObject* window = prefab ? engine::Instantiate(prefab) : nullptr;
    LevelLoadError* shown = window ? window->GetComponent<LevelLoadError>() : nullptr;
    if (!shown) {
        engine::Log::Error(
            engine::Format("LevelLoadError: the window \"{0}\" cannot be shown", kTemplate));
        return nullptr;
    }
    window->SetName("LevelLoadError");
    // Either text may be absent from the template; the window still opens without it.
    if (shown->title) {
        shown->title->SetText("LEVEL " + std::to_string(level) + " CANNOT BE PLAYED");
    }
    if (shown->message) {
        shown->message->SetText("Its template \"" + templatePath +
                                "\" is missing or broken.\nThe game's log says what is wrong.");
    }
    return shown;
}

void LevelLoadError::GoHome() {
    // Going through Ui_Man keeps this exit the same as the level's own, including whatever go_home
    // does besides changing the scene.
    if (Ui_Man* man = engine::FindObjectOfType<Ui_Man>()) {
        man->go_home();
        return;
    }
    engine::SceneManager::LoadScene(kHomeScene);
}

void LevelLoadError::Register(engine::TypeRegistry& registry) {
    registry.Component<LevelLoadError>("LevelLoadError")
        .Field("title", &LevelLoadError::title)
        .Field("message", &LevelLoadError::message)
        .Operation("GoHome", &LevelLoadError::GoHome);
}

}  // namespace range
