#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "engine/core/LogSinks.h"

namespace range::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

void ExpectVector(Vector3 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, 0.0f, 1e-4f);
}

// The base's centre on the screen for a joystick made at the canvas's corner.
Vector2 CentreOnScreen(float pixelsPerUnit) {
    return {200.0f * pixelsPerUnit, 200.0f * pixelsPerUnit};
}

// Columns: axis lock, pixels per canvas unit, where the finger goes (pixels from the base's
// centre), the vector read back.
struct DragCase {
    Constraints lock;
    float pixelsPerUnit;
    Vector2 finger;
    Vector2 expected;
};

class JoystickDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(JoystickDrag, KnobFollowsTheFingerInsideTheRimAndStaysOnItOutside) {
    const DragCase c = GetParam();
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(c.pixelsPerUnit), "Stick01");
    stick->constraints = c.lock;
    JoystickHarness::Activate(stick);
    const Vector2 centre = CentreOnScreen(c.pixelsPerUnit);

    h.pointer->FingerDown(0, centre);
    h.pointer->FingerMove(0, centre + c.finger * 0.5f);
    h.pointer->FingerMove(0, centre + c.finger);

    ExpectVector(stick->GetVector(), c.expected);
    EXPECT_TRUE(VCtrlsJoystick::isanimaator);
}

constexpr float kDiagonal = 0.70710678f;

INSTANTIATE_TEST_SUITE_P(
    Cases, JoystickDrag,
    ::testing::Values(
        // Inside the rim the knob sits under the finger.
        DragCase{Constraints::None, 1.0f, {50.0f, 0.0f}, {0.5f, 0.0f}},
        DragCase{Constraints::None, 1.0f, {-30.0f, 40.0f}, {-0.3f, 0.4f}},
        // Exactly on the rim and beyond it: on the rim in the finger's direction, length 1.
        DragCase{Constraints::None, 1.0f, {100.0f, 0.0f}, {1.0f, 0.0f}},
        DragCase{Constraints::None, 1.0f, {0.0f, -350.0f}, {0.0f, -1.0f}},
        DragCase{Constraints::None, 1.0f, {300.0f, 300.0f}, {kDiagonal, kDiagonal}},
        // A canvas drawn at twice the size: the rim is where the base is drawn.
        DragCase{Constraints::None, 2.0f, {100.0f, 0.0f}, {0.5f, 0.0f}},
        DragCase{Constraints::None, 2.0f, {600.0f, 0.0f}, {1.0f, 0.0f}},
        DragCase{Constraints::None, 0.5f, {-40.0f, 30.0f}, {-0.8f, 0.6f}},
        // Axis locks keep the other axis at rest, after the rim clamp.
        DragCase{Constraints::Horizontal, 1.0f, {50.0f, 60.0f}, {0.5f, 0.0f}},
        DragCase{Constraints::Horizontal, 1.0f, {300.0f, 300.0f}, {kDiagonal, 0.0f}},
        DragCase{Constraints::Vertical, 1.0f, {50.0f, 60.0f}, {0.0f, 0.6f}},
        DragCase{Constraints::Vertical, 1.0f, {-300.0f, -300.0f}, {0.0f, -kDiagonal}}));

TEST(Joystick, ReleaseReturnsTheKnobAtOnceAndClearsTheHeldFlag) {
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    JoystickHarness::Activate(stick);
    const Vector2 rest = stick->orgLoc;

    h.pointer->FingerDown(0, {200.0f, 200.0f});
    EXPECT_EQ(h.H().Log().CountOf("press"), 1);
    h.pointer->FingerMove(0, {260.0f, 200.0f});
    ExpectVector(stick->GetVector(), {0.6f, 0.0f});
    h.pointer->FingerUp(0);

    ExpectVector(stick->GetVector(), {0.0f, 0.0f});
    const Vector3 knob = stick->FG->Position();
    EXPECT_EQ(Vector2(knob.x, knob.y), rest);
    EXPECT_FALSE(VCtrlsJoystick::isanimaator);
    EXPECT_EQ(h.H().Log().CountOf("un press"), 1);
}

TEST(Joystick, TheKnobMovesFromTheFirstPixelWithoutTheDragThreshold) {
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    JoystickHarness::Activate(stick);
    h.pointer->FingerDown(0, {200.0f, 200.0f});
    h.pointer->FingerMove(0, {203.0f, 200.0f});
    ExpectVector(stick->GetVector(), {0.03f, 0.0f});
}

TEST(Joystick, TheKnobJumpsUnderTheFingerAtThePressWithoutClamping) {
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    JoystickHarness::Activate(stick);
    // Inside the touch area but outside the base's circle.
    h.pointer->FingerDown(0, {380.0f, 200.0f});
    ExpectVector(stick->GetVector(), {1.8f, 0.0f});
}

