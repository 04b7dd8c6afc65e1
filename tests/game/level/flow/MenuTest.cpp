/*
 * Drives the home screen, the settings window and the level selection by clicks, slider drags and
 * the back key, and checks what is shown, stored, played and opened as a result. The Menus fixture
 * adds shortcuts to GameFlow for entering the level selection and reaching sliders and the music
 * source. Tests of stored state write the preferences before the scene that reads them opens, or
 * restart the game on a data folder of their own to see what the next start finds. Scene changes
 * and volumes take effect on a following frame, so a frame is run between an action and such
 * checks.
 */
#include <gtest/gtest.h>

#include "GameFlow.h"
#include "engine/core/Application.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/LocalGameServices.h"
#include "engine/ui/Slider.h"
#include "game/level/GlobalValue.h"
#include "game/level/LevelPick.h"
#include "support/TempDir.h"

namespace range::testing {
namespace {

using engine::Prefs;

class Menus : public GameFlow {
protected:
    // Must be called on the home screen, where the Play button is. The first frame carries out the
    // scene change and the second lets the new scene run before a test looks at its buttons. The
    // assertion leaves this helper alone, so the looping tests check HasFatalFailure afterwards.
    void OpenLevelSelect() {
        Click("Canvas/Play");
        game->Frame();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "LevelSelection");
        game->Frame();
    }
    // Takes the row and the slider's own name, since each slider sits inside a row object: "Music
    // Row" and "Slider_BG" lead to Canvas/setting_pop/Panel/Music Row/Slider_BG.
    engine::Slider* SliderAt(const char* row, const char* name) {
        return Object(std::string("Canvas/setting_pop/Panel/") + row + "/" + name)
            ->GetComponent<engine::Slider>();
    }
    engine::AudioSource* Music() { return SoundManage::instance->musicASource.Get(); }
};

TEST_F(Menus, ProgressDecidesWhichLevelButtonsOpen) {
    struct Case {
        int stored;  // stored "levelReached", 0 for a fresh installation
        int open;    // buttons 1..open are open
    };
    // Without stored progress level 1 is still open. With 9 stored, buttons 1 to 9 open, 10 to 15
    // show the lock and button 9 alone carries the current mark.
    const Case cases[] = {{0, 1}, {2, 2}, {9, 9}, {15, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        if (c.stored > 0) {
            // Stored before the level selection opens, so that its buttons find the value when
            // they start.
            Prefs::SetInt(GlobalValue::levelReached, c.stored);
        }
        OpenLevelSelect();
        ASSERT_FALSE(HasFatalFailure());
        for (int n = 1; n <= 15; ++n) {
            const std::string button = "Canvas/Levels/" + std::to_string(n);
            LevelPick* pick = Object(button)->GetComponent<LevelPick>();
            EXPECT_EQ(pick->levelNumber, n);
            EXPECT_EQ(pick->available, n <= c.open) << n;
            EXPECT_EQ(pick->Enabled(), n <= c.open) << n;
            EXPECT_EQ(Shown(button + "/Lock"), n > c.open) << n;
            EXPECT_EQ(Shown(button + "/Current"), n == c.open) << n;
        }
        EXPECT_EQ(LogCount(std::to_string(c.open)), 1) << "the marked button is logged";
    }
}

TEST_F(Menus, ALockedLevelOnlySoundsLocked) {
    OpenLevelSelect();
    Click("Canvas/Levels/2");
    EXPECT_TRUE(Sounding("LockedTap"));
    EXPECT_FALSE(Shown("Canvas/Loading"));
    // A wrongly started load would need time to change the scene, so the test waits a second
    // before it looks at the scene name again.
    game->RunSeconds(1.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "LevelSelection");
    EXPECT_EQ(Utils_::Level, 1);
}

TEST_F(Menus, AnOpenLevelLoadsWithProgressIntoItsRange) {
    Prefs::SetInt(GlobalValue::levelReached, 5);
    OpenLevelSelect();
    Click("Canvas/Levels/5");
    EXPECT_EQ(Utils_::Level, 5);
    EXPECT_TRUE(Shown("Canvas/Loading"));
    EXPECT_TRUE(Sounding("UiTap"));
    EXPECT_EQ(LogCount("Level:5"), 1);
    // Loading takes a number of frames, during which there may be no Ui_Man yet; Man() is
    // therefore tested for null before IsStarted is asked, and the limit keeps a failed load from
    // waiting forever.
    ASSERT_TRUE(game->Scene().RunUntil([] { return Man() && Man()->IsStarted(); }, 600));
    EXPECT_EQ(Man()->levelno, 5);
    EXPECT_TRUE(Object("level5"));
    EXPECT_TRUE(Music()->IsPlaying()) << "music plays in the level scene only";
}

TEST_F(Menus, TheLevelSelectGoesHomeByButtonAndBackKey) {
    // The button and the key have to lead to the same result, so both go through the same steps
    // from a fresh start.
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        Restart();
        game->RunSeconds(2.0);  // the advertisements have loaded (the banner hides itself then)
        OpenLevelSelect();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(Music()->IsPlaying());
        EXPECT_FALSE(Ads()->Screen().AnyBannerShown());
        // Right after the scene opens the banner is still hidden; 0.6 s gets past its half-second
        // delay, and the test can then see that leaving hides it again.
        game->RunSeconds(0.6);
        EXPECT_TRUE(Ads()->Screen().AnyBannerShown())
            << "the banner follows half a second after start";
        if (key) {
            PressKey(engine::KeyCode::Escape);
        } else {
            Click("Canvas/Back");
        }
        game->Frame();
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
        EXPECT_TRUE(CardShown()) << "no interval gate on this path";
        EXPECT_FALSE(Ads()->Screen().AnyBannerShown());
    }
}

TEST_F(Menus, TheMusicSliderIsSavedContinuouslyAndTheOthersByOk) {
    // A folder of its own lets the second Restart find what the first run saved. It takes effect
    // through dataDir, which has to be set before Restart.
    engine::testing::TempDir data;
    dataDir = data.Path();
    Restart();
    Click("Canvas/Settings");
    ASSERT_TRUE(Shown("Canvas/setting_pop"));
    ASSERT_TRUE(game->Pointer().DragSlider("Canvas/setting_pop/Panel/Music Row/Slider_BG", 0.3f));
    ASSERT_TRUE(game->Pointer().DragSlider("Canvas/setting_pop/Panel/Effects Row/Slider_SE", 0.6f));
    game->Frame();
    // A drag lands on whole pixels, so dragged values are compared within 0.02. Values that were
    // not dragged are compared exactly.
    EXPECT_NEAR(Prefs::GetFloat("Slider_BG", 1.0f), 0.3f, 0.02f);
    EXPECT_NEAR(Music()->volume, 0.3f, 0.02f);
    // The default of 1.0 stands for a key that was not written, so this holds whether the effects
    // volume is missing or still full, but not once 0.6 has been saved.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Slider_SE", 1.0f), 1.0f) << "only OK saves the effects";
    // Leaving with the back key keeps the effects volume as it was.
    PressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/setting_pop"));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Slider_SE", 1.0f), 1.0f);

    Restart();  // the game starts again on the same data
    Click("Canvas/Settings");
    // The music kept its 0.3 although the window was left by the back key, while the effects
    // slider is back at full: its 0.6 went no further than the open window.
    EXPECT_NEAR(SliderAt("Music Row", "Slider_BG")->Value(), 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(SliderAt("Effects Row", "Slider_SE")->Value(), 1.0f);
    ASSERT_TRUE(
        game->Pointer().DragSlider("Canvas/setting_pop/Panel/Interface Row/Slider_UI", 0.5f));
    ASSERT_TRUE(game->Pointer().DragSlider("Canvas/setting_pop/Panel/Effects Row/Slider_SE", 0.2f));
    Click("Canvas/setting_pop/Panel/OK");
    EXPECT_FALSE(Shown("Canvas/setting_pop"));
    EXPECT_NEAR(Prefs::GetFloat("UISource", 1.0f), 0.5f, 0.02f);
    EXPECT_NEAR(Prefs::GetFloat("Slider_SE", 1.0f), 0.2f, 0.02f);
    // The sources take over the saved volumes on a following frame. The interface slider governs
    // two of them, the interface source and the clock, so both end at 0.5.
    game->Frame();
    EXPECT_NEAR(SoundManage::instance->S_Source->volume, 0.2f, 0.02f);
    EXPECT_NEAR(SoundManage::instance->UISource->volume, 0.5f, 0.02f);
    EXPECT_NEAR(SoundManage::instance->clock_a->volume, 0.5f, 0.02f);

    Click("Canvas/Settings");
    Click("Canvas/setting_pop/Panel/Reset");
    for (const char* key : {"UISource", "Slider_BG", "Slider_SE"}) {
        // The default here is 0, unlike above, so the check passes only if Reset really wrote 1.0
        // under the key.
        EXPECT_FLOAT_EQ(Prefs::GetFloat(key, 0.0f), 1.0f) << key;
    }
    EXPECT_FLOAT_EQ(SliderAt("Interface Row", "Slider_UI")->Value(), 1.0f);
    EXPECT_FLOAT_EQ(SliderAt("Music Row", "Slider_BG")->Value(), 1.0f);
    EXPECT_FLOAT_EQ(SliderAt("Effects Row", "Slider_SE")->Value(), 1.0f);
    // The local folder is destroyed at the end of this body, before the fixture's members, so the
    // game is ended here while its data folder still exists.
    game.reset();
}

