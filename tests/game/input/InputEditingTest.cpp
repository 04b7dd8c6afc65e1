// Creating and deleting configurations and axes while the game runs.
#include <gtest/gtest.h>

#include "InputTestSupport.h"

namespace Korvex::testing {
namespace {

using engine::LogLevel;

// Starts each test with two configurations: "Keys" with one digital axis, and an empty "Pad". Only
// player Two's default is named, yet player One ends up with "Keys", as the slots compared in the
// first test show. Tests rely on these starting counts of two configurations and one axis in
// "Keys".
class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.MakeManager(
            {Config("Keys", {Digital("Horizontal", KeyCode::D, KeyCode::A)}), Config("Pad")},
            [](InputManager& m) { m.playerTwoDefault("Pad"); });
        h.Frame();
    }
    InputHarness h;
};

// Follows the number of configurations through the whole test: two from SetUp, three after "Touch"
// is made, still three after the refused duplicate, and two once "Keys" is deleted.
TEST_F(EditingTest, ConfigurationsAreCreatedOnceAndDeletedWithTheirPlayersSlots) {
    const auto touch = InputManager::CreateInputConfiguration("Touch");
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(InputManager::GetInputConfiguration("Touch"), touch);
    EXPECT_EQ(InputManager::Instance()->inputConfigurations().size(), 3u);
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Keys", "Pad", "", ""}))
        << "a new configuration belongs to nobody";

    // A taken name gives null and one error; the configuration that already has the name is not
    // returned.
    EXPECT_EQ(InputManager::CreateInputConfiguration("Touch"), nullptr);
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              std::vector<std::string>{"An input configuration named 'Touch' already exists"});
    EXPECT_EQ(InputManager::Instance()->inputConfigurations().size(), 3u);

    // Drops the duplicate-name error, so that the empty log expected further down speaks for the
    // two deletions alone.
    h.Log().Clear();
    std::vector<PlayerID> changed;
    InputManager::Instance()->ConfigurationChanged.Add([&](PlayerID p) { changed.push_back(p); });
    // Deleting an unknown name is reported by the return value only, not in the log.
    EXPECT_FALSE(InputManager::DeleteInputConfiguration("Nothing"));
    EXPECT_TRUE(InputManager::DeleteInputConfiguration("Keys"));
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"", "Pad", "", ""}));
    EXPECT_EQ(InputManager::Instance()->inputConfigurations().size(), 2u);
    EXPECT_EQ(InputManager::GetInputConfiguration("Keys"), nullptr);
    EXPECT_EQ(InputManager::GetAxisConfiguration("Keys", "Horizontal"), nullptr);
    EXPECT_TRUE(changed.empty()) << "no event, and nobody is given another configuration";
    // Has to come before the GetAxis call below, which does log an error now that player One has
    // no configuration.
    EXPECT_EQ(h.Log().Entries().size(), 0u);
    EXPECT_FLOAT_EQ(InputManager::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(h.Log().Contains(
        "An axis named 'Horizontal' does not exist in the active input configuration for player "
        "One"));

    // A configuration made now can be given to the player that lost its own.
    InputManager::CreateInputConfiguration("Keys");
    // Return is the alternative key. Pressing it instead of Mouse0 shows that the second binding
    // works too.
    InputManager::CreateButton("Keys", "Fire", KeyCode::Mouse0, KeyCode::Return);
    // No player is named, so the configuration goes to player One, the one the GetButtonDown call
    // below reads.
    InputManager::SetInputConfiguration("Keys");
    h.Device().KeyDown(KeyCode::Return);
    h.Frame();
    EXPECT_TRUE(InputManager::GetButtonDown("Fire"));
}