TEST(Joystick, AMouseDragWorksTheStickAsAFingerDoes) {
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    JoystickHarness::Activate(stick);

    h.pointer->MouseDown({200.0f, 200.0f});
    EXPECT_TRUE(VCtrlsJoystick::isanimaator);
    h.pointer->MouseMove({200.0f, 230.0f});
    ExpectVector(stick->GetVector(), {0.0f, 0.3f});
    h.pointer->MouseMove({200.0f, 700.0f});
    ExpectVector(stick->GetVector(), {0.0f, 1.0f});
    h.pointer->MouseUp({200.0f, 700.0f});
    ExpectVector(stick->GetVector(), {0.0f, 0.0f});
    EXPECT_FALSE(VCtrlsJoystick::isanimaator);
}

TEST(Joystick, AppearOnPressHidesTheStickUntilPressedThenShowsItUnderTheFinger) {
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    stick->AppearOnPress = true;
    JoystickHarness::Activate(stick);
    engine::GameObject& knob = stick->FG->GetGameObject();
    EXPECT_FALSE(knob.ActiveSelf());

    h.pointer->FingerDown(0, {100.0f, 120.0f});
    EXPECT_TRUE(knob.ActiveSelf());
    EXPECT_EQ(stick->location, Vector2(100.0f, 120.0f));
    EXPECT_EQ(stick->orgLoc, Vector2(100.0f, 120.0f));
    ExpectVector(stick->GetVector(), {0.0f, 0.0f});
    // Measured from where the base now is.
    h.pointer->FingerMove(0, {100.0f, 400.0f});
    ExpectVector(stick->GetVector(), {0.0f, 1.0f});

    h.pointer->FingerUp(0);
    EXPECT_FALSE(knob.ActiveSelf());
    const Vector3 rest = stick->FG->Position();
    EXPECT_EQ(Vector2(rest.x, rest.y), Vector2(100.0f, 120.0f));
}

TEST(Joystick, APressAfterTheWindowWasResizedMeasuresTheStickWhereItNowIs) {
    JoystickHarness h;
    engine::GameObject* canvasObject = h.MakeCanvas();
    auto* canvas = canvasObject->GetComponent<engine::Canvas>();
    canvas->scaleWithScreenSize = true;
    canvas->referenceResolution = {1280.0f, 720.0f};
    VCtrlsJoystick* stick = h.MakeJoystick(canvasObject, "Stick01");
    JoystickHarness::Activate(stick);
    h.pointer->FingerDown(0, {200.0f, 200.0f});
    h.pointer->FingerUp(0);

    // Twice the size: the canvas draws at 2 pixels a unit and the base's centre is at 400, 400.
    h.H().Rt().App().screenWidth = 2560;
    h.H().Rt().App().screenHeight = 1440;
    h.H().Frame();
    h.pointer->FingerDown(0, {400.0f, 400.0f});
    EXPECT_EQ(stick->location, Vector2(400.0f, 400.0f));
    ExpectVector(stick->GetVector(), {0.0f, 0.0f});
    h.pointer->FingerMove(0, {500.0f, 400.0f});
    ExpectVector(stick->GetVector(), {0.5f, 0.0f});
    h.pointer->FingerMove(0, {400.0f, 1000.0f});
    ExpectVector(stick->GetVector(), {0.0f, 1.0f});
}

TEST(Joystick, ABaseWithNoWidthReadsAsRestInsteadOfDividingByZero) {
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    stick->GetTransform()
        .Find("Joystick")
        ->GetGameObject()
        .GetComponent<engine::RectTransform>()
        ->SetSizeDelta({0.0f, 0.0f});
    JoystickHarness::Activate(stick);
    EXPECT_EQ(stick->radius, 0.0f);
    h.pointer->FingerDown(0, {200.0f, 200.0f});
    h.pointer->FingerMove(0, {260.0f, 230.0f});
    ExpectVector(stick->GetVector(), {0.0f, 0.0f});
}

// Columns: axis name, the component it reads.
struct AxisNameCase {
    const char* name;
    char component;
};

TEST(Joystick, GetAxisByNameReadsYForVerticalAndXForEveryOtherName) {
    const AxisNameCase cases[] = {
        {"Horizontal", 'x'}, {"horizontal", 'x'}, {"Vertical", 'y'}, {"vertical", 'y'},
        {"VERTICAL", 'x'},   {"Mouse Y", 'x'},    {"", 'x'}};
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    JoystickHarness::Activate(stick);
    h.pointer->FingerDown(0, {200.0f, 200.0f});
    h.pointer->FingerMove(0, {220.0f, 270.0f});
    for (const AxisNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(stick->GetAxis(std::string_view(c.name)), c.component == 'x' ? 0.2f : 0.7f,
                    1e-4f);
    }
    EXPECT_NEAR(stick->GetAxis(0), 0.2f, 1e-4f);
    EXPECT_NEAR(stick->GetAxis(1), 0.7f, 1e-4f);
    EXPECT_NEAR(stick->GetAxis(2), 0.0f, 1e-4f);
}

