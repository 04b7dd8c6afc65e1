// The axis record on its own: stepped by hand after each frame of scripted device input.

// Index of this file:
//   [SECTION] fixture
//   [SECTION] digital and analog axes
//   [SECTION] buttons, keys and the mouse
//   [SECTION] remote values, names and copies

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/core/Time.h"

namespace Korvex::testing {
namespace {

using engine::LogLevel;

// =================================================================================================
// [SECTION] fixture

class AxisTest : public ::testing::Test {
protected:
    // One frame of `seconds` with exactly `held` keys down, then one step of `axis`.
    void StepWith(AxisConfiguration& axis, std::initializer_list<KeyCode> held,
                  double seconds = 0.1) {
        // Both keys are set on every call, so one missing from `held` is released even if an
        // earlier step pressed it. Only D and A are handled; another key in the list would have no
        // effect.
        for (KeyCode k : {KeyCode::D, KeyCode::A}) {
            if (std::find(held.begin(), held.end(), k) != held.end()) {
                h.Device().KeyDown(k);
            } else {
                h.Device().KeyUp(k);
            }
        }
        // The frame has to come before the update, which works with that frame's keys and
        // duration.
        h.Frame(seconds);
        axis.Update();
    }

    InputHarness h;
};

// =================================================================================================
// [SECTION] digital and analog axes

TEST_F(AxisTest, DigitalAxisMovesWithSensitivityAndGravityAndSnap) {
    enum Held { None, Pos, Neg, Both };
    struct Step {
        Held held;
        // Expected from GetAxis after the step. The steps of a case run on one axis, so each value
        // builds on the one before.
        float value;
        float raw;
    };
    struct Case {
        const char* what;
        float sensitivity;
        float gravity;
        bool snap;
        std::vector<Step> steps;
    };
    // Columns: case, sensitivity, gravity, snap; then per 0.1 s frame: keys held, value, raw.
    const Case cases[] = {
        {"rises by sensitivity and stops at 1",
         3,
         3,
         false,
         {{Pos, 0.3f, 1}, {Pos, 0.6f, 1}, {Pos, 0.9f, 1}, {Pos, 1.0f, 1}, {Pos, 1.0f, 1}}},
        {"falls back by gravity and stops at 0",
         5,
         3,
         false,
         {{Pos, 0.5f, 1}, {None, 0.2f, 0}, {None, 0.0f, 0}, {None, 0.0f, 0}}},
        {"the negative side mirrors it",
         3,
         5,
         false,
         {{Neg, -0.3f, -1}, {Neg, -0.6f, -1}, {None, -0.1f, 0}, {None, 0.0f, 0}}},
        {"snap jumps to 0 before moving the other way",
         4,
         1,
         true,
         {{Pos, 0.4f, 1}, {Pos, 0.8f, 1}, {Neg, -0.4f, -1}, {Pos, 0.4f, 1}}},
        {"without snap the value turns round gradually",
         4,
         1,
         false,
         {{Pos, 0.4f, 1}, {Pos, 0.8f, 1}, {Neg, 0.4f, -1}}},
        {"both directions held freeze the value; raw reads positive",
         3,
         3,
         false,
         {{Pos, 0.3f, 1}, {Pos, 0.6f, 1}, {Both, 0.6f, 1}, {Both, 0.6f, 1}, {Neg, 0.3f, -1}}},
    };
    // A step changes the value by rate times 0.1 s. In the second case sensitivity 5 lifts it to
    // 0.5, then gravity 3 takes off 0.3 a frame: 0.2, and then 0 instead of -0.1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new axis for each case, so the value starts at 0 and nothing carries over.
        AxisConfiguration axis("Horizontal");
        axis.type = InputType::DigitalAxis;
        axis.positive = KeyCode::D;
        axis.negative = KeyCode::A;
        axis.sensitivity = c.sensitivity;
        axis.gravity = c.gravity;
        // At 0.8 with sensitivity 4, the opposite key gives -0.4 with snap, as the value first
        // drops to 0, and 0.4 without it. Gravity plays no part while a single key is held.
        axis.snap = c.snap;
        axis.Initialize();
        int frame = 0;
        for (const Step& s : c.steps) {
            // The counter moves on inside the message, which is built on each step whether or not
            // a check fails.
            SCOPED_TRACE(::testing::Message() << "frame " << frame++);
            switch (s.held) {
                case None:
                    StepWith(axis, {});
                    break;
                case Pos:
                    StepWith(axis, {KeyCode::D});
                    break;
                case Neg:
                    StepWith(axis, {KeyCode::A});
                    break;
                case Both:
                    StepWith(axis, {KeyCode::D, KeyCode::A});
                    break;
            }
            // The value is a running sum of small steps and so is compared with a tolerance; the
            // raw reading depends only on the keys and not on time.
            EXPECT_NEAR(axis.GetAxis(), s.value, 1e-5f);
            EXPECT_FLOAT_EQ(axis.GetAxisRaw(), s.raw);
        }
    }
}

TEST_F(AxisTest, DigitalAxisTakesAThirdOfASecondEachWayAtSpeedThree) {
    AxisConfiguration axis = AxisConfiguration("Vertical");
    axis.type = InputType::DigitalAxis;
    axis.positive = KeyCode::W;
    axis.altPositive = KeyCode::UpArrow;
    axis.sensitivity = 3;
    axis.gravity = 3;
    // Only what GetAxis returns is negated. Value() keeps the sign from before the inversion, so
    // the checks in the loops read it as rising from 0 to 1.
    axis.invert = true;
    axis.Initialize();
    h.Device().KeyDown(KeyCode::UpArrow);  // the second positive key counts the same
    float lastValue = 0;
    for (int i = 0; i < 10; ++i) {
        // Each frame adds 3 / 30 = 0.1, so ten frames, a third of a second, reach 1.
        h.Frame(1.0 / 30.0);
        axis.Update();
        // Equality is allowed, since the value may already rest at 1.
        EXPECT_GE(axis.Value(), lastValue);
        EXPECT_LE(axis.Value(), 1.0f);
        lastValue = axis.Value();
    }
    EXPECT_NEAR(axis.Value(), 1.0f, 1e-5f);
    EXPECT_NEAR(axis.GetAxis(), -1.0f, 1e-5f) << "invert negates what is read";
    h.Device().KeyUp(KeyCode::UpArrow);
    for (int i = 0; i < 10; ++i) {
        h.Frame(1.0 / 30.0);
        axis.Update();
        // Ten steps of 0.1 need not add up to exactly 1 in floating point, so the last one may
        // pass 0 unless it is cut off there.
        EXPECT_GE(axis.Value(), 0.0f) << "never crosses 0 while falling back";
    }
    EXPECT_NEAR(axis.Value(), 0.0f, 1e-5f);
}

TEST_F(AxisTest, AnalogAxisAppliesDeadZoneSensitivityAndInvert) {
    // The raw reading skips the dead zone and the sensitivity but does follow `invert`: a stick at
    // -0.3 inside a dead zone of 0.5 gives 0 on the axis and 0.3 raw when inverted.
    struct Case {
        float stick;
        float deadZone;
        float sensitivity;
        bool invert;
        float axis;
        float raw;
    };
    // Columns: stick position, dead zone, sensitivity, invert -> GetAxis, GetAxisRaw.
    const Case cases[] = {
        {0.15f, 0.2f, 1.0f, false, 0.0f, 0.15f},   {0.2f, 0.2f, 1.0f, false, 0.2f, 0.2f},
        {0.9f, 0.0f, 2.0f, false, 1.0f, 0.9f},     {0.9f, 0.0f, 2.0f, true, -1.0f, -0.9f},
        {-0.3f, 0.2f, 1.5f, false, -0.45f, -0.3f}, {-0.3f, 0.5f, 1.0f, true, 0.0f, 0.3f},
    };
    const int pad = h.Device().JoystickConnected("Pad");
    const int second = h.Device().JoystickConnected("Second pad");
    // The dead zone excludes its own bound: 0.2 passes a zone of 0.2 and stays 0.2, so the rest of
    // the range is not rescaled. Sensitivity comes before the limit of 1: 0.9 * 2 = 1.8 reads as
    // 1, while -0.3 * 1.5 = -0.45 is left alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stick " << c.stick << " dead zone " << c.deadZone
                                          << " sensitivity " << c.sensitivity);
        h.Device().JoystickAxis(second, 3, c.stick);
        h.Device().JoystickAxis(pad, 3, 0.77f);  // another joystick must not be read
        h.Frame();
        AxisConfiguration axis("Look");
        axis.type = InputType::AnalogAxis;
        axis.joystick = second;
        axis.axis = 3;
        axis.deadZone = c.deadZone;
        axis.sensitivity = c.sensitivity;
        axis.invert = c.invert;
        axis.Initialize();
        axis.Update();
        // Joysticks are counted from 0 in the order they were connected, so the second pad is
        // number 1.
        EXPECT_EQ(axis.RawAxisName(), "joy_1_axis_3");
        EXPECT_NEAR(axis.GetAxis(), c.axis, 1e-6f);
        EXPECT_NEAR(axis.GetAxisRaw(), c.raw, 1e-6f);
        EXPECT_FALSE(axis.GetButton()) << "an axis is never a button";
    }
}

