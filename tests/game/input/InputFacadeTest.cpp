// The facade game code reads input through, and the component that clones joystick bindings.
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "game/input/CloneControllerConfiguration.h"
#include "game/input/StandaloneController.h"
#include "game/input/TPController.h"
#include "game/input/UInput.h"

namespace Korvex::testing {
namespace {

using engine::LogLevel;

// Two players have different configurations and all keys involved are held down, so what the
// facade returns depends on whose configuration it reads. The object carries two controller
// components, and the facade is expected to bind to the StandaloneController.
TEST(UInputFacade, ReadsPlayerOneThroughTheSceneController) {
    InputHarness h;
    h.MakeManager({Config("Keys", {Button("Fire", KeyCode::Mouse0),
                                   Digital("Horizontal", KeyCode::D, KeyCode::A, 5, 5)}),
                   Config("Other", {Button("Jump", KeyCode::Space)})},
                  [](InputManager& m) { m.playerTwoDefault("Other"); });
    engine::GameObject* go = engine::GameObject::Create("Controls");
    auto* controller = go->AddComponent<StandaloneController>();
    go->AddComponent<TPController>();
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Device().KeyDown(KeyCode::D);
    h.Device().KeyDown(KeyCode::Space);
    // A tenth of a second at a rate of 5 per second moves the smoothed axis to 0.1 * 5 = 0.5,
    // while the raw value is at 1 straight away.
    h.Frame(0.1);
    EXPECT_EQ(UInput::inputController(), controller);
    EXPECT_TRUE(UInput::GetButton("Fire"));
    EXPECT_TRUE(UInput::GetButtonDown("Fire"));
    EXPECT_FALSE(UInput::GetButtonUp("Fire"));
    EXPECT_NEAR(UInput::GetAxis("Horizontal"), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(UInput::GetAxisRaw("Horizontal"), 1.0f);
    // Space is down, but player One's configuration has no "Jump", so the answer is false and the
    // error compared below is logged.
    EXPECT_FALSE(UInput::GetButton("Jump")) << "player Two's buttons are not player One's";
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              std::vector<std::string>{"An button named 'Jump' does not exist in the active "
                                       "input configuration for player One"});
}

// The first read looks for a controller, which logs the [Singleton] line, and then reports its own
// failure. The second read logs only its own line, so the search is not repeated. That is why
// three errors are expected for two calls.
TEST(UInputFacade, WithoutAControllerEveryCallSaysSoAndReadsNeutral) {
    InputHarness h;
    h.MakeManager({Config("Keys", {Button("Fire", KeyCode::Mouse0)})});
    // Held down so that the false below can only come from the missing controller, not from an
    // idle key.
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Frame();
    EXPECT_FALSE(UInput::GetButton("Fire"));
    EXPECT_FLOAT_EQ(UInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(
        h.Log().Messages(LogLevel::Error),
        (std::vector<std::string>{
            "[Singleton] No instance of 'Korvex::InputController' is in the scene, and the type "
            "cannot be created on its own.",
            "UInput.GetButton('Fire'): there is no input controller to read from",
            "UInput.GetAxis('Horizontal'): there is no input controller to read from"}));
    // Bound once: a controller that turns up later is not taken.
    engine::GameObject::Create("Late")->AddComponent<StandaloneController>();
    EXPECT_FALSE(UInput::GetButton("Fire"));
}

TEST(UInputFacade, AControllerDestroyedWithItsSceneLeavesNoSourceAndNoCrash) {
    InputHarness h;
    h.MakeManager({Config("Keys", {Button("Fire", KeyCode::Mouse0)})});
    engine::GameObject* go = engine::GameObject::Create("Controls");
    go->AddComponent<StandaloneController>();
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Frame();
    // Shows that the facade was bound to a live controller; without this the reads after the
    // destruction would prove nothing.
    ASSERT_TRUE(UInput::GetButton("Fire"));
    engine::Destroy(go);
    h.Frame();
    // Leaves only what the next read logs. That is a single line without the [Singleton] one, so
    // no new search is made after the controller is gone.
    h.Log().Clear();
    EXPECT_FALSE(UInput::GetButton("Fire"));
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              std::vector<std::string>{
                  "UInput.GetButton('Fire'): there is no input controller to read from"});
}

// No MakeManager here: the manager, its configurations and the controller all have to come from
// the spawned template, read from the test content folder.
TEST(UInputFacade, AContentTemplateBringsTheManagerAndTheController) {
    engine::testing::HarnessOptions options;
    options.contentDir = SR_INPUT_TEST_CONTENT_DIR;
    options.loadSettings = false;
    InputHarness h(std::move(options));
    engine::GameObject* rig = h.H().Spawn("Templates/InputRig");
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->SurvivesSceneChange()) << "_dontDestroyOnLoad";
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Frame();
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Keys", "Pad", "", ""}))
        << "the defaults come from the shipped file";
    EXPECT_TRUE(UInput::GetButtonDown("Fire"));
    // Warnings count as well, so a template that loads with complaints fails even if the button
    // works.
    EXPECT_EQ(h.Log().CountOf(LogLevel::Error) + h.Log().CountOf(LogLevel::Warning), 0);
}

// The harness is local to the loop body and is torn down at the end of each pass. The second pass
// therefore fails if the facade still holds on to the controller of the first.
TEST(UInputFacade, TheBindingBelongsToOneRuntime) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first runtime" : "second runtime");
        InputHarness h;
        h.MakeManager({Config("Keys", {Button("Fire", KeyCode::Mouse0)})});
        auto* controller =
            engine::GameObject::Create("Controls")->AddComponent<StandaloneController>();
        h.Frame();
        EXPECT_EQ(UInput::inputController(), controller);
    }
}

