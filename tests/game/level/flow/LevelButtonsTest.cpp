/*
 * Plays the level scene through simulated clicks and keys and checks what its buttons do to
 * windows, weapons, aiming, firing and scene loads. Tests enter a level with the fixture's
 * helpers, bring it to a completed, failed or paused state, press a button and read back the
 * controller, the window objects and the stored progress. Retry and next replace the controller,
 * so those tests keep a reference to the old one from before the click and wait for its successor.
 * The current level number and the aim, fire and touch flags are static, so they outlive the
 * controller that set them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameFlow.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/level/GlobalValue.h"
#include "game/level/SceneLoadProgress.h"

namespace range::testing {
namespace {

using engine::Prefs;

class LevelButtons : public GameFlow {
protected:
    // ClearLevel changes counters and flags without opening anything; the 0.6 s give the
    // controller time to react to the zero target count. An advertisement card may then be shown
    // and is closed before the complete window is checked.
    void Complete() {
        ClearLevel();
        game->RunSeconds(0.6);
        if (CardShown()) {
            CloseAdCard();
        }
        ASSERT_TRUE(Shown("Canvas/LevelComplate_pop"));
    }
    // Runs frames until the level scene has been loaded again (a new controller has started).
    void WaitForReload(engine::Ref<Ui_Man> old) {
        // The old controller's destruction alone is not enough: Man() must find a new one, and
        // that one must have started, before its level number and texts can be read.
        ASSERT_TRUE(game->Scene().RunUntil(
            [&old] { return old.WasDestroyed() && Man() && Man()->IsStarted(); }, 600));
    }
    // Three guns of the test's own with their pictures, in place of the level's weapons.
    void GiveGuns() {
        // Call it right after entering a level, while igun is still 0, so that the active gun and
        // the index agree.
        Ui_Man* man = Man();
        // The level's own guns are hidden before the list is cleared, because afterwards the list
        // no longer leads to them.
        for (const auto& gun : man->gun_list) {
            if (gun) {
                gun->SetActive(false);
            }
        }
        man->gun_list.clear();
        man->img_list.clear();
        for (const char* name : {"Pistol", "Rifle", "Sniper"}) {
            engine::GameObject* gun = engine::GameObject::Create(name);
            // The list is empty just for the first gun, so Pistol starts active while Rifle and
            // Sniper start inactive.
            gun->SetActive(man->gun_list.empty());
            man->gun_list.emplace_back(gun);
            auto picture = std::make_shared<engine::Texture>(4, 4);
            picture->SetName(std::string(name) + " picture");
            // Pictures are added in the order of the guns, so one index names both a gun and its
            // picture. The weapon label later shows the picture's name, not the gun's.
            man->img_list.push_back(picture);
        }
    }
    std::vector<bool> GunsActive() {
        std::vector<bool> out;
        for (const auto& g : Man()->gun_list) {
            out.push_back(g->ActiveSelf());
        }
        return out;
    }
};

TEST_F(LevelButtons, RetryFromTheCompleteWindowOfLevel4ReplaysLevel4) {
    PlayLevel(4);
    // Three clicks turn aiming on, off and on again. The level is thus cleared while aiming, and
    // the later check of isaim does not pass merely because nobody aimed.
    Click("Canvas/HUD/Aim");
    ASSERT_TRUE(Ui_Man::isaim);
    Click("Canvas/HUD/Aim");
    Click("Canvas/HUD/Aim");
    Complete();
    // Completing level 4 has already moved the number to 5, so retry has to take one off to replay
    // 4.
    ASSERT_EQ(Utils_::Level, 5);
    // Taken before the click, since after the reload Man() finds the new controller.
    engine::Ref<Ui_Man> old = Man();
    Click("Canvas/LevelComplate_pop/Panel/Normal/Retry");
    EXPECT_TRUE(Shown("Canvas/Loading"));
    EXPECT_FALSE(Ui_Man::isaim);
    EXPECT_EQ(Utils_::Level, 4) << "the increment of the completion is undone";
    WaitForReload(old);
    EXPECT_EQ(Man()->levelno, 4);
    EXPECT_TRUE(Object("level4"));
    EXPECT_EQ(TextOf("Canvas/Information_pop/Panel/Title"), "LEVEL: 4");
    // Retry takes back the number to play, not the stored progress: level 5 stays reached.
    EXPECT_EQ(Prefs::GetInt(GlobalValue::levelReached, 0), 5) << "progress stays";
}

TEST_F(LevelButtons, RetryAndHomeFromTheFailAndPauseWindows) {
    struct Case {
        const char* window;  // window whose button is pressed
        const char* button;  // its button
        int scene;           // build index loaded afterwards
    };
    const Case cases[] = {{"Pause_pop", "Retry", 1},
                          {"Pause_pop", "Home", 0},
                          {"Levelfail_pop", "Retry", 1},
                          {"Levelfail_pop", "Home", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "/" + c.button);
        // A fresh start per case, because the previous case ended in another scene or in a
        // reloaded level.
        Restart();
        PlayLevel(6);
        // A failed ASSERT inside PlayLevel returns from that helper alone, so the loop has to
        // check for it here.
        ASSERT_FALSE(HasFatalFailure());
        const std::string window = std::string("Canvas/") + c.window;
        if (std::string(c.window) == "Pause_pop") {
            Click("Canvas/HUD/Pause");
        } else {
            // Uses up the bullets without counting a target, which makes the level fail. The loop
            // reads the live count and so does not depend on the level's budget.
            while (Man()->Total_buttlets > 0) {
                Shoot();
            }
            game->RunSeconds(0.6);
            if (CardShown()) {
                CloseAdCard();
            }
            // Running out of bullets leads to the continue offer first; declining it brings up the
            // fail window.
            Click("Canvas/Continues_pop/Panel/NoThanks");
        }
        ASSERT_TRUE(Shown(window));
        engine::Ref<Ui_Man> old = Man();
        Click(window + "/Panel/" + c.button);
        // Retry reloads the level scene and has a new controller to wait for. Home has none, so
        // one frame and the build index are enough. Nothing was completed in these cases, so retry
        // keeps 6 instead of subtracting one.
        if (c.scene == 1) {
            WaitForReload(old);
            EXPECT_EQ(Man()->levelno, 6);
            EXPECT_TRUE(Shown("Canvas/Information_pop"));
        } else {
            game->Frame();
            EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
            EXPECT_EQ(Utils_::Level, 6) << "home leaves the number as it is";
        }
    }
}

TEST_F(LevelButtons, NextLevelStartsTheFollowingLevel) {
    PlayLevel(4);
    Complete();
    engine::Ref<Ui_Man> old = Man();
    // The completion has already set the number to 5; next must load that level and not add
    // another one.
    Click("Canvas/LevelComplate_pop/Panel/Normal/Next");
    WaitForReload(old);
    EXPECT_EQ(Man()->levelno, 5);
    EXPECT_TRUE(Object("level5"));
}

// After the last level the complete window offers no next level; called anyway, the level
// scene finds no range 16, says so on the briefing and its OK leads home.
TEST_F(LevelButtons, NextAfterLevel15LeadsToAClearNoticeAndHome) {
    // Progress is preset to the last level, so the final check shows that neither the completion
    // nor the call for level 16 raises it.
    Prefs::SetInt(GlobalValue::levelReached, 15);
    PlayLevel(15);
    Complete();
    EXPECT_FALSE(Shown("Canvas/LevelComplate_pop/Panel/Normal/Next"));
    engine::Ref<Ui_Man> old = Man();
    Man()->level_next();
    WaitForReload(old);
    ASSERT_FALSE(HasFatalFailure()) << Errors();
    EXPECT_EQ(Utils_::Level, 16);
    EXPECT_TRUE(game->Log().Contains(engine::LogLevel::Error,
                                     "level 16 has no template \"Prefabs/Level16\""));
    // With no template to instantiate, the controller's level reference stays empty.
    EXPECT_FALSE(Man()->level);
    ASSERT_TRUE(Shown("Canvas/Information_pop"));
    EXPECT_EQ(TextOf("Canvas/Information_pop/Panel/Title"), "LEVEL: 16");
    EXPECT_NE(TextOf("Canvas/Information_pop/Panel/Brief").find("not open"), std::string::npos);
    // The authored budget stands: nothing completes or fails by itself.
    game->RunSeconds(2.0);
    EXPECT_EQ(Man()->Total_target, 1);
    EXPECT_EQ(Man()->l_c, 0);
    EXPECT_EQ(Man()->lf, 0);
    Click("Canvas/Information_pop/Panel/OK");
    game->Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(Prefs::GetInt(GlobalValue::levelReached, 0), 15);
}

TEST_F(LevelButtons, AimingBlocksTheWeaponSwitch) {
    PlayLevel(1);
    GiveGuns();
    Click("Canvas/HUD/Aim");
    EXPECT_TRUE(Ui_Man::isaim);
    // Aiming clears not_change, and the switch then leaves both the index and the active gun
    // alone.
    EXPECT_FALSE(Man()->not_change);
    Click("Canvas/HUD/Switch");
    EXPECT_EQ(Man()->igun, 0);
    EXPECT_EQ(GunsActive(), (std::vector<bool>{true, false, false}));

    Click("Canvas/HUD/Aim");
    EXPECT_FALSE(Ui_Man::isaim);
    Click("Canvas/HUD/Switch");
    EXPECT_EQ(Man()->igun, 1);
    EXPECT_EQ(GunsActive(), (std::vector<bool>{false, true, false}));
    auto* picture = Object("Canvas/HUD/Weapon/Main_gun")->GetComponent<engine::Image>();
    EXPECT_EQ(picture->GetSprite(), Man()->img_list[1]);
    EXPECT_EQ(TextOf("Canvas/HUD/Weapon/gun_name"), "Rifle picture");
    // Three guns are listed, so two more presses go from index 1 to 2 and back to 0.
    Click("Canvas/HUD/Switch");
    Click("Canvas/HUD/Switch");
    EXPECT_EQ(Man()->igun, 0) << "wraps round";
    EXPECT_EQ(GunsActive(), (std::vector<bool>{true, false, false}));
}

TEST_F(LevelButtons, TheSwitchWithoutGunsOrPicturesChangesNothingItCannot) {
    PlayLevel(1);
    // No guns at all: the switch finds nothing to do.
    Man()->gun_list.clear();
    Man()->img_list.clear();
    Click("Canvas/HUD/Switch");
    EXPECT_EQ(Man()->igun, 0);
    // More guns than pictures: the gun still switches, the picture stays.
    GiveGuns();
    // One picture is left for three guns, so switching to index 1 finds a gun but no picture.
    Man()->img_list.resize(1);
    auto* picture = Object("Canvas/HUD/Weapon/Main_gun")->GetComponent<engine::Image>();
    const auto before = picture->GetSprite();
    Click("Canvas/HUD/Switch");
    EXPECT_EQ(GunsActive(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(picture->GetSprite(), before);
}

TEST_F(LevelButtons, TheFireButtonHoldsFireAndItsAreaStopsTheLook) {
    PlayLevel(1);
    engine::Vector2 centre;
    // Locate writes the button's screen position into centre; the pointer moves below are relative
    // to it.
    ASSERT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", centre));
    engine::PointerScript& p = game->Pointer();
    p.MouseMove({centre.x - 600.0f, centre.y + 300.0f});
    EXPECT_TRUE(Ui_Man::istouch);
    p.MouseMove(centre);
    EXPECT_FALSE(Ui_Man::istouch) << "over the fire button drags do not turn the view";
    p.MouseDown(centre);
    EXPECT_TRUE(Ui_Man::isfire);
    game->RunFrames(3);
    EXPECT_TRUE(Ui_Man::isfire) << "held";
    p.MouseUp(centre);
    EXPECT_FALSE(Ui_Man::isfire);
    p.MouseMove({centre.x - 600.0f, centre.y + 300.0f});
    EXPECT_TRUE(Ui_Man::istouch);
}

TEST_F(LevelButtons, PauseOpensOnlyOverAFreeLevel) {
    // Window already open when pause is pressed (by the back key, which no window covers).
    const char* windows[] = {"Information_pop", "Continues_pop", "Levelfail_pop",
                             "LevelComplate_pop", "NoInternet_pop"};
    for (const char* window : windows) {
        SCOPED_TRACE(window);
        Restart();
        // Level 3 is used because the pause label reads "LEVEL: 1" until pause writes it. On level
        // 1 an untouched label could not be told from a written one.
        EnterLevel(3);
        ASSERT_FALSE(HasFatalFailure());
        // The briefing is open on entering; for the other windows it is closed first, so that the
        // window under test is the one that blocks pause.
        if (std::string(window) != "Information_pop") {
            Click("Canvas/Information_pop/Panel/OK");
            Object(std::string("Canvas/") + window)->SetActive(true);
        }
        game->RunSeconds(0.5);
        PressKey(engine::KeyCode::Escape);
        EXPECT_TRUE(Sounding("UiTap"));
        EXPECT_FALSE(Shown("Canvas/Pause_pop"));
        EXPECT_EQ(TextOf("Canvas/Pause_pop/Panel/Level"), "LEVEL: 1") << "untouched";
    }
    // A free level: the back key pauses it, the banner follows 0.15 s later, resume hides it.
    Restart();
    PlayLevel(3);
    game->RunSeconds(2.0);  // the banner has loaded (and hidden itself)
    PressKey(engine::KeyCode::Escape);
    ASSERT_TRUE(Shown("Canvas/Pause_pop"));
    EXPECT_EQ(TextOf("Canvas/Pause_pop/Panel/Level"), "LEVEL: 3");
    game->RunSeconds(0.2);
    EXPECT_TRUE(Ads()->Screen().AnyBannerShown());
    Click("Canvas/Pause_pop/Panel/Resume");
    EXPECT_FALSE(Shown("Canvas/Pause_pop"));
    EXPECT_FALSE(Ads()->Screen().AnyBannerShown());
}

TEST_F(LevelButtons, RetryShowsTheLoadingProgress) {
    PlayLevel(2);
    // Limits the loading work per frame so that the progress can be watched over several frames.
    game->Rt().Scenes().SetObjectsPerFrame(4);
    engine::Ref<Ui_Man> old = Man();
    Click("Canvas/HUD/Pause");
    Click("Canvas/Pause_pop/Panel/Retry");
    ASSERT_TRUE(Shown("Canvas/Loading"));
    auto* bar = Object("Canvas/Loading/Bar Back/Bar")->GetComponent<engine::Image>();
    auto* spinner = &Object("Canvas/Loading/cricle")->GetTransform();
    const float startAngle = spinner->LocalEulerAngles().z;
    std::vector<std::string> shown;
    float lastFill = 0.0f;
    float turned = 0.0f;
    // The bar and spinner pointers belong to the old scene. Destruction is therefore checked again
    // after the frame, before they are read; the limit of 400 samples ends the loop if the scene
    // never goes.
    while (!old.WasDestroyed() && shown.size() < 400) {
        game->Frame();
        if (old.WasDestroyed()) {
            break;
        }
        EXPECT_GE(bar->FillAmount(), lastFill) << "the bar only grows";
        lastFill = bar->FillAmount();
        shown.push_back(TextOf("Canvas/Loading/Percent"));
        EXPECT_EQ(shown.back(), LoadingPercent(lastFill)) << "label and bar show one progress";
        // The angle falls as the spinner turns, and 720 keeps the sum positive for fmod: from 0 to
        // 350 gives 0 - 350 + 720 = 370, so 10 degrees. At most 400 frames at 20 degrees a second
        // make about 133 degrees, so no full turn is lost.
        turned = std::fmod(startAngle - spinner->LocalEulerAngles().z + 720.0f, 360.0f);
    }
    WaitForReload(old);
    ASSERT_GE(shown.size(), 3u) << "progress was shown over several frames";
    EXPECT_EQ(shown.front(), "0 %");
    EXPECT_EQ(LogCount("0.9"), 1) << "activation was allowed at the held progress";
    // The spinner turns backwards at 20 degrees a second while the overlay is open.
    EXPECT_NEAR(turned, 20.0f * static_cast<float>(shown.size() + 1) / 60.0f, 0.5f);
}

TEST_F(LevelButtons, ALoadThatCannotStartLeavesTheLevelAsItIs) {
    PlayLevel(2);
    // Runs the loading coroutine directly with a build index that cannot be loaded. The error must
    // name it, and the running level must keep its controller and scene.
    Man()->StartCoroutine(Man()->waitforStart(42));
    game->RunFrames(3);
    EXPECT_TRUE(game->Log().Contains(engine::LogLevel::Error, "42"));
    ASSERT_NE(Man(), nullptr);
    EXPECT_EQ(Man()->levelno, 2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1);
}

}  // namespace
}  // namespace range::testing
