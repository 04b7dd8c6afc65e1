// Player One follows the device used last, also after the manager was given its configurations
// again, and it never asks for a configuration that cannot be had.
#include <gtest/gtest.h>

#include <string>

#include "InputTestSupport.h"
#include "engine/core/GameObject.h"
#include "game/input/DeviceFollower.h"
#include "game/input/InputLoaderXML.h"
#include "game/input/InputSaverXML.h"

namespace Korvex::testing {
namespace {

using engine::LogLevel;

class DeviceFollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.MakeManager({Config("KeyboardAndMouse", {Button("Fire", KeyCode::Mouse0)}),
                       Config("Gamepad", {Button("Fire", KeyCode::Joystick1Button0)})},
                      [](InputManager& m) { m.playerOneDefault("KeyboardAndMouse"); });
        follower = InputManager::Instance()->GetGameObject().AddComponent<DeviceFollower>();
        pad = h.Device().JoystickConnected("Pad");
        h.Frame();
    }

    // Presses and lets go of the pad's first button; whether Fire went down with the press.
    bool PadFire() {
        h.Device().JoystickButton(pad, 0, true);
        h.Frame();
        const bool fired = InputManager::GetButtonDown("Fire");
        h.Device().JoystickButton(pad, 0, false);
        h.Frame();
        return fired;
    }
    static std::string PlayerOne() { return PlayerSlots()[0]; }
    int Complaints() {
        return h.Log().CountOf(LogLevel::Error) + h.Log().CountOf(LogLevel::Warning);
    }

    InputHarness h;
    DeviceFollower* follower = nullptr;
    int pad = 0;
};

TEST_F(DeviceFollowerTest, ThePadIsFollowedAgainAfterALoadOrAReinitialisation) {
    ASSERT_EQ(PlayerOne(), "KeyboardAndMouse");
    EXPECT_TRUE(PadFire());
    EXPECT_EQ(PlayerOne(), "Gamepad");

    // The mapping file names the keyboard for player One, so the load hands it back.
    std::string file;
    ASSERT_EQ(InputSaverXML(&file).Save(InputManager::Instance()->GetSaveParameters()),
              std::nullopt);
    InputLoaderXML loader(&file);
    ASSERT_EQ(InputManager::Load(&loader), std::nullopt);
    ASSERT_EQ(PlayerOne(), "KeyboardAndMouse");
    EXPECT_TRUE(PadFire()) << "the first pad press after the load counts";
    EXPECT_EQ(PlayerOne(), "Gamepad");

    InputManager::Reinitialize();
    ASSERT_EQ(PlayerOne(), "KeyboardAndMouse");
    EXPECT_TRUE(PadFire());
    EXPECT_EQ(PlayerOne(), "Gamepad");

    h.Device().KeyDown(KeyCode::Mouse0);
    h.Frame();
    EXPECT_EQ(PlayerOne(), "KeyboardAndMouse");
    EXPECT_TRUE(InputManager::GetButtonDown("Fire"));
    EXPECT_EQ(Complaints(), 0);
}

TEST_F(DeviceFollowerTest, OnlyConfigurationsThatCanBeHadAreTakenAndNothingIsLogged) {
    struct Case {
        const char* what;
        std::function<void(DeviceFollower&)> arrange;
    };
    // Columns: why the pad's configuration cannot be had, how that comes about.
    const Case cases[] = {
        {"it does not exist",
         [](DeviceFollower& f) {
             f.controllerConfiguration = "Joypad";
         }},
        {"player Two has it",
         [](DeviceFollower&) {
             InputManager::SetInputConfiguration("Gamepad", PlayerID::Two);
         }},
        {"it was deleted",
         [](DeviceFollower&) {
             InputManager::DeleteInputConfiguration("Gamepad");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputManager::Reinitialize();
        follower->controllerConfiguration = "Gamepad";
        c.arrange(*follower);
        h.Log().Clear();
        EXPECT_FALSE(PadFire());
        EXPECT_FALSE(PadFire());
        EXPECT_EQ(PlayerOne(), "KeyboardAndMouse");
        EXPECT_EQ(Complaints(), 0);
        h.Device().KeyDown(KeyCode::Mouse0);
        h.Frame();
        EXPECT_TRUE(InputManager::GetButtonDown("Fire")) << "the keyboard goes on working";
        h.Device().KeyUp(KeyCode::Mouse0);
        h.Frame();
    }
}

}  // namespace
}  // namespace Korvex::testing