TEST_F(AxisTest, AnalogButtonNeedsFullDeflectionAndJustStatesLastOneUpdate) {
    using S = AxisConfiguration::ButtonState;
    struct Step {
        float stick;
        S state;
        bool held;
        bool down;
        bool up;
    };
    const int pad = h.Device().JoystickConnected("Pad");
    // The same table runs twice, each time on a new button that starts out released.
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "as is");
        AxisConfiguration button("Fire");
        button.type = InputType::AnalogButton;
        button.axis = 5;
        button.invert = invert;
        button.Initialize();
        // The table is written for a button that is not inverted, and the sign turns the stick to
        // match. An inverted button is therefore pressed at -1, and the last step moves the stick
        // to +1, which must do nothing.
        const float sign = invert ? -1.0f : 1.0f;
        // Columns: stick (before any inversion), state after the update, held, down, up.
        const Step steps[] = {
            {0.99f, S::Released, false, false, false}, {1.0f, S::JustPressed, true, true, false},
            {1.0f, S::Pressed, true, false, false},    {0.5f, S::JustReleased, false, false, true},
            {0.5f, S::Released, false, false, false},  {-1.0f, S::Released, false, false, false}};
        // The steps depend on their order, since an update moves the state at most one stage: full
        // deflection leads from JustPressed to Pressed, anything less from JustReleased to
        // Released. 0.99 is not yet full.
        for (const Step& s : steps) {
            h.Device().JoystickAxis(pad, 5, s.stick * sign);
            h.Frame();
            button.Update();
            SCOPED_TRACE(::testing::Message() << "stick " << s.stick);
            EXPECT_EQ(button.AnalogButtonState(), s.state);
            EXPECT_EQ(button.GetButton(), s.held);
            EXPECT_EQ(button.GetButtonDown(), s.down);
            EXPECT_EQ(button.GetButtonUp(), s.up);
            // A button that has just been released no longer counts as input, although GetButtonUp
            // is true in that update.
            EXPECT_EQ(button.AnyInput(), s.held);
            EXPECT_FLOAT_EQ(button.GetAxis(), 0.0f);
        }
    }
}

