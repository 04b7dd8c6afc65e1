/*
 * Checks how raw device events become the state a game reads through Input. Most tests push events
 * into a DeviceInput module, run a frame with SceneHarness and then read the static Input calls.
 * Events wait in the module until the next frame, so a Frame() has to come between an event and
 * the check of its effect. The key name lookups are tested without a harness, and the last test
 * follows key presses into the physics steps at several frame rates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/Input.h"
#include "engine/device/KeyNames.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// Gives each test a fresh runtime with a DeviceInput module in it. The harness takes the module
// over, and device is a plain pointer to it that must not be used once h is gone.
class DeviceInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions o;
        o.setup = [this](Runtime& rt) {
            // AddModule returns the module it was just given, so the cast back to DeviceInput
            // holds.
            device = static_cast<DeviceInput*>(&rt.AddModule(std::make_unique<DeviceInput>()));
        };
        h = std::make_unique<SceneHarness>(std::move(o));
    }
    std::unique_ptr<SceneHarness> h;
    DeviceInput* device = nullptr;
};

TEST_F(DeviceInputTest, KeysAreHeldDownAndUpFrameByFrame) {
    device->KeyDown(KeyCode::Space);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "events wait for the next frame";
    h->Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::AnyKeyDown());
    device->KeyDown(KeyCode::Space);  // a repeat changes nothing
    h->Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // GetKeyDown reports the change and not the state: the key is still held, but the repeated
    // KeyDown does not raise it a second time.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    device->KeyUp(KeyCode::Space);
    h->Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::AnyKey());
    h->Frame();
    // A release, like a press, is reported for one frame only.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

    // A tap inside one frame shows as down and up, not held.
    device->KeyDown(KeyCode::Mouse0);
    device->KeyUp(KeyCode::Mouse0);
    h->Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(9)) << "out of range reads as not pressed";
}

TEST_F(DeviceInputTest, JoystickButtonsSetTheirOwnAndTheAnyJoystickKeys) {
    const int a = device->JoystickConnected("Pad A");
    const int b = device->JoystickConnected("Pad B");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Joysticks are numbered from 0 here but from 1 in the key codes, so button 3 of pad b (1)
    // sets Joystick2Button3. It also sets JoystickButton3, which all pads share.
    device->JoystickButton(b, 3, true);
    device->JoystickButton(a, 3, true);
    h->Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::Joystick2Button3));
    EXPECT_TRUE(Input::GetKey(KeyCode::Joystick1Button3));
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton3));
    device->JoystickButton(b, 3, false);
    h->Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton3)) << "still held on the other pad";
    // Button 3 of this pad is still down and no release is sent, so the disconnect itself has to
    // clear both its own key and the shared one.
    device->JoystickDisconnected(a);
    h->Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Joystick1Button3)) << "unplugging lets go";
    EXPECT_FALSE(Input::GetKey(KeyCode::JoystickButton3));
    // The unplugged pad leaves an empty name in its slot, so Pad B keeps index 1 and its key codes
    // do not shift.
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"", "Pad B"}));
    EXPECT_EQ(device->JoystickConnected("Pad C"), 0) << "the free slot is reused";
}

TEST_F(DeviceInputTest, RawAxesByName) {
    const int pad = device->JoystickConnected("Pad");
    device->JoystickAxis(pad, 1, -0.5f);
    // Tests two limits at once: 27 is the highest axis number that reads back, and the value 2.0
    // is cut to 1.0. Axis 28 reads 0 in the table below.
    device->JoystickAxis(pad, 27, 2.0f);
    // This first position, with a frame of its own, is the starting point for the movement
    // measured next.
    device->MouseMovedTo({100, 100});
    h->Frame();
    // From (100, 100) to (130, 90) is a move of (30, -10). Pointer axes are scaled by 0.1, giving
    // 3 and -1, and the wheel's 2 becomes 0.2.
    device->MouseMovedTo({130, 90});
    device->MouseWheel({0, 2});
    h->Frame();
    // Columns: raw axis name, value this frame.
    const std::pair<const char*, float> cases[] = {
        {"mouse_axis_0", 3.0f},  {"Mouse X", 3.0f},      {"mouse_axis_1", -1.0f},
        {"Mouse Y", -1.0f},      {"mouse_axis_2", 0.2f}, {"joy_0_axis_1", -0.5f},
        {"joy_0_axis_27", 1.0f}, {"joy_3_axis_1", 0.0f}, {"joy_0_axis_28", 0.0f},
        {"joy_00_axis_1", 0.0f}, {"mouse_axis_3", 0.0f}, {"Horizontal", 0.0f}};
    // Names that match no axis read as 0 and raise no error: a pad that is not connected, an axis
    // number out of range, a number with a leading zero, or a name that is not a raw axis. GetAxis
    // and GetAxisRaw must agree for all of them.
    for (const auto& [name, value] : cases) {
        EXPECT_FLOAT_EQ(Input::GetAxis(name), value) << name;
        EXPECT_FLOAT_EQ(Input::GetAxisRaw(name), value) << name;
    }
    EXPECT_EQ(RawAxis::Parse("joy_10_axis_27")->Name(), "joy_10_axis_27");
    h->Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "movement belongs to one frame";
    EXPECT_FLOAT_EQ(Input::GetAxis("joy_0_axis_1"), -0.5f) << "a stick stays where it is";
    // The stick would otherwise keep its value from frame to frame, so the reset has to clear
    // stored axes as well as movement.
    Input::ResetInputAxes();
    EXPECT_FLOAT_EQ(Input::GetAxis("joy_0_axis_1"), 0.0f);
}

TEST_F(DeviceInputTest, TouchesGoThroughTheirPhases) {
    // 7 is the device's finger id. GetTouch takes an index into the current touches instead, so
    // this finger is found at 0.
    device->TouchBegan(7, {10, 10});
    h->Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    device->TouchMoved(7, {25, 10});
    h->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From x = 10 to x = 25 is a move of 15, which the pointer axis scale of 0.1 turns into the
    // 1.5 below.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(15, 0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.5f) << "the primary touch drives the pointer axes";
    // No event comes before this frame, and that alone turns Moved into Stationary.
    h->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // The touch stays listed for one more frame with the phase Ended, so a game can see it finish.
    // It is gone the frame after.
    device->TouchEnded(7);
    h->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    h->Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "a neutral touch out of range";
}

TEST(KeyNames, EveryCodeHasItsNameAndAliasesAreRead) {
    // Columns: written name, code.
    const std::pair<const char*, int> cases[] = {{"None", 0},
                                                 {"W", 119},
                                                 {"LeftShift", 304},
                                                 {"Mouse6", 329},
                                                 {"JoystickButton19", 349},
                                                 {"Joystick1Button0", 350},
                                                 {"Joystick2Button7", 377},
                                                 {"Joystick8Button19", 509}};
    // Each joystick has 20 codes in a row starting at 350. Joystick2Button7 is 350 + 20 + 7 = 377,
    // and Joystick8Button19 is 350 + 7 * 20 + 19 = 509.
    for (const auto& [name, code] : cases) {
        EXPECT_STREQ(KeyName(static_cast<KeyCode>(code)), name);
        EXPECT_EQ(KeyFromName(name), static_cast<KeyCode>(code));
    }
    EXPECT_EQ(KeyFromName("LeftApple"), KeyCode::LeftCommand);
    EXPECT_STREQ(KeyName(KeyCode::LeftCommand), "LeftCommand") << "aliases are never written";
    // This lookup is exact about case: "W" is a name and "w" is not. KeyFromNameIgnoreCase accepts
    // both.
    EXPECT_EQ(KeyFromName("w"), std::nullopt);
    EXPECT_EQ(KeyFromName("Nonsense"), std::nullopt);
    // 510 is one past the last joystick code. A code without a name gives a null pointer, which
    // callers must check before using it as text.
    EXPECT_EQ(KeyName(static_cast<KeyCode>(510)), nullptr);
    // The joystick argument counts from 0, so 1 means the second joystick.
    EXPECT_EQ(JoystickButtonKey(1, 7), KeyCode::Joystick2Button7);
}

TEST(KeyNames, NamesAreFoundIgnoringCase) {
    // Columns: text -> code (none: no such name).
    const std::pair<const char*, std::optional<KeyCode>> cases[] = {
        {"w", KeyCode::W},
        {"LEFTSHIFT", KeyCode::LeftShift},
        {"joystick8button19", KeyCode::Joystick8Button19},
        {"rightMETA", KeyCode::RightCommand},
        {"none", KeyCode::None},
        {"Mouse7", std::nullopt},
        {"", std::nullopt},
        {"LeftShif", std::nullopt},
        {"LeftShiftX", std::nullopt},
    };
    // Ignoring case does not loosen anything else: the whole text has to match, so a name cut
    // short or with a letter added finds nothing. Aliases are found too, as "rightMETA" shows.
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(KeyFromNameIgnoreCase(name), code) << name;
    }
}

TEST_F(DeviceInputTest, SensorsAndTextCompositionPassThrough) {
    // These are the values before any sensor has reported.
    EXPECT_EQ(Input::Acceleration(), Vector3(0, 0, -1)) << "a phone lying still, face up";
    EXPECT_FALSE(Input::Gyro().enabled);
    EXPECT_FALSE(Input::GetCompass().enabled);
    device->AccelerationMeasured({1, 0, 0}, 0.016f);
    // Two readings in one frame are both kept as events, in order, while Acceleration() gives the
    // later one.
    device->AccelerationMeasured({0, 1, 0}, 0.016f);
    device->SetOrientation(DeviceOrientation::LandscapeLeft);
    device->CompositionChanged("ka", {3, 4});
    EXPECT_EQ(Input::AccelerationEventCount(), 0) << "readings wait for the next frame";
    h->Frame();
    ASSERT_EQ(Input::AccelerationEventCount(), 2);
    EXPECT_EQ(Input::GetAccelerationEvent(1).acceleration, Vector3(0, 1, 0));
    EXPECT_EQ(Input::GetAccelerationEvent(5).deltaTime, 0.0f) << "neutral out of range";
    EXPECT_EQ(Input::Acceleration(), Vector3(0, 1, 0));
    EXPECT_EQ(Input::Orientation(), DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(Input::CompositionString(), "ka");
    EXPECT_EQ(Input::CompositionCursorPos(), Vector2(3, 4));
    // The event list belongs to one frame and empties here, although the acceleration itself is
    // kept.
    h->Frame();
    EXPECT_EQ(Input::AccelerationEventCount(), 0);
    EXPECT_EQ(Input::Acceleration(), Vector3(0, 1, 0)) << "the last reading stays";
}

// Counts, in its physics steps, the presses and releases of Space it is told of.
class StepPressCounter final : public Component {
public:
    int downs = 0;
    int ups = 0;
    // Several steps can run in one frame. A press must show in just one of them, or downs would
    // grow by two.
    void FixedUpdate() override {
        downs += Input::GetKeyDown(KeyCode::Space) ? 1 : 0;
        ups += Input::GetKeyUp(KeyCode::Space) ? 1 : 0;
    }
};

// A press read in the physics step reaches it exactly once, whatever the frame rate: at 120
// frames a second most frames run no step (0.02 s), at 30 each runs one or two.
TEST(DeviceInputSteps, APressReachesThePhysicsStepExactlyOnceAtAnyFrameRate) {
    for (const double fps : {30.0, 45.0, 60.0, 120.0, 240.0}) {
        SCOPED_TRACE(fps);
        HarnessOptions o;
        o.frameSeconds = 1.0 / fps;
        DeviceInput* device = nullptr;
        o.setup = [&](Runtime& rt) {
            // Registered in setup, so the type is known before AddComponent creates the counter.
            TypeRegistry::Get().Component<StepPressCounter>("StepPressCounter");
            device = static_cast<DeviceInput*>(&rt.AddModule(std::make_unique<DeviceInput>()));
        };
        SceneHarness h(std::move(o));
        auto* counter = GameObject::Create("Counter")->AddComponent<StepPressCounter>();
        h.Frame();
        for (int press = 0; press < 12; ++press) {
            // The key is down for a single frame. At 240 frames a second that is about 0.004 s,
            // often with no 0.02 s step in it, so the press has to be kept until a step runs.
            device->KeyDown(KeyCode::Space);
            h.Frame();
            // The frames run after the release last at least 0.025 s, longer than one step: 6
            // frames at 240 a second, 1 frame at 30.
            device->KeyUp(KeyCode::Space);
            // Presses come slower than the steps (two between two steps are one to a step).
            h.RunFrames(static_cast<int>(std::ceil(0.025 * fps)));
        }
        // Gives the last release time to reach a step. Even at 240 frames a second, 10 frames last
        // about 0.042 s, or two steps.
        h.RunFrames(10);
        EXPECT_EQ(counter->downs, 12);
        EXPECT_EQ(counter->ups, 12);
    }
}

}  // namespace
}  // namespace engine::testing