TEST_F(Menus, TheDrawingChoicesAreStoredShownAndReset) {
    engine::testing::TempDir data;
    dataDir = data.Path();
    Restart();
    Click("Canvas/Settings");
    const char* shadows = "Canvas/setting_pop/Panel/Drawing Row/Shadows";
    const char* scale = "Canvas/setting_pop/Panel/Drawing Row/Render Scale";
    const std::string shadowsLabel = std::string(shadows) + "/Label";
    const std::string scaleLabel = std::string(scale) + "/Label";
    EXPECT_EQ(TextOf(shadowsLabel), "SHADOWS: ON");
    EXPECT_EQ(TextOf(scaleLabel), "RENDER SCALE: 100%");
    Click(shadows);
    EXPECT_EQ(TextOf(shadowsLabel), "SHADOWS: OFF");
    // The default of -1 tells a stored "off" (0) from a key that was not written at all.
    EXPECT_EQ(Prefs::GetInt(engine::QualitySettings::kShadowsKey, -1), 0);
    EXPECT_FALSE(engine::QualitySettings::Shadows());
    // columns: the caption after each press, the scale stored
    const std::pair<const char*, float> steps[] = {{"RENDER SCALE: 85%", 0.85f},
                                                   {"RENDER SCALE: 70%", 0.7f},
                                                   {"RENDER SCALE: 50%", 0.5f},
                                                   {"RENDER SCALE: 100%", 1.0f},
                                                   {"RENDER SCALE: 85%", 0.85f}};
    // The presses step down from 100% through 85, 70 and 50 and wrap round to 100. The fifth press
    // leaves 85%, a value other than the default, so the restart below can show that it was
    // stored.
    for (const auto& [caption, stored] : steps) {
        Click(scale);
        EXPECT_EQ(TextOf(scaleLabel), caption);
        EXPECT_FLOAT_EQ(engine::QualitySettings::RenderScale(), stored);
    }
    // The next start finds them, the window shows them.
    Restart();
    Click("Canvas/Settings");
    EXPECT_EQ(TextOf(shadowsLabel), "SHADOWS: OFF");
    EXPECT_EQ(TextOf(scaleLabel), "RENDER SCALE: 85%");
    Click("Canvas/setting_pop/Panel/Reset");
    EXPECT_EQ(TextOf(shadowsLabel), "SHADOWS: ON");
    EXPECT_EQ(TextOf(scaleLabel), "RENDER SCALE: 100%");
    EXPECT_TRUE(engine::QualitySettings::Shadows());
    EXPECT_FLOAT_EQ(engine::QualitySettings::RenderScale(), 1.0f);
    // Ended before the local data folder goes away, as in the slider test.
    game.reset();
}