// =================================================================================================
// [SECTION] buttons, keys and the mouse

TEST_F(AxisTest, ButtonsReadTheirTwoPositiveKeysOnly) {
    // The type keeps its default, which reads as a button.
    AxisConfiguration jump("Jump");
    jump.positive = KeyCode::Space;
    jump.altPositive = KeyCode::Joystick1Button0;
    jump.negative = KeyCode::S;
    jump.Initialize();
    // Columns: key pressed this frame (None: release everything), held, down, up.
    struct Step {
        // None in this field or the next means that the device is left alone. In the third step
        // Space therefore stays down from the second and reads as held, no longer as just pressed.
        KeyCode press;
        KeyCode release;
        bool held;
        bool down;
        bool up;
        // Expected from AnyKey. It differs from `held` in the first step, where only the negative
        // key S is down.
        bool anyKey;
    };
    const Step steps[] = {
        {KeyCode::S, KeyCode::None, false, false, false, true},
        {KeyCode::Space, KeyCode::S, true, true, false, true},
        {KeyCode::None, KeyCode::None, true, false, false, true},
        {KeyCode::None, KeyCode::Space, false, false, true, false},
    };
    for (const Step& s : steps) {
        if (s.press != KeyCode::None) {
            h.Device().KeyDown(s.press);
        }
        if (s.release != KeyCode::None) {
            h.Device().KeyUp(s.release);
        }
        h.Frame();
        jump.Update();
        EXPECT_EQ(jump.GetButton(), s.held);
        EXPECT_EQ(jump.GetButtonDown(), s.down);
        EXPECT_EQ(jump.GetButtonUp(), s.up);
        // Unlike AnyKey below, this follows the positive keys alone, so it equals the held state
        // in all four steps.
        EXPECT_EQ(jump.AnyInput(), s.held);
        EXPECT_EQ(jump.AnyKey(), s.anyKey) << "AnyKey counts the negative keys too";
    }
    h.Device().JoystickConnected("Pad");
    // The device counts joysticks from 0 and the key codes from 1, so button 0 of joystick 0 is
    // Joystick1Button0.
    h.Device().JoystickButton(0, 0, true);
    // No update follows before the checks: a button of this type reads its keys when it is asked.
    h.Frame();
    EXPECT_TRUE(jump.GetButtonDown()) << "the alternative key";
    EXPECT_TRUE(jump.AnyKeyDown());
}