// Each row makes one axis in "Pad" and checks its fields. The rows share that configuration, so
// their order matters: the list grows from one axis after the first row to eight after the last,
// and "R1" is used again after the loop.
TEST_F(EditingTest, EveryCreateOperationSetsItsTypeAndFields) {
    struct Case {
        const char* what;
        // Kept as a function so that the axis is made when the loop reaches the row, not while the
        // table is built.
        std::function<std::shared_ptr<AxisConfiguration>()> create;
        std::function<void(const AxisConfiguration&)> check;
    };
    // Columns: case, operation -> the record it made.
    const Case cases[] = {
        {"button with one key", [] { return InputManager::CreateButton("Pad", "B1", KeyCode::F); },
         [](const AxisConfiguration& a) {
             EXPECT_EQ(a.type, InputType::Button);
             EXPECT_EQ(a.positive, KeyCode::F);
             // An alternative key that is not passed ends up as None.
             EXPECT_EQ(a.altPositive, KeyCode::None);
         }},
        {"digital axis with alternatives",
         [] {
             return InputManager::CreateDigitalAxis("Pad", "D1", KeyCode::W, KeyCode::S,
                                                    KeyCode::UpArrow, KeyCode::DownArrow, 2.0f,
                                                    4.0f);
         },
         [](const AxisConfiguration& a) {
             EXPECT_EQ(a.type, InputType::DigitalAxis);
             // The keys are passed as positive, negative, alternative positive, alternative
             // negative, then gravity and sensitivity; DownArrow in fourth place proves that order
             // for the alternatives.
             EXPECT_EQ(a.altNegative, KeyCode::DownArrow);
             EXPECT_FLOAT_EQ(a.gravity, 2.0f);
             EXPECT_FLOAT_EQ(a.sensitivity, 4.0f);
         }},
        {"mouse axis 2", [] { return InputManager::CreateMouseAxis("Pad", "M1", 2, 0.5f); },
         [](const AxisConfiguration& a) {
             EXPECT_EQ(a.type, InputType::MouseAxis);
             // The raw name is built from the axis number, so finding it here shows that the
             // record was made ready for reading and not just filled in.
             EXPECT_EQ(a.RawAxisName(), "mouse_axis_2") << "initialised";
             EXPECT_FLOAT_EQ(a.sensitivity, 0.5f);
             // No gravity is passed for a mouse axis; the record has 1.
             EXPECT_FLOAT_EQ(a.gravity, 1.0f);
         }},
        {"analog axis",
         [] { return InputManager::CreateAnalogAxis("Pad", "A1", 10, 27, 1.5f, 0.2f); },
         [](const AxisConfiguration& a) {
             // Joystick 10 and axis 27 are the highest numbers accepted: the failure test below
             // has 11 and 28 refused.
             EXPECT_EQ(a.RawAxisName(), "joy_10_axis_27");
             EXPECT_FLOAT_EQ(a.deadZone, 0.2f);
             EXPECT_FLOAT_EQ(a.sensitivity, 1.5f);
         }},
        {"remote axis", [] { return InputManager::CreateRemoteAxis("Pad", "R1"); },
         [](const AxisConfiguration& a) {
             EXPECT_EQ(a.type, InputType::RemoteAxis);
         }},
        {"remote button", [] { return InputManager::CreateRemoteButton("Pad", "R2"); },
         [](const AxisConfiguration& a) {
             EXPECT_EQ(a.type, InputType::RemoteButton);
             EXPECT_EQ(a.RemoteButtonState(), AxisConfiguration::ButtonState::Released);
         }},
        {"analog button", [] { return InputManager::CreateAnalogButton("Pad", "AB", 3, 5); },
         [](const AxisConfiguration& a) {
             EXPECT_EQ(a.RawAxisName(), "joy_3_axis_5");
         }},
        {"empty axis", [] { return InputManager::CreateEmptyAxis("Pad", "E1"); },
         [](const AxisConfiguration& a) {
             // An empty axis is a button without a key, to be filled in later by whoever asked for
             // it.
             EXPECT_EQ(a.type, InputType::Button);
             EXPECT_EQ(a.positive, KeyCode::None);
         }},
    };
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto made = c.create();
        ASSERT_NE(made, nullptr);
        c.check(*made);
        const auto pad = InputManager::GetInputConfiguration("Pad");
        // The count is raised before it is compared, so the first row expects one axis. ASSERT_EQ
        // evaluates its arguments once, which makes the increment here work.
        ASSERT_EQ(pad->axes.size(), ++count);
        EXPECT_EQ(pad->axes.back(), made) << "appended to the list";
        EXPECT_EQ(InputManager::GetAxisConfiguration("Pad", made->name), made) << "and the map";
    }
    EXPECT_EQ(h.Log().Entries().size(), 0u);
    // Player Two has "Pad": the new remote axis is live from the next frame.
    InputManager::SetRemoteAxisValue("Pad", "R1", 0.5f);
    h.Frame();
    EXPECT_FLOAT_EQ(InputManager::GetAxis("R1", PlayerID::Two), 0.5f);
}