TEST_F(Menus, TheBackKeyClosesTheSettingsWindowThenQuits) {
    Click("Canvas/Settings");
    ASSERT_TRUE(Shown("Canvas/setting_pop"));
    // The first press is used up by the open window; with no window left, the second one asks the
    // application to quit.
    PressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/setting_pop"));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(Menus, HomeButtonsReachTheServicesAndTheBrowser) {
    engine::LocalGameServices* services = game->Rt().GetModule<engine::LocalGameServices>();
    game->RunSeconds(1.0);  // the services initialised at the home screen's start
    ASSERT_TRUE(services->IsInitialized());
    Click("Canvas/Leaderboard");
    EXPECT_EQ(services->ShownScreen(), engine::LocalGameServices::ScreenKind::Leaderboard);
    // A shown screen is closed, and a frame run, before the next button is pressed, so that the
    // second check cannot see the first screen.
    services->CloseScreen();
    game->Frame();
    Click("Canvas/Achievements");
    EXPECT_EQ(LogCount("aa"), 1);
    EXPECT_EQ(services->ShownScreen(), engine::LocalGameServices::ScreenKind::Achievements);
    services->CloseScreen();
    game->Frame();
    Click("Canvas/Rate");
    Click("Canvas/Privacy");
    // The runtime holds the opener by its base type. The cast gives null if it is not the
    // recording one, and the test stops there before reading the list.
    auto* recorder = dynamic_cast<engine::RecordingUrlOpener*>(game->Rt().App().urlOpener.get());
    ASSERT_NE(recorder, nullptr);
    const std::vector<std::string>& opened = recorder->opened;
    // The size is asserted first because the two entries are then read by index, in the order of
    // the clicks: the store page, then the privacy page.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0],
              "https://play.google.com/store/apps/details?id=com.korvex.shootingrange&hl=en");
    EXPECT_EQ(opened[1], "https://www.example.com/shooting-range/privacy");
}

}  // namespace
}  // namespace range::testing
