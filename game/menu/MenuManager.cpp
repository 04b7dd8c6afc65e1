/*
 * Loads a scene in the background behind a paced percentage and switches to it on a key press or
 * tap. LoadScene starts the Loading coroutine, which holds back the scene's activation, moves the
 * figure once per frame and releases the scene when the figure is full and the player confirms.
 * The level name has to be set before LoadScene is called. OpenWeb works apart from this: it maps
 * an action to a setting key and opens the address stored there.
 */
#include "game/menu/MenuManager.h"

#include "engine/core/Application.h"
#include "engine/core/DecimalText.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "engine/math/Mathf.h"

namespace Korvex {

namespace {

constexpr float kFull = 100.0f;
// Figure per second while the scene loads, and once it is loaded.
constexpr float kLoadingPace = 3.0f;
constexpr float kLoadedPace = 100.0f;
// Where a background load waits while its activation is held.
constexpr float kLoadedProgress = 0.9f;

}  // namespace

namespace {

// Counts only a touch that began in this frame, so a finger already resting on the screen does not
// open the scene; a left mouse press counts as well.
bool TappedThisFrame() {
    for (int i = 0; i < engine::Input::TouchCount(); ++i) {
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) {
            return true;
        }
    }
    return engine::Input::GetMouseButtonDown(0);
}

}  // namespace

void MenuManager::LoadScene() {
    if (m_loading.IsRunning()) {
        return;
    }
    m_loading = StartCoroutine(Loading());
}

engine::Routine MenuManager::Loading() {
    const std::shared_ptr<engine::AsyncOperation> load =
        engine::SceneManager::LoadSceneAsync(levelName);
    if (!load) {
        co_return;  // not in the build list; the scene loader has said so
    }
    // Held before the first wait, so the new scene cannot replace the menu before the player
    // confirms.
    load->SetAllowSceneActivation(false);
    if (loadingBar) {
        loadingBar->SetActive(true);
    }
    while (!load->IsDone()) {
        // Written before the figure moves, so the text shows the value reached in the previous
        // frame; at 100 it is blanked.
        if (progress) {
            progress->SetText(loadingSceneProgress >= kFull
                                  ? std::string()
                                  : engine::DecimalText(loadingSceneProgress) + "%");
        }
        const float dt = engine::Time::DeltaTime();
        // While activation is held, a finished load rests at this exact value. If that takes 10
        // seconds, the figure stands at 30 and covers the other 70 in 0.7 seconds.
        if (load->Progress() == kLoadedProgress) {
            loadingSceneProgress =
                engine::Mathf::MoveTowards(loadingSceneProgress, kFull, kLoadedPace * dt);
            // The exact comparison works because MoveTowards stops on its target instead of
            // passing it.
            if (loadingSceneProgress == kFull) {
                if (loadingText) {
                    loadingText->SetText(compliteLoadingText);
                }
                // A phone has no keys: a tap anywhere opens the scene as the key does.
                if (engine::Input::GetKeyDown(openLoadedSceneKey) || TappedThisFrame()) {
                    // The loop keeps running until the operation reports that it is done.
                    load->SetAllowSceneActivation(true);
                }
            }
        } else {
            loadingSceneProgress =
                engine::Mathf::MoveTowards(loadingSceneProgress, kFull, kLoadingPace * dt);
        }
        co_await engine::NextFrame{};
    }
}

void MenuManager::QuitGame() {
    engine::Application::Quit();
}

void MenuManager::OpenWeb(std::string_view action) {
    if (action == "Documentation") {
        OpenSetting(kDocumentationSetting, this);
    } else if (action == "Twitter") {
        const bool social = !engine::Application::Setting(kSocialSetting).empty();
        OpenSetting(social ? kSocialSetting : kDocumentationSetting, this);
    } else if (action == "Forum") {
        OpenSetting(kForumSetting, this);
    }
}

void MenuManager::OpenSetting(const char* key, const engine::Object* context) {
    const std::string address = engine::Application::Setting(key);
    if (address.empty()) {
        engine::Log::Error(
            engine::Format("settings.json: /values/{0}: missing; the link cannot open", key),
            context);
        return;
    }
    // Refuses (with a warning) anything but an http or https address.
    engine::Application::OpenURL(address);
}

void MenuManager::Register(engine::TypeRegistry& registry) {
    registry.Component<MenuManager>("MenuManager")
        .Field("loadingBar", &MenuManager::loadingBar)
        .Field("loadingText", &MenuManager::loadingText)
        .Field("progress", &MenuManager::progress)
        .Field("compliteLoadingText", &MenuManager::compliteLoadingText)
        .Field("openLoadedSceneKey", &MenuManager::openLoadedSceneKey)
        .Field("levelName", &MenuManager::levelName)
        .Field("loadingSceneProgress", &MenuManager::loadingSceneProgress)
        .Operation("LoadScene", &MenuManager::LoadScene)
        .Operation("SetLevelName", &MenuManager::SetLevelName)
        .Operation("QuitGame", &MenuManager::QuitGame)
        .Operation("OpenWeb", &MenuManager::OpenWeb);
}

}  // namespace Korvex
