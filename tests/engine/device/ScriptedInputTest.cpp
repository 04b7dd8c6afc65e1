/*
 * Checks that ScriptedInput plays its steps on the frames they were written for and that they
 * reach Input as real device events would. The fixture attaches the script to DeviceInput as a
 * source; a test then adds steps, runs frames and reads Input. Script frames count from 0, which
 * is the first Frame() call.
 */
#include <gtest/gtest.h>

#include "engine/device/DeviceInput.h"
#include "engine/device/Input.h"
#include "engine/device/ScriptedInput.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions o;
        o.setup = [this](Runtime& rt) {
            device = static_cast<DeviceInput*>(&rt.AddModule(std::make_unique<DeviceInput>()));
            // The script is still empty here. Tests add their steps afterwards, as the script is
            // polled again on each frame.
            device->AddSource(&script);
        };
        h = std::make_unique<SceneHarness>(std::move(o));
    }
    // Declared before h and so destroyed after it: the device inside the harness holds a pointer
    // to this script.
    ScriptedInput script;
    std::unique_ptr<SceneHarness> h;
    DeviceInput* device = nullptr;
};

TEST_F(ScriptedInputTest, KeysAndTapsPlayOnTheirFrames) {
    // Hold presses W on frame 1 and releases it 3 frames later, on frame 4. Tap presses Space on
    // frame 2.
    script.Hold(1, KeyCode::W, 3).Tap(2, KeyCode::Space);
    // Columns per frame: W held, W went down, W went up, Space went down.
    const std::array<std::array<bool, 4>, 6> frames = {{{false, false, false, false},
                                                        {true, true, false, false},
                                                        {true, false, false, true},
                                                        {true, false, false, false},
                                                        {false, false, true, false},
                                                        {false, false, false, false}}};
    for (size_t f = 0; f < frames.size(); ++f) {
        h->Frame();
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        EXPECT_EQ(Input::GetKey(KeyCode::W), frames[f][0]);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::W), frames[f][1]);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::W), frames[f][2]);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), frames[f][3]);
    }
    EXPECT_TRUE(script.Done());
    // Polling goes on after the last step, once for each of the 6 frames.
    EXPECT_EQ(script.FramesPolled(), 6);
}

TEST_F(ScriptedInputTest, ADragMovesInEqualStepsAndDrivesThePointerAxes) {
    // Finger 4 goes down on frame 0 and covers (60, -60) in 3 moves of (20, -20) each. With the
    // pointer axis scale of 0.1, each move reads as 2 and -2.
    script.Drag(0, 4, {100, 100}, {160, 40}, 3);
    h->Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    for (int step = 1; step <= 3; ++step) {
        h->Frame();
        SCOPED_TRACE(::testing::Message() << "step " << step);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
        EXPECT_EQ(Input::GetTouch(0).position, Vector2(100 + 20 * step, 100 - 20 * step));
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
        EXPECT_FLOAT_EQ(Input::GetAxis("mouse_axis_1"), -2.0f);
    }
    // The finger lifts on a frame of its own after the last move, so the final position is seen as
    // Moved before the touch ends.
    h->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    h->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(ScriptedInputTest, SticksButtonsTextAndLateSteps) {
    const int pad = device->JoystickConnected("Pad");
    // The pad got index 0, which is "joy_0" in axis names but Joystick1 in key codes.
    script.JoystickAxis(0, pad, 2, -0.5f)
        .JoystickButton(0, pad, 4, true)
        .TextTyped(1, "go")
        .MouseWheel(1, {0, -1});
    h->Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("joy_0_axis_2"), -0.5f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Joystick1Button4));
    h->Frame();
    EXPECT_EQ(Input::InputString(), "go");
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
    // A step added for a frame already gone plays at the next frame start.
    script.KeyDown(0, KeyCode::Q);
    // Adding a step makes a finished script unfinished again until that step has played.
    EXPECT_FALSE(script.Done());
    h->Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q));
    EXPECT_TRUE(script.Done());
}

}  // namespace
}  // namespace engine::testing
