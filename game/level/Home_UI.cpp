/*
 * Runs the home screen, with the key-value store as the link between sliders and sound. Start
 * fills the sliders from the store, Update copies the stored volumes to the audio sources every
 * frame, and the settings buttons write new values back. The interface and effect sliders are
 * therefore not heard until setting_ok stores them, while the music slider is stored by Update
 * itself and heard from the next frame. The drawing buttons change their setting first and then
 * call ShowDrawingChoices, which reads the captions back from the settings.
 */
#include "game/level/Home_UI.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/GameServices.h"
#include "game/level/AdsCotroller.h"
#include "game/level/ColourCues.h"
#include "game/level/ShareIntent.h"
#include "game/level/SoundManage.h"
#include "game/level/StoredKeys.h"

namespace range {

namespace {

constexpr int kFrameRate = 60;
// The render scale's steps, largest first.
constexpr float kRenderScales[] = {1.0f, 0.85f, 0.7f, 0.5f};

// Prefers the registered instance and searches the scene only when there is none; the result can
// still be null, so callers test it.
SoundManage* Sound() {
    if (SoundManage::instance) {
        return SoundManage::instance.Get();
    }
    return engine::FindObjectOfType<SoundManage>();
}

void Tap() {
    if (SoundManage* sound = Sound()) {
        sound->onButtonTap();
    }
}

// A volume that was never stored reads as the shared default, so sliders and audio sources agree
// before the first save.
float Stored(const char* key) {
    return engine::Prefs::GetFloat(key, StoredKeys::kVolumeDefault);
}

void SetVolume(const engine::Ref<engine::AudioSource>& source, float volume) {
    if (source) {
        source->volume = volume;
    }
}

void SetSlider(const engine::Ref<engine::Slider>& slider, float value) {
    if (slider) {
        slider->SetValue(value);
    }
}

float SliderValue(const engine::Ref<engine::Slider>& slider, float fallback) {
    return slider ? slider->Value() : fallback;
}

// Lets the leaderboard and achievements buttons share one path by taking the call to make as a
// member pointer. Before the services are initialised a tap only starts initialisation; it is not
// remembered, so the window needs another tap later.
void InitialiseOr(void (engine::IGameServices::*show)()) {
    engine::IGameServices* services = engine::GameServices::Service();
    if (!services) {
        return;
    }
    if (services->IsInitialized()) {
        (services->*show)();
    } else {
        services->Initialize();
    }
}

}  // namespace

void Home_UI::Awake() {
    engine::Application::SetTargetFrameRate(kFrameRate);
}

void Home_UI::Start() {
    AdsCotroller::HideAds();
    engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
    if (engine::IGameServices* services = engine::GameServices::Service()) {
        services->Initialize();
    }
    // Both windows are closed here whatever state the scene gave them, so the back key starts out
    // meaning quit unless the controls window is shown.
    if (setting_pop) {
        setting_pop->SetActive(false);
    }
    if (play_pop) {
        play_pop->SetActive(false);
    }
    // The sliders must hold the stored values before the first Update, because Update writes the
    // music slider back each frame and would otherwise replace the saved volume with the slider's
    // scene value.
    SetSlider(Slider_UI, Stored(StoredKeys::kUISource));
    SetSlider(Slider_BG, Stored(StoredKeys::kSliderBG));
    SetSlider(Slider_SE, Stored(StoredKeys::kSliderSE));
    ShowDrawingChoices();
    if (SoundManage* sound = Sound()) {
        sound->play_m();
    }
}

void Home_UI::ShowDrawingChoices() {
    using engine::QualitySettings;
    if (Shadows_label) {
        Shadows_label->SetText(QualitySettings::Shadows() ? "SHADOWS: ON" : "SHADOWS: OFF");
    }
    if (RenderScale_label) {
        // The cast cuts off decimals, so adding 0.5 first rounds to the nearest percent: 84.99
        // becomes 85.49 and shows as 85.
        RenderScale_label->SetText(
            engine::Format("RENDER SCALE: {0}%",
                           static_cast<int>(QualitySettings::RenderScale() * 100.0f + 0.5f)));
    }
    if (ColourCues_label) {
        ColourCues_label->SetText(ColourCues::Enabled() ? "COLOUR CUES: ON" : "COLOUR CUES: OFF");
    }
}

void Home_UI::setting_colour_cues() {
    ColourCues::SetEnabled(!ColourCues::Enabled());
    ShowDrawingChoices();
    Tap();
}

void Home_UI::setting_shadows() {
    engine::QualitySettings::SetShadows(!engine::QualitySettings::Shadows());
    ShowDrawingChoices();
    Tap();
}

void Home_UI::setting_render_scale() {
    const float now = engine::QualitySettings::RenderScale();
    // Starting from the largest step gives the wrap-around: when no smaller step is found, this
    // value stays.
    float next = kRenderScales[0];
    for (const float step : kRenderScales) {
        // The steps run downwards, so the first one below the current scale is the next. The 0.01
        // margin keeps rounding from choosing the same step again: at 0.85 the limit is 0.84 and
        // 0.7 is taken, at 0.5 the limit is 0.49 and the scale returns to 1.0. A value between
        // steps, such as 0.8, also goes to 0.7.
        if (step < now - 0.01f) {
            next = step;
            break;
        }
    }
    engine::QualitySettings::SetRenderScale(next);
    ShowDrawingChoices();
    Tap();
}

void Home_UI::Update() {
    // One press does one thing, front window first. An empty controls_pop counts as not shown.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) &&
        !(controls_pop && controls_pop->ActiveSelf())) {
        if (play_pop && play_pop->ActiveSelf()) {
            play_pop->SetActive(false);
        } else if (setting_pop && setting_pop->ActiveSelf()) {
            setting_pop->SetActive(false);
        } else {
            engine::Application::Quit();
        }
    }
    // Sources are set anew each frame, so a volume written directly to one of them lasts only
    // until the next Update here.
    if (SoundManage* sound = Sound()) {
        SetVolume(sound->UISource, Stored(StoredKeys::kUISource));
        SetVolume(sound->musicASource, Stored(StoredKeys::kSliderBG));
        SetVolume(sound->S_Source, Stored(StoredKeys::kSliderSE));
        // The clock has no slider of its own and follows the interface volume.
        SetVolume(sound->clock_a, Stored(StoredKeys::kUISource));
    }
    if (Slider_BG) {
        engine::Prefs::SetFloat(StoredKeys::kSliderBG, Slider_BG->Value());
    }
}