// Bad input gives null, one error and an unchanged "Keys". The rows test both sides of the ranges:
// mouse axes 3 and -1, joysticks 11 and -1, joystick axis 28. Joystick 20 with axis 30 is wrong
// twice, and the message expected is the one about the axis, so the axis is checked first.
TEST_F(EditingTest, CreateFailuresLogOneErrorAndChangeNothing) {
    struct Case {
        std::function<std::shared_ptr<AxisConfiguration>()> create;
        std::string error;
    };
    // Columns: operation -> its one error line.
    const Case cases[] = {
        {[] { return InputManager::CreateButton("Nowhere", "Fire", KeyCode::F); },
         "An input configuration named 'Nowhere' does not exist"},
        {[] { return InputManager::CreateButton("Keys", "Horizontal", KeyCode::F); },
         "The input configuration named Keys already contains an axis configuration named "
         "Horizontal"},
        {[] { return InputManager::CreateMouseAxis("Keys", "M", 3, 1.0f); },
         "Mouse axis is out of range. Cannot create new mouse axis."},
        {[] { return InputManager::CreateMouseAxis("Keys", "M", -1, 1.0f); },
         "Mouse axis is out of range. Cannot create new mouse axis."},
        {[] { return InputManager::CreateAnalogAxis("Keys", "A", 20, 30, 1.0f, 0.0f); },
         "Joystick axis is out of range. Cannot create new analog axis."},
        {[] { return InputManager::CreateAnalogAxis("Keys", "A", 11, 0, 1.0f, 0.0f); },
         "Joystick is out of range. Cannot create new analog axis."},
        {[] { return InputManager::CreateAnalogButton("Keys", "B", 0, 28); },
         "Joystick axis is out of range. Cannot create new analog button."},
        {[] { return InputManager::CreateAnalogButton("Keys", "B", -1, 0); },
         "Joystick is out of range. Cannot create new analog button."},
        {[] { return InputManager::CreateEmptyAxis("Keys", "Horizontal"); },
         "The input configuration named Keys already contains an axis configuration named "
         "Horizontal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Cleared for each row, because the comparison below takes the whole list of errors and
        // would also see those of earlier rows.
        h.Log().Clear();
        EXPECT_EQ(c.create(), nullptr);
        EXPECT_EQ(h.Log().Messages(LogLevel::Error), std::vector<std::string>{c.error});
        // The one axis is "Horizontal" from SetUp.
        EXPECT_EQ(InputManager::GetInputConfiguration("Keys")->axes.size(), 1u);
    }
}

TEST_F(EditingTest, DeletingAnAxisMakesLaterQueriesFail) {
    // Makes a second axis, so the count of one after the deletion shows that only "Fire" went.
    InputManager::CreateButton("Keys", "Fire", KeyCode::Mouse0);
    EXPECT_FALSE(InputManager::DeleteAxisConfiguration("Wrong", "Fire"));
    EXPECT_FALSE(InputManager::DeleteAxisConfiguration("Keys", "Nothing"));
    EXPECT_EQ(h.Log().Entries().size(), 0u) << "failed deletes say nothing";
    // Fetched before the deletion: this shared pointer keeps the record alive once the
    // configuration has let go of it.
    const auto held = InputManager::GetAxisConfiguration("Keys", "Fire");
    EXPECT_TRUE(InputManager::DeleteAxisConfiguration("Keys", "Fire"));
    EXPECT_EQ(InputManager::GetInputConfiguration("Keys")->axes.size(), 1u);
    // Unlike the failed deletions, reading a missing button does log an error, so the check for an
    // empty log has to stand above this call.
    EXPECT_FALSE(InputManager::GetButton("Fire"));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "An button named 'Fire' does not exist"));
    EXPECT_EQ(held->name, "Fire") << "a record someone holds stays usable";
}

TEST_F(EditingTest, SetConfigurationDirtyOnlyRaisesItsEvent) {
    std::vector<std::string> dirty;
    InputManager::Instance()->ConfigurationDirty.Add(
        [&](const std::string& name) { dirty.push_back(name); });
    InputManager::SetConfigurationDirty("Keys");
    // No configuration has this name, and the event is raised all the same: the name is passed on
    // without being looked up.
    InputManager::SetConfigurationDirty("Anything");
    EXPECT_EQ(dirty, (std::vector<std::string>{"Keys", "Anything"}));
    EXPECT_EQ(InputManager::Instance()->inputConfigurations().size(), 2u);
}

}  // namespace
}  // namespace Korvex::testing
