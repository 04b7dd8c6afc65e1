/*
 * Runs the level-select screen from opening to leaving. Start begins the delayed banner; is_play
 * shows the loading canvas and starts the coroutine that loads the level scene, and Update turns
 * the spinner for as long as that canvas is active. Both back and the Escape key lead to the home
 * scene. OnDestroy stops the coroutines this component started.
 */
#include "game/level/Level_UI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "game/level/AdsCotroller.h"
#include "game/level/SceneLoadProgress.h"
#include "game/level/SoundManage.h"

namespace range {

namespace {

constexpr int kHomeScene = 0;
constexpr int kLevelScene = 1;
constexpr float kBannerDelay = 0.5f;
// Per second, not per frame: at 60 frames a second each frame turns the spinner by about a third
// of a degree.
constexpr float kSpinDegreesPerSecond = -20.0f;

// Searches the scene when the static instance is not set. The result can still be null, so callers
// test it.
SoundManage* Sound() {
    if (SoundManage::instance) {
        return SoundManage::instance.Get();
    }
    return engine::FindObjectOfType<SoundManage>();
}

}  // namespace

void Level_UI::Start() {
    StartCoroutine(ShowBannerSoon());
    if (SoundManage* sound = Sound()) {
        sound->play_m();
    }
}

engine::Routine Level_UI::ShowBannerSoon() {
    // Only this routine waits, not the screen. If the component is destroyed within the half
    // second, OnDestroy stops the routine and the banner is not requested.
    co_await engine::WaitForSeconds{kBannerDelay};
    AdsCotroller::ShowAdsBanner();
}

void Level_UI::Update() {
    if (loadingCanvas && loadingCanvas->ActiveSelf()) {
        // Found by name on first need and then kept; as long as nothing is found, the search is
        // repeated on the next frame.
        if (!m_spinner) {
            m_spinner = engine::GameObject::Find("cricle");
        }
        if (m_spinner) {
            m_spinner->GetTransform().Rotate(
                engine::Vector3{0.0f, 0.0f, kSpinDegreesPerSecond * engine::Time::DeltaTime()});
        }
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        AdsCotroller::HideAds();
        AdsCotroller::ShowAds();
        engine::SceneManager::LoadScene(kHomeScene);
        engine::Resources::UnloadUnusedAssets();
    }
}

// Takes no level number: Level_info reads the selected one from Utils_::Level when it hands out
// the budget.
void Level_UI::is_play() {
    if (loadingCanvas) {
        loadingCanvas->SetActive(true);
    }
    StartCoroutine(LoadSceneWithProgress(kLevelScene, loadingImg, loadingText, this));
    engine::Resources::UnloadUnusedAssets();
}

void Level_UI::back() {
    AdsCotroller::ShowAds();
    if (SoundManage* sound = Sound()) {
        sound->onButtonTap();
    }
    engine::SceneManager::LoadScene(kHomeScene);
    AdsCotroller::HideAds();
    engine::Resources::UnloadUnusedAssets();
}

void Level_UI::OnDestroy() {
    StopAllCoroutines();
    engine::Resources::ClearDownloadCache();
}

void Level_UI::Register(engine::TypeRegistry& registry) {
    registry.Component<Level_UI>("Level_UI")
        .Field("loadingCanvas", &Level_UI::loadingCanvas)
        .Field("loadingImg", &Level_UI::loadingImg)
        .Field("loadingText", &Level_UI::loadingText)
        .Operation("is_play", &Level_UI::is_play)
        .Operation("back", &Level_UI::back);
}

}  // namespace range
