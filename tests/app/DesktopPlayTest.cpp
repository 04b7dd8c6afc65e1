/*
 * Drives the game inside the test process as a desktop player would, with keys, mouse, controller
 * and window focus set through the harness and frames stepped by hand. The fixture opens the home
 * screen before each test. The tests of the level then call StartLevelOne and close the briefing
 * with Enter before they try its controls. Results are read from the scene's objects, the input
 * configuration and static flags of Ui_Man, which belong to no single harness.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "game/input/InputManager.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "support/GameHarness.h"

namespace engine::testing {
namespace {

using range::Ui_Man;

class DesktopPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its scene.
        ASSERT_TRUE(game.LoadScene("Home"));
        game.RunFrames(3);
    }
    // A frame runs after each change, so the game meets the press and the release in separate
    // frames.
    void Tap(KeyCode key) {
        game.Device().KeyDown(key);
        game.Frame();
        game.Device().KeyUp(key);
        game.Frame();
    }
    // False for a path that finds nothing as well as for an inactive object, so the tests see a
    // window shown before they expect it gone.
    bool Shown(const char* path) {
        GameObject* go = GameObject::Find(path);
        return go && go->ActiveInHierarchy();
    }
    // Level is static and may hold an earlier test's value, so it is set before the scene loads.
    // On return the briefing is still open. A failed ASSERT leaves only this helper, not the
    // calling test.
    void StartLevelOne() {
        range::Utils_::Level = 1;
        ASSERT_TRUE(game.LoadScene("Level"));
        game.RunFrames(3);
        ASSERT_TRUE(Shown("Canvas/Information_pop"));
    }
    GameHarness game;
};

TEST_F(DesktopPlay, EnterPressesTheDefaultButtonOfWhatIsOpen) {
    Tap(KeyCode::Return);
    game.RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "LevelSelection") << "Play on the home screen";

    StartLevelOne();
    Tap(KeyCode::Return);
    EXPECT_FALSE(Shown("Canvas/Information_pop")) << "the briefing's OK";
    Tap(KeyCode::JoystickButton7);
    EXPECT_TRUE(Shown("Canvas/Pause_pop")) << "the controller's start button pauses";
    Tap(KeyCode::Return);
    EXPECT_FALSE(Shown("Canvas/Pause_pop")) << "and Enter resumes";
}

TEST_F(DesktopPlay, KeysWorkTheFireAimAndSwitchButtons) {
    StartLevelOne();
    Tap(KeyCode::Return);
    Ui_Man* man = FindObjectOfType<Ui_Man>();
    ASSERT_NE(man, nullptr);
    game.Device().KeyDown(KeyCode::Space);
    game.RunFrames(3);
    EXPECT_TRUE(Ui_Man::isfire) << "held while the key is";
    game.Device().KeyUp(KeyCode::Space);
    game.Frame();
    EXPECT_FALSE(Ui_Man::isfire);

    Tap(KeyCode::Q);
    // One press of Q brings igun to 1. The press made while aiming must leave it there, and a
    // second Mouse1 press ends the aiming, so that button toggles.
    EXPECT_EQ(man->igun, 1);
    Tap(KeyCode::Mouse1);
    EXPECT_TRUE(Ui_Man::isaim);
    Tap(KeyCode::Q);
    EXPECT_EQ(man->igun, 1) << "no switch while aiming";
    Tap(KeyCode::Mouse1);
    EXPECT_FALSE(Ui_Man::isaim);
}

// A key that works a shown on-screen control is that control's alone: the fire key does not
// also jump, nor the switch key lean, in the levels.
TEST_F(DesktopPlay, AKeyOfAShownControlWorksOnlyThatControl) {
    StartLevelOne();
    Tap(KeyCode::Return);
    // The camera gets time to settle, so that movement from the level's start is not taken for a
    // jump or a lean.
    game.RunFrames(30);
    Camera* eye = Camera::Main();
    ASSERT_NE(eye, nullptr);
    const Vector3 rest = eye->GetTransform().Position();
    const Quaternion restTurn = eye->GetTransform().Rotation();
    // The peak is tracked through 30 frames of holding and 30 after the release, because a jump
    // that had already landed would not show in the final position.
    float highest = rest.y;
    game.Device().KeyDown(KeyCode::Space);
    for (int i = 0; i < 30; ++i) {
        game.Frame();
        highest = std::max(highest, eye->GetTransform().Position().y);
    }
    EXPECT_TRUE(Ui_Man::isfire) << "the key still fires";
    game.Device().KeyUp(KeyCode::Space);
    for (int i = 0; i < 30; ++i) {
        game.Frame();
        highest = std::max(highest, eye->GetTransform().Position().y);
    }
    EXPECT_LT(highest - rest.y, 0.05f) << "the fire key jumped";

    game.Device().KeyDown(KeyCode::Q);
    // The angle is measured while Q is still down, since a lean could end with the key.
    game.RunFrames(30);
    EXPECT_NEAR(Quaternion::Angle(restTurn, eye->GetTransform().Rotation()), 0.0f, 0.5f)
        << "the switch key leaned";
    game.Device().KeyUp(KeyCode::Q);
    game.Frame();
}

TEST_F(DesktopPlay, LosingTheFocusPausesTheLevelAndItsSounds) {
    StartLevelOne();
    Tap(KeyCode::Return);
    game.RunFrames(10);
    // Only the sources playing now are followed through the pause. The list must not be empty, or
    // the loops below would pass without checking anything.
    std::vector<AudioSource*> playing;
    for (AudioSource* s : FindObjectsOfType<AudioSource>()) {
        if (s->IsPlaying()) {
            playing.push_back(s);
        }
    }
    ASSERT_FALSE(playing.empty()) << "the level's music plays";
    game.Rt().App().focused = false;
    game.Frame();
    EXPECT_TRUE(Shown("Canvas/Pause_pop"));
    for (AudioSource* s : playing) {
        EXPECT_TRUE(s->IsPaused());
    }
    // Getting the focus back restarts the sounds but does not close the pause window.
    game.Rt().App().focused = true;
    game.Frame();
    EXPECT_TRUE(Shown("Canvas/Pause_pop")) << "the player resumes when ready";
    for (AudioSource* s : playing) {
        EXPECT_TRUE(s->IsPlaying());
    }
}

TEST_F(DesktopPlay, PlayerOneFollowsTheDeviceUsedLast) {
    using Korvex::InputManager;
    using Korvex::PlayerID;
    const int pad = game.Device().JoystickConnected("Pad");
    game.Device().JoystickButton(pad, 0, true);
    game.Frame();
    game.Device().JoystickButton(pad, 0, false);
    game.Frame();
    ASSERT_NE(InputManager::GetInputConfiguration(PlayerID::One), nullptr);
    EXPECT_EQ(InputManager::GetInputConfiguration(PlayerID::One)->name, "Gamepad");
    // Two positions a frame apart guarantee a movement of 20 to the right, wherever the pointer
    // was before.
    game.Device().MouseMovedTo({400, 300});
    game.Frame();
    game.Device().MouseMovedTo({420, 300});
    game.Frame();
    EXPECT_EQ(InputManager::GetInputConfiguration(PlayerID::One)->name, "KeyboardAndMouse");
    // The two axis values bracket the point where a stick counts as used: 0.2 must stay below it
    // and 0.9 must pass it.
    game.Device().JoystickAxis(pad, 0, 0.2f);
    game.Frame();
    EXPECT_EQ(InputManager::GetInputConfiguration(PlayerID::One)->name, "KeyboardAndMouse")
        << "a resting stick's drift is no use";
    game.Device().JoystickAxis(pad, 0, 0.9f);
    game.Frame();
    EXPECT_EQ(InputManager::GetInputConfiguration(PlayerID::One)->name, "Gamepad");
}

}  // namespace
}  // namespace engine::testing