TEST_F(AxisTest, AKeyClaimedByAShownControlIsLeftToIt) {
    AxisConfiguration jump("Jump");
    jump.positive = KeyCode::Space;
    jump.altPositive = KeyCode::J;
    jump.Initialize();
    // Claimed before it is pressed, so the axis never sees the key go down.
    h.Device().ClaimKey(KeyCode::Space);
    h.Device().KeyDown(KeyCode::Space);
    h.Frame();
    jump.Update();
    EXPECT_FALSE(jump.GetButtonDown());
    EXPECT_FALSE(jump.GetButton());
    EXPECT_FALSE(jump.AnyInput());
    // Space is still down and still claimed at this point, so the press can only come from J.
    h.Device().KeyDown(KeyCode::J);
    h.Frame();
    jump.Update();
    EXPECT_TRUE(jump.GetButtonDown()) << "the other key still works the button";
    h.Device().KeyUp(KeyCode::J);
    h.Device().KeyUp(KeyCode::Space);
    h.Device().ReleaseKeyClaim(KeyCode::Space);
    // A frame with both keys up has to pass after the claim ends. Without it the next press would
    // not be a fresh one, and GetButtonDown could not show it.
    h.Frame();
    h.Device().KeyDown(KeyCode::Space);
    h.Frame();
    jump.Update();
    EXPECT_TRUE(jump.GetButtonDown()) << "no longer claimed";
}

TEST_F(AxisTest, MouseAxesScaleByTheirSensitivityWithoutClamping) {
    AxisConfiguration look("Mouse X");
    look.type = InputType::MouseAxis;
    look.axis = 0;
    look.sensitivity = 2.0f;
    look.Initialize();
    h.Device().MouseMovedBy({150, 0});  // 15 units of mouse axis 0
    h.Frame();
    look.Update();
    // 15 * 2 = 30: a mouse axis is not held to the range from -1 to 1.
    EXPECT_FLOAT_EQ(look.GetAxis(), 30.0f);
    EXPECT_FLOAT_EQ(look.GetAxisRaw(), 15.0f) << "raw: no sensitivity";
    EXPECT_TRUE(look.AnyInput());
    // Takes effect without an update, because the sign is applied when the value is read.
    look.invert = true;
    EXPECT_FLOAT_EQ(look.GetAxis(), -30.0f);
    // No movement is fed in before this frame, so the axis has to drop to 0 at once, without any
    // fall by gravity.
    h.Frame();
    look.Update();
    EXPECT_FLOAT_EQ(look.GetAxis(), 0.0f) << "movement belongs to one frame";
    EXPECT_FALSE(look.AnyInput());
}

// =================================================================================================
// [SECTION] remote values, names and copies