// Sets up the cloning component and gives it a frame to work, after which tests look at what
// became of "Pads". The harness is a member, so a test can go on to press buttons on the cloned
// axes.
class CloneTest : public ::testing::Test {
protected:
    // A configuration "Pads" with `axes`, and the clone component started on it.
    void Run(std::initializer_list<std::shared_ptr<AxisConfiguration>> axes, int clones,
             const char* configuration = "Pads") {
        h.MakeManager({Config("Pads", axes)});
        engine::GameObject* go = engine::GameObject::Create("Cloner");
        // The object stays inactive while the fields are filled in, so the component does not
        // start with half of its settings. Switch it on last.
        go->SetActive(false);
        auto* cloner = go->AddComponent<CloneControllerConfiguration>();
        cloner->_inputConfiguration = configuration;
        cloner->_numberOfClones = clones;
        go->SetActive(true);
        h.Frame();
    }
    // Names in list order, because the tests also check where the clones are placed.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& a : InputManager::GetInputConfiguration("Pads")->axes) {
            out.push_back(a->name);
        }
        return out;
    }
    // Looks the axis up by name, so a clone that was only appended to the list would not be found.
    std::shared_ptr<AxisConfiguration> Get(const char* name) const {
        return InputManager::GetAxisConfiguration("Pads", name);
    }
    InputHarness h;
};

// With two clones each axis gets a _P2 and a _P3. The originals stay in front, followed by the
// clones grouped by axis. Clone n reads joystick n, counted from zero, so Horizontal_P2 has
// joystick 1 and reads joy_1_axis_0.
TEST_F(CloneTest, PlayerOneBindingsAreCopiedForFurtherJoysticksInOrder) {
    auto jump = Button("Jump_P1", KeyCode::Joystick1Button0);
    jump->description = "jump";
    Run({Axis("Horizontal_P1", InputType::AnalogAxis, 0, 0), jump}, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Horizontal_P1", "Jump_P1", "Horizontal_P2",
                                                 "Horizontal_P3", "Jump_P2", "Jump_P3"}));
    EXPECT_EQ(Get("Horizontal_P2")->joystick, 1);
    EXPECT_EQ(Get("Horizontal_P2")->RawAxisName(), "joy_1_axis_0");
    EXPECT_EQ(Get("Horizontal_P3")->joystick, 2);
    EXPECT_EQ(Get("Horizontal_P3")->type, InputType::AnalogAxis);
    // Key codes count joysticks from one, so joystick 1 goes with Joystick2Button0: the code moves
    // to the next joystick and the button number stays.
    EXPECT_EQ(Get("Jump_P2")->positive, KeyCode::Joystick2Button0);
    EXPECT_EQ(Get("Jump_P2")->joystick, 1);
    EXPECT_EQ(Get("Jump_P2")->description, "jump");
    EXPECT_EQ(Get("Jump_P3")->positive, KeyCode::Joystick3Button0);
    EXPECT_EQ(Get("Jump_P3")->altPositive, KeyCode::None) << "None stays None";
    EXPECT_EQ(h.Log().Entries().size(), 0u);

    // The clones work: the third pad's button presses Jump_P3 only.
    for (int j = 0; j < 3; ++j) {
        h.Device().JoystickConnected("Pad");
    }
    // Pads are numbered from zero here: 2 is the third pad and matches Joystick3Button0. The axis
    // moved on the next line belongs to pad 1 and so reaches Horizontal_P2.
    h.Device().JoystickButton(2, 0, true);
    h.Device().JoystickAxis(1, 0, 0.5f);
    h.Frame();
    EXPECT_TRUE(InputManager::GetButtonDown("Jump_P3"));
    EXPECT_FALSE(InputManager::GetButton("Jump_P2"));
    EXPECT_FLOAT_EQ(InputManager::GetAxis("Horizontal_P2"), 0.5f);
}