TEST(Joystick, KeepsFollowingTheFingerOfThePressWhenOtherFingersLiftAndTheListShifts) {
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    JoystickHarness::Activate(stick);
    // A finger resting elsewhere on the screen, then the newest one presses the stick.
    h.pointer->FingerDown(7, {1000.0f, 600.0f});
    h.pointer->FingerDown(3, {200.0f, 200.0f});
    EXPECT_EQ(stick->touchID, 1);
    // The first finger lifts: the stick's finger is now first in the list.
    h.pointer->FingerUp(7);
    h.pointer->FingerMove(3, {200.0f, 150.0f});
    EXPECT_EQ(stick->touchID, 0);
    ExpectVector(stick->GetVector(), {0.0f, -0.5f});
}

TEST(Joystick, AReadWithNoTouchLeftStopsTheHandlerQuietly) {
    JoystickHarness h;
    VCtrlsJoystick* stick = h.MakeJoystick(h.MakeCanvas(), "Stick01");
    JoystickHarness::Activate(stick);
    const Vector3 rest = stick->FG->Position();

    // A press with no touch at all (a binding called from code): nothing moves or changes.
    stick->OnPress(true);
    EXPECT_EQ(stick->FG->Position(), rest);
    EXPECT_FALSE(VCtrlsJoystick::isanimaator);
    EXPECT_EQ(h.H().Log().CountOf("press"), 0);

    // Pressed from code while a finger rests elsewhere: that newest finger drives the knob.
    h.pointer->FingerDown(5, {1000.0f, 600.0f});
    stick->OnPress(true);
    const Vector3 pressed = stick->FG->Position();
    EXPECT_EQ(Vector2(pressed.x, pressed.y), Vector2(1000.0f, 600.0f));
    EXPECT_TRUE(VCtrlsJoystick::isanimaator);
    // Once it has lifted (an ended touch stays listed for its last frame), a drag reads no
    // touch and leaves everything as it was.
    h.pointer->FingerUp(5);
    h.H().Frame();
    stick->OnDrag();
    EXPECT_EQ(stick->FG->Position(), pressed);
    EXPECT_TRUE(VCtrlsJoystick::isanimaator);
    EXPECT_EQ(h.H().Log().CountOf(engine::LogLevel::Error), 0);
}

// The held flag is shared by the sticks: it stays while any of them is held.
TEST(Joystick, TheHeldFlagStaysWhileAnyStickIsHeld) {
    JoystickHarness h;
    engine::GameObject* canvas = h.MakeCanvas();
    VCtrlsJoystick* left = h.MakeJoystick(canvas, "Stick01");
    VCtrlsJoystick* right = h.MakeJoystick(canvas, "Stick02", {880.0f, 0.0f});
    JoystickHarness::Activate(left);
    JoystickHarness::Activate(right);

    h.pointer->FingerDown(0, {200.0f, 200.0f});
    h.pointer->FingerDown(1, {1080.0f, 200.0f});
    h.pointer->FingerMove(1, {1130.0f, 200.0f});
    ExpectVector(right->GetVector(), {0.5f, 0.0f});
    ExpectVector(left->GetVector(), {0.0f, 0.0f});
    EXPECT_TRUE(VCtrlsJoystick::isanimaator);

    h.pointer->FingerUp(1);
    EXPECT_TRUE(VCtrlsJoystick::isanimaator) << "the left stick is still held";
    // ... and still follows its finger.
    h.pointer->FingerMove(0, {200.0f, 240.0f});
    ExpectVector(left->GetVector(), {0.0f, 0.4f});
    h.pointer->FingerUp(0);
    EXPECT_FALSE(VCtrlsJoystick::isanimaator);
}

TEST(Joystick, AMissingBaseOrKnobIsReportedOnceAndTheHandlersDoNothing) {
    JoystickHarness h;
    engine::GameObject* canvas = h.MakeCanvas();
    engine::GameObject* bare = engine::GameObject::Create("Stick01");
    bare->GetTransform().SetParent(&canvas->GetTransform(), false);
    bare->AddComponent<engine::RectTransform>()->SetSizeDelta({400.0f, 400.0f});
    bare->AddComponent<engine::Image>();
    VCtrlsJoystick* stick = bare->AddComponent<VCtrlsJoystick>();
    EXPECT_TRUE(h.H().Log().Contains(engine::LogLevel::Error,
                                     "needs a child 'Joystick' with a child 'FG'"));
    h.pointer->FingerDown(0, {640.0f, 360.0f});
    h.pointer->FingerMove(0, {700.0f, 360.0f});
    h.pointer->FingerUp(0);
    EXPECT_FALSE(VCtrlsJoystick::isanimaator);
    ExpectVector(stick->GetVector(), {0.0f, 0.0f});
    EXPECT_EQ(h.H().Log().CountOf(engine::LogLevel::Error), 1);
}

}  // namespace
}  // namespace range::testing