TEST_F(AxisTest, RemoteAxesAndButtonsKeepWhatWasPushed) {
    AxisConfiguration stick("Horizontal");
    stick.type = InputType::RemoteAxis;
    stick.Initialize();
    // Pushed before the frame and read after the update, to show that the update neither limits
    // the value nor lets it fall.
    stick.SetRemoteAxisValue(3.5f);
    h.Frame();
    stick.Update();
    EXPECT_FLOAT_EQ(stick.GetAxis(), 3.5f) << "stored unchanged, not clamped, not moved";
    // The raw reading does not include a pushed value.
    EXPECT_FLOAT_EQ(stick.GetAxisRaw(), 0.0f);
    EXPECT_TRUE(stick.AnyInput());
    stick.invert = true;
    EXPECT_FLOAT_EQ(stick.GetAxis(), -3.5f);
    // Clears the pushed value, which an update alone would leave in place.
    stick.Reset();
    EXPECT_FLOAT_EQ(stick.GetAxis(), 0.0f);

    using S = AxisConfiguration::ButtonState;
    AxisConfiguration fire("Fire");
    fire.type = InputType::RemoteButton;
    fire.Initialize();
    // Columns: down, just changed -> state, GetButton, GetButtonDown, GetButtonUp.
    struct Push {
        bool down;
        bool justChanged;
        S state;
        bool held;
        bool wentDown;
        bool wentUp;
    };
    const Push pushes[] = {{true, true, S::JustPressed, true, true, false},
                           {true, false, S::Pressed, true, false, false},
                           {false, true, S::JustReleased, false, false, true},
                           {false, false, S::Released, false, false, false}};
    for (const Push& p : pushes) {
        fire.SetRemoteButtonValue(p.down, p.justChanged);
        h.Frame();
        fire.Update();
        // An analog button leaves its just-states by itself after one update. Here the sender has
        // to push again with `justChanged` false, or the button goes on reporting that it just
        // went down.
        EXPECT_EQ(fire.RemoteButtonState(), p.state) << "nothing advances a pushed state";
        EXPECT_EQ(fire.GetButton(), p.held);
        EXPECT_EQ(fire.GetButtonDown(), p.wentDown);
        EXPECT_EQ(fire.GetButtonUp(), p.wentUp);
    }

    // Drops whatever was logged before, so the list below holds only what the two refused pushes
    // write, in the order of the calls.
    h.Log().Clear();
    // The two are used crosswise on purpose: `fire` is a remote button and `stick` a remote axis,
    // so neither accepts the other's kind of value.
    fire.SetRemoteAxisValue(1.0f);
    stick.SetRemoteButtonValue(true, true);
    EXPECT_EQ(h.Log().Messages(LogLevel::Warning),
              (std::vector<std::string>{
                  "You are trying to manually change the value of axis 'Fire' which is not of "
                  "type 'RemoteAxis'",
                  "You are trying to manually change the value of button 'Horizontal' which is "
                  "not of type 'RemoteButton'"}));
    // The last accepted push had left the button released, and the reset had left the axis at 0.
    EXPECT_FALSE(fire.GetButton()) << "a refused push changes nothing";
    EXPECT_FLOAT_EQ(stick.Value(), 0.0f);
}