void Home_UI::play_game() {
    Tap();
    engine::SceneManager::LoadScene("LevelSelection");
    engine::Resources::UnloadUnusedAssets();
}

void Home_UI::Leaderboard() {
    Tap();
    InitialiseOr(&engine::IGameServices::ShowLeaderboardUI);
}

void Home_UI::Achivements() {
    Tap();
    engine::Log::Info("aa", this);
    InitialiseOr(&engine::IGameServices::ShowAchievementsUI);
}

void Home_UI::Setting() {
    if (setting_pop) {
        setting_pop->SetActive(true);
    }
    if (SoundManage* sound = Sound()) {
        SetVolume(sound->clock_a, Stored(StoredKeys::kUISource));
    }
    Tap();
}

void Home_UI::setting_ok() {
    if (setting_pop) {
        setting_pop->SetActive(false);
    }
    // The music volume is left out because Update already stores it. A missing slider stores 1.0,
    // the same value that reset uses.
    engine::Prefs::SetFloat(StoredKeys::kUISource, SliderValue(Slider_UI, 1.0f));
    engine::Prefs::SetFloat(StoredKeys::kSliderSE, SliderValue(Slider_SE, 1.0f));
    Tap();
}

// Moving the sliders is not enough, since the interface and effect volumes reach the store only
// through an explicit write.
void Home_UI::setting_reset() {
    SetSlider(Slider_UI, 1.0f);
    SetSlider(Slider_BG, 1.0f);
    SetSlider(Slider_SE, 1.0f);
    engine::Prefs::SetFloat(StoredKeys::kUISource, 1.0f);
    engine::Prefs::SetFloat(StoredKeys::kSliderBG, 1.0f);
    engine::Prefs::SetFloat(StoredKeys::kSliderSE, 1.0f);
    engine::QualitySettings::SetShadows(engine::QualitySettings::kShadowsDefault);
    engine::QualitySettings::SetRenderScale(engine::QualitySettings::kRenderScaleDefault);
    ColourCues::SetEnabled(ColourCues::kDefault);
    ShowDrawingChoices();
    Tap();
}

void Home_UI::Privacy() {
    Tap();
    engine::Application::OpenURL(engine::Application::Setting("privacy.address"));
}

void Home_UI::Rate() {
    Tap();
    // The parameter is joined with "&", so the listing address must already contain a query part.
    engine::Application::OpenURL(ShareIntent::StoreListingAddress() + "&hl=en");
}

void Home_UI::Share() {
    Tap();
    ShareIntent::shareApp();
}

void Home_UI::OnDestroy() {
    StopAllCoroutines();
    engine::Resources::ClearDownloadCache();
}

void Home_UI::Register(engine::TypeRegistry& registry) {
    registry.Component<Home_UI>("Home_UI")
        .Field("setting_pop", &Home_UI::setting_pop)
        .Field("controls_pop", &Home_UI::controls_pop)
        .Field("play_pop", &Home_UI::play_pop)
        .Field("Slider_UI", &Home_UI::Slider_UI)
        .Field("Slider_BG", &Home_UI::Slider_BG)
        .Field("Slider_SE", &Home_UI::Slider_SE)
        .Field("Shadows_label", &Home_UI::Shadows_label)
        .Field("RenderScale_label", &Home_UI::RenderScale_label)
        .Field("ColourCues_label", &Home_UI::ColourCues_label)
        .Operation("play_game", &Home_UI::play_game)
        .Operation("Leaderboard", &Home_UI::Leaderboard)
        .Operation("Achivements", &Home_UI::Achivements)
        .Operation("Setting", &Home_UI::Setting)
        .Operation("setting_ok", &Home_UI::setting_ok)
        .Operation("setting_reset", &Home_UI::setting_reset)
        .Operation("setting_shadows", &Home_UI::setting_shadows)
        .Operation("setting_render_scale", &Home_UI::setting_render_scale)
        .Operation("setting_colour_cues", &Home_UI::setting_colour_cues)
        .Operation("Privacy", &Home_UI::Privacy)
        .Operation("Rate", &Home_UI::Rate)
        .Operation("Share", &Home_UI::Share);
}

}  // namespace range