// Uses plain TEST instead of the fixture, since each row needs a manager of its own and the
// fixture has one harness per test. A row is one axis, and its names list shows whether clones
// were added or the original was left alone.
TEST(CloneCases, AxesThatCannotBeClonedAreSkippedWithTheirMessage) {
    struct Case {
        const char* what;
        std::shared_ptr<AxisConfiguration> axis;
        int clones;
        std::vector<std::string> names;
        std::vector<std::string> errors;
    };
    // The 2 is the axis and the 1 the joystick, as the expected message shows. Cloning starts from
    // joystick 0 only, so this axis is refused.
    auto pad1 = Axis("Look_P1", InputType::AnalogAxis, 2, 1);
    // Asked for eight clones, this button gets seven: _P2 to _P8 use joysticks 1 to 7. The eighth
    // would be _P9 on joystick 8, which has no button codes, so it is reported and left out while
    // the earlier clones remain.
    auto farKey = Button("Use_P1", KeyCode::Joystick1Button5);
    // Columns: case, the one axis, clones -> axes afterwards, errors.
    const Case cases[] = {
        {"a keyboard key",
         Button("Jump_P1", KeyCode::Space),
         2,
         {"Jump_P1"},
         {"Cannot clone axis Jump_P1 of configuration Pads because some key codes are invalid"}},
        {"a generic joystick button is no button of the first joystick",
         Button("Jump_P1", KeyCode::JoystickButton0),
         1,
         {"Jump_P1"},
         {"Cannot clone axis Jump_P1 of configuration Pads because some key codes are invalid"}},
        {"joystick 1 instead of 0",
         pad1,
         1,
         {"Look_P1"},
         {"Cannot clone axis Look_P1 of configuration Pads because joystick is 1 instead of 0"}},
        {"no clones", Button("Jump_P1", KeyCode::Joystick1Button0), 0, {"Jump_P1"}, {}},
        {"a lower-case p is another name",
         Button("Fire_p1", KeyCode::Joystick1Button0),
         3,
         {"Fire_p1"},
         {}},
        {"joysticks past the eighth have no button codes",
         farKey,
         8,
         {"Use_P1", "Use_P2", "Use_P3", "Use_P4", "Use_P5", "Use_P6", "Use_P7", "Use_P8"},
         {"Cannot clone axis Use_P1 of configuration Pads as Use_P9: joystick 8 has no button "
          "key codes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each row, so neither axes nor log entries carry over.
        InputHarness fresh;
        fresh.MakeManager({Config("Pads", {c.axis})});
        engine::GameObject* go = engine::GameObject::Create("Cloner");
        go->SetActive(false);
        auto* cloner = go->AddComponent<CloneControllerConfiguration>();
        cloner->_inputConfiguration = "Pads";
        cloner->_numberOfClones = c.clones;
        go->SetActive(true);
        fresh.Frame();
        std::vector<std::string> names;
        for (const auto& a : InputManager::GetInputConfiguration("Pads")->axes) {
            names.push_back(a->name);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(fresh.Log().Messages(LogLevel::Error), c.errors);
        for (const auto& a : InputManager::GetInputConfiguration("Pads")->axes) {
            // Checked on all axes left in the list, so a clone whose code was moved past this
            // bound would be caught even if its name is right.
            EXPECT_LE(static_cast<int>(a->positive), 509) << a->name;
        }
    }
}

// "Pads" exists, but the component is told to clone "Nothing". This is logged as a warning, unlike
// the refused axes above, and the entry carries the name of the object the component sits on.
TEST_F(CloneTest, AMissingConfigurationIsReported) {
    Run({Button("Jump_P1", KeyCode::Joystick1Button0)}, 1, "Nothing");
    EXPECT_EQ(h.Log().Messages(LogLevel::Warning),
              std::vector<std::string>{"An input configuration named 'Nothing' does not exist"});
    EXPECT_EQ(h.Log().Entries().back().context, "Cloner");
}

// A taken name costs only that one clone: _P2 is refused with an error and _P3 is still made.
TEST(CloneExisting, AnExistingCloneNameKeepsTheOldAxis) {
    InputHarness h;
    // Bound to another joystick and button than the clone would get, Joystick2Button0, so the two
    // cannot be confused.
    auto existing = Button("Jump_P2", KeyCode::Joystick4Button4);
    h.MakeManager({Config("Pads", {Button("Jump_P1", KeyCode::Joystick1Button0), existing})});
    engine::GameObject* go = engine::GameObject::Create("Cloner");
    go->SetActive(false);
    auto* cloner = go->AddComponent<CloneControllerConfiguration>();
    cloner->_inputConfiguration = "Pads";
    cloner->_numberOfClones = 2;
    go->SetActive(true);
    h.Frame();
    // Compares pointers: the very record passed in must still be there, not an equal copy.
    EXPECT_EQ(InputManager::GetAxisConfiguration("Pads", "Jump_P2"), existing);
    EXPECT_EQ(InputManager::GetAxisConfiguration("Pads", "Jump_P3")->positive,
              KeyCode::Joystick3Button0);
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              std::vector<std::string>{"The input configuration named Pads already contains an "
                                       "axis configuration named Jump_P2"});
}

}  // namespace
}  // namespace Korvex::testing