TEST_F(AxisTest, RawAxisNamesAreBuiltFromClampedNumbersWithWarnings) {
    struct Case {
        InputType type;
        int axis;
        int joystick;
        const char* rawName;
        // Compared as a whole list, so the order counts: the joystick is reported before its axis.
        std::vector<std::string> warnings;
    };
    // Beginnings of the warnings; each row adds the number that was used instead, and the full
    // stop.
    const std::string joy = "Desired joystick is out of range. Joystick has been clamped to ";
    const std::string joyAxis =
        "Desired joystick axis is out of range. Joystick axis will be clamped to ";
    const std::string mouse = "Desired mouse axis is out of range. Mouse axis will be clamped to ";
    // Columns: type, axis, joystick -> raw axis name, warnings in order.
    const Case cases[] = {
        {InputType::AnalogAxis, 1, 0, "joy_0_axis_1", {}},
        {InputType::AnalogAxis, 27, 10, "joy_10_axis_27", {}},
        {InputType::AnalogAxis, 30, 12, "joy_10_axis_27", {joy + "10.", joyAxis + "27."}},
        {InputType::AnalogButton, -4, -1, "joy_0_axis_0", {joy + "0."}},
        {InputType::MouseAxis, 2, 5, "mouse_axis_2", {}},
        {InputType::MouseAxis, 3, 0, "mouse_axis_2", {mouse + "2."}},
        {InputType::MouseAxis, -1, 0, "mouse_axis_0", {mouse + "0."}},
        {InputType::DigitalAxis, 40, 40, "", {}},
        {InputType::RemoteButton, 40, 40, "", {}},
    };
    // The name is limited to joysticks 0 to 10, joystick axes 0 to 27 and mouse axes 0 to 2. A
    // negative joystick axis becomes 0 without a warning of its own, as the row with -4 shows. The
    // digital axis and the remote button have no raw name, so even 40 passes without a word.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << InputTypeName(c.type) << " axis " << c.axis
                                          << " joystick " << c.joystick);
        // Each row is compared with the complete list of warnings, so those of the row before have
        // to go first.
        h.Log().Clear();
        AxisConfiguration a("A");
        a.type = c.type;
        a.axis = c.axis;
        a.joystick = c.joystick;
        a.Initialize();
        EXPECT_EQ(a.RawAxisName(), c.rawName);
        EXPECT_EQ(h.Log().Messages(LogLevel::Warning), c.warnings);
        // Only the name is built from the limited numbers. A field set to 30 still reads 30
        // afterwards.
        EXPECT_EQ(a.axis, c.axis) << "the fields keep their values";
        EXPECT_EQ(a.joystick, c.joystick);
    }
}

TEST_F(AxisTest, ChangesOfTypeAxisOrJoystickTakeEffectAtTheNextUpdate) {
    AxisConfiguration a("Changing");
    a.type = InputType::RemoteAxis;
    // Without gravity a digital axis does not fall back by itself, so the 0 expected after the
    // change of type can only come from the reset.
    a.gravity = 0.0f;
    a.Initialize();
    a.SetRemoteAxisValue(0.5f);
    a.axis = 2;  // only the axis: the value stays
    h.Frame();
    a.Update();
    EXPECT_FLOAT_EQ(a.Value(), 0.5f);
    a.type = InputType::DigitalAxis;  // a new type of digital or remote axis starts at 0
    h.Frame();
    a.Update();
    EXPECT_FLOAT_EQ(a.Value(), 0.0f);
    EXPECT_EQ(a.RawAxisName(), "");
    a.type = InputType::MouseAxis;
    // Between the assignment and the update the name still belongs to the old type, so code that
    // needs the new one has to update first.
    EXPECT_EQ(a.RawAxisName(), "") << "not before the update";
    h.Frame();
    a.Update();
    EXPECT_EQ(a.RawAxisName(), "mouse_axis_2");
    a.type = InputType::AnalogAxis;
    // Two fields change before a single update, and the name takes in both; the axis number 2 is
    // still the one set at the start.
    a.joystick = 4;
    h.Frame();
    a.Update();
    EXPECT_EQ(a.RawAxisName(), "joy_4_axis_2");

    // The setters act on their own type only.
    a.SetMouseAxis(1);
    EXPECT_EQ(a.axis, 2);
    a.SetAnalogButton(1, 1);
    EXPECT_EQ(a.joystick, 4);
    // The arguments are the joystick and then the axis. Unlike an assignment to the fields, this
    // needs no update before the name is right.
    a.SetAnalogAxis(3, 7);
    EXPECT_EQ(a.RawAxisName(), "joy_3_axis_7") << "rebuilt at once";
}

TEST_F(AxisTest, DuplicateAndCopyTakeTheBindingButNoRunTimeState) {
    // The four keys all differ, as do the numbers, so a copy that mixed up two fields, such as
    // positive and altPositive, would be noticed.
    AxisConfiguration source("Run_P1");
    source.description = "sprint";
    source.positive = KeyCode::LeftShift;
    source.negative = KeyCode::B;
    source.altPositive = KeyCode::Joystick1Button7;
    source.altNegative = KeyCode::C;
    source.deadZone = 0.1f;
    source.gravity = 2.0f;
    source.sensitivity = 4.0f;
    source.snap = true;
    source.invert = true;
    source.type = InputType::RemoteAxis;
    source.axis = 3;
    source.joystick = 2;
    source.Initialize();
    // Gives the source a value at run time that the duplicate must not take over.
    source.SetRemoteAxisValue(0.75f);

    const auto copy = AxisConfiguration::Duplicate(source);
    EXPECT_EQ(copy->name, "Run_P1");
    EXPECT_EQ(copy->description, "sprint");
    EXPECT_EQ(copy->positive, KeyCode::LeftShift);
    EXPECT_EQ(copy->negative, KeyCode::B);
    EXPECT_EQ(copy->altPositive, KeyCode::Joystick1Button7);
    EXPECT_EQ(copy->altNegative, KeyCode::C);
    EXPECT_FLOAT_EQ(copy->deadZone, 0.1f);
    EXPECT_FLOAT_EQ(copy->gravity, 2.0f);
    EXPECT_FLOAT_EQ(copy->sensitivity, 4.0f);
    EXPECT_TRUE(copy->snap);
    EXPECT_TRUE(copy->invert);
    EXPECT_EQ(copy->type, InputType::RemoteAxis);
    EXPECT_EQ(copy->axis, 3);
    EXPECT_EQ(copy->joystick, 2);
    // The type says remote axis, but the 0.75 pushed into the source stays behind.
    EXPECT_FLOAT_EQ(copy->Value(), 0.0f) << "no run-time state";
    EXPECT_EQ(copy->RawAxisName(), "") << "not initialised";

    AxisConfiguration target("Target");
    target.type = InputType::MouseAxis;
    // Builds the mouse name now, so that there is an old one for the copy to leave standing.
    target.Initialize();
    target.Copy(source);
    EXPECT_EQ(target.name, "Run_P1");
    // The type has been copied and is no longer a mouse axis, yet the old name stays until the
    // record is initialised or updated.
    EXPECT_EQ(target.RawAxisName(), "mouse_axis_0") << "Copy does not rebuild the name";

    const auto config =
        Config("Pad", {Button("Fire", KeyCode::Mouse0), Button("Jump", KeyCode::Space)});
    // Set to true so that the false in the duplicate shows the flag is left out of the copy.
    config->isExpanded = true;
    const auto deep = InputConfiguration::Duplicate(*config);
    ASSERT_EQ(deep->axes.size(), 2u);
    EXPECT_EQ(deep->name, "Pad");
    EXPECT_EQ(deep->axes[1]->name, "Jump");
    // Compares the pointers: each configuration holds its own records, so a change to an axis of
    // one does not reach the other.
    EXPECT_NE(deep->axes[0], config->axes[0]) << "a deep copy";
    EXPECT_FALSE(deep->isExpanded);
}

// Needs no fixture, as the parsers are static and work on the text alone.
TEST(AxisNames, KeyAndTypeTextsParseIgnoringCaseAndTellErrorsFromEmptyText) {
    // Columns: text -> key (std::nullopt: a parse error).
    const std::pair<const char*, std::optional<KeyCode>> keys[] = {
        {"", KeyCode::None},
        {"None", KeyCode::None},
        {"leftshift", KeyCode::LeftShift},
        {"JOYSTICK2BUTTON7", KeyCode::Joystick2Button7},
        {"leftapple", KeyCode::LeftCommand},
        {"Nonsense", std::nullopt},
        {" W", std::nullopt},
    };
    for (const auto& [text, key] : keys) {
        // The optional keeps two results apart: empty text is a valid KeyCode::None, while unknown
        // text gives no value at all. Case is ignored but blanks are not trimmed, so " W" fails,
        // and "leftapple" is accepted as a second name for LeftCommand.
        EXPECT_EQ(AxisConfiguration::StringToKey(text), key) << "'" << text << "'";
    }
    // Columns: text -> type.
    const std::pair<const char*, std::optional<InputType>> types[] = {
        {"", InputType::Button},
        {"digitalaxis", InputType::DigitalAxis},
        {"AnalogButton", InputType::AnalogButton},
        {"Joystick", std::nullopt},
    };
    for (const auto& [text, type] : types) {
        // Empty text means Button, so a missing type is not an error, whereas a word that names no
        // type is.
        EXPECT_EQ(AxisConfiguration::StringToInputType(text), type) << "'" << text << "'";
    }
}

}  // namespace
}  // namespace Korvex::testing
