// The manager: creation, defaults, assignment, queries by name, the per-frame step and its
// place before every other component.
#include <gtest/gtest.h>

#include <cmath>

#include "InputTestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"

namespace Korvex::testing {
namespace {

using engine::LogLevel;

// Each TEST_F gets a new fixture object and so its own harness. The tests follow one pattern:
// build the manager, feed device events, run a frame, then query. Events have to come before the
// frame that is meant to see them.
class ManagerTest : public ::testing::Test {
protected:
    InputHarness h;
};

// A plain TEST rather than a ManagerTest, because each row builds a harness of its own and the
// fixture would keep a second one alive beside it.
TEST(ManagerDefaults, PickEachPlayersConfiguration) {
    struct Case {
        const char* what;
        std::array<const char*, 4> defaults;
        std::vector<std::string> slots;
    };
    // Columns: case, defaults of players One to Four -> configurations they get.
    const Case cases[] = {
        {"no defaults: player One takes the first", {"", "", "", ""}, {"A", "", "", ""}},
        {"named defaults", {"B", "C", "", "A"}, {"B", "C", "", "A"}},
        {"an unknown default leaves the slot empty", {"Z", "Z", "", ""}, {"A", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made inside the loop, so the previous row's manager and log are gone before this row
        // starts. Instance() is static, and a manager left over from an earlier row would affect
        // the result.
        InputHarness local;
        // The defaults go in through the setup callback, and the slots are checked with no frame
        // in between, so assignment has to be finished when MakeManager returns. In the last row
        // players One and Two both ask for "Z": One falls back to the first configuration, "A",
        // while Two gets none.
        local.MakeManager({Config("A"), Config("B"), Config("C")}, [&](InputManager& m) {
            m.playerOneDefault(c.defaults[0]);
            m.playerTwoDefault(c.defaults[1]);
            m.playerThreeDefault(c.defaults[2]);
            m.playerFourDefault(c.defaults[3]);
        });
        EXPECT_EQ(PlayerSlots(), c.slots);
        // An unknown default is passed over without a log line, unlike SetInputConfiguration,
        // which reports an unknown name as an error.
        EXPECT_EQ(local.Log().CountOf(LogLevel::Warning) + local.Log().CountOf(LogLevel::Error), 0);
    }
}

TEST_F(ManagerTest, DuplicateNamesWarnOnceAndTheFirstWinsEverywhere) {
    // Duplicates occur on two levels: "Fire" appears twice within this configuration, and the name
    // "Pad" is used again by the next one. Different keys on the two "Fire" buttons let the test
    // tell which of them answers.
    auto first = Config("Pad", {Button("Fire", KeyCode::Mouse0), Button("Fire", KeyCode::F)});
    auto second =
        Config("Pad", {Button("Jump", KeyCode::Space), Axis("Stick", InputType::AnalogAxis, 1)});
    h.MakeManager({first, second});
    // The whole list is compared, so a repeated warning fails the test, as does a change of order:
    // the configuration name is reported before the axis name.
    EXPECT_EQ(h.Log().Messages(LogLevel::Warning),
              (std::vector<std::string>{
                  "An input configuration named 'Pad' already exists in the lookup table",
                  "Input configuration 'Pad' already contains an axis named 'Fire'"}));
    EXPECT_EQ(InputManager::GetInputConfiguration("Pad"), first);
    EXPECT_EQ(InputManager::GetAxisConfiguration("Pad", "Fire"), first->axes[0]);
    // "Jump" exists only in the second "Pad". A null result shows that configurations of the same
    // name are not merged.
    EXPECT_EQ(InputManager::GetAxisConfiguration("Pad", "Jump"), nullptr);
    // The lookup cannot reach this axis, so the test goes through its own pointer. The raw name is
    // still filled in, with axis number 1 from the Axis call above.
    EXPECT_EQ(second->axes[1]->RawAxisName(), "joy_0_axis_1")
        << "the second is initialised all the same";
    // The name resolves to the first "Pad", which player One holds as the first configuration in
    // the list. The request is therefore refused, and player Two stays without one.
    InputManager::SetInputConfiguration("Pad", PlayerID::Two);
    EXPECT_EQ(InputManager::PlayerTwoConfiguration(), nullptr)
        << "player One has 'Pad', so the second can never be given to anyone";
    // Mouse0 belongs to the first "Fire" and F to the duplicate. With F left up, a pressed "Fire"
    // can come only from axes[0].
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Frame();
    EXPECT_TRUE(InputManager::GetButton("Fire"));
}

TEST_F(ManagerTest, ASecondManagerRemovesItselfAndTheFirstStays) {
    InputManager* first = h.MakeManager({Config("A", {Button("Fire", KeyCode::Mouse0)})});
    engine::GameObject* other = engine::GameObject::Create("Other");
    // The duplicate is detected while the component is being added: the error is checked on the
    // next line, before a frame has run.
    auto* second = other->AddComponent<InputManager>();
    EXPECT_EQ(h.Log().CountOf("You have multiple InputManager instances in the scene!"), 1);
    // The log entry carries the name of the object holding the surplus manager, so the user can
    // find the one to remove.
    EXPECT_EQ(h.Log().Entries().back().context, "Other");
    EXPECT_EQ(InputManager::Instance(), first);
    EXPECT_NE(second, first);
    h.Frame();
    // Removal waits for the end of the frame, so the pointer in `second` is not used after this
    // point.
    EXPECT_EQ(other->GetComponent<InputManager>(), nullptr) << "gone at the end of the frame";
    EXPECT_EQ(InputManager::Instance(), first);
    // A new press after the removal shows that the first manager is still stepped, and not merely
    // still registered as the instance.
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Frame();
    EXPECT_TRUE(InputManager::GetButtonDown("Fire"));
}

TEST_F(ManagerTest, AssigningAConfigurationChecksItsUseAndResetsIt) {
    // The axis moves at 5 per second while D is held, so a frame of 0.1 s brings it to 0.5. That
    // value, neither zero nor full, makes both a reset and an extra step visible later on.
    auto keyboard = Config("Keyboard", {Digital("Horizontal", KeyCode::D, KeyCode::A, 5, 0)});
    auto pad =
        Config("Pad", {Digital("Horizontal", KeyCode::RightArrow, KeyCode::LeftArrow, 5, 0)});
    h.MakeManager({keyboard, pad}, [](InputManager& m) { m.playerOneDefault("Keyboard"); });
    std::vector<PlayerID> changed;
    // Subscribed after MakeManager, so the assignment of the default is not in the list and
    // `changed` holds just what the calls below cause.
    InputManager::Instance()->ConfigurationChanged.Add([&](PlayerID p) { changed.push_back(p); });
    h.Device().KeyDown(KeyCode::D);
    h.Frame(0.1);
    ASSERT_NEAR(InputManager::GetAxis("Horizontal"), 0.5f, 1e-5f);

    // Two refusals: a configuration in use is not taken away from its player, and an unknown name
    // is an error. Neither changes a slot or raises the event.
    InputManager::SetInputConfiguration("Keyboard", PlayerID::Two);
    InputManager::SetInputConfiguration("Missing", PlayerID::Two);
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              (std::vector<std::string>{
                  "The input configuration named 'Keyboard' is already being used by player One",
                  "An input configuration named 'Missing' does not exist"}));
    InputManager::SetInputConfiguration("Keyboard", PlayerID::One);
    EXPECT_NEAR(InputManager::GetAxis("Horizontal"), 0.5f, 1e-5f) << "its own: no reset";
    EXPECT_TRUE(changed.empty()) << "and no event";
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Keyboard", "", "", ""}));

    InputManager::SetInputConfiguration("Pad", PlayerID::Two);
    EXPECT_EQ(changed, std::vector<PlayerID>{PlayerID::Two});
    // Neither call changes anything: the first names what player One already has, the second what
    // player Two has. `changed` is compared again further down and still shows no event from them.
    InputManager::SetInputConfiguration("Keyboard", PlayerID::One);
    InputManager::SetInputConfiguration("Pad", PlayerID::One);
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Keyboard", "Pad", "", ""}));

    // A configuration nobody uses stands still, and taking it up again resets it.
    auto spare = InputManager::CreateInputConfiguration("Spare");
    // Taking "Spare" releases "Keyboard", which then belongs to nobody. This is the second
    // successful change, so the event list becomes Two, One.
    InputManager::SetInputConfiguration("Spare", PlayerID::One);
    EXPECT_EQ(changed, (std::vector<PlayerID>{PlayerID::Two, PlayerID::One}));
    EXPECT_EQ(InputManager::CurrentConfiguration(), spare);
    // D is still held, so a step in this frame would carry the keyboard axis past 0.5.
    h.Frame(0.1);
    EXPECT_NEAR(keyboard->axes[0]->Value(), 0.5f, 1e-5f) << "not stepped while unassigned";
    InputManager::SetInputConfiguration("Keyboard", PlayerID::One);
    // Read before another frame runs, so the zero comes from the assignment itself and not from a
    // step.
    EXPECT_FLOAT_EQ(keyboard->axes[0]->Value(), 0.0f);
}

TEST_F(ManagerTest, QueriesForMissingNamesLogEveryCallAndReturnNeutralValues) {
    h.MakeManager({Config("A", {Button("Jump", KeyCode::Space)})});
    h.Device().KeyDown(KeyCode::Space);
    h.Frame();
    struct Case {
        // Button queries are turned into 1 or 0 so that one table can hold them together with the
        // axis queries.
        std::function<float()> query;
        std::string message;
    };
    // Columns: query -> its error line. Player Two has no configuration at all.
    const Case cases[] = {
        {[] { return InputManager::GetButton("Fire") ? 1.0f : 0.0f; },
         "An button named 'Fire' does not exist in the active input configuration for player One"},
        {[] { return InputManager::GetButtonDown("Fire", PlayerID::One) ? 1.0f : 0.0f; },
         "An button named 'Fire' does not exist in the active input configuration for player One"},
        {[] { return InputManager::GetButtonUp("Jump", PlayerID::Two) ? 1.0f : 0.0f; },
         "An button named 'Jump' does not exist in the active input configuration for player Two"},
        {[] { return InputManager::GetAxis("Horizontal"); },
         "An axis named 'Horizontal' does not exist in the active input configuration for player "
         "One"},
        {[] { return InputManager::GetAxisRaw("Horizontal", PlayerID::Four); },
         "An axis named 'Horizontal' does not exist in the active input configuration for player "
         "Four"},
        {[] { return InputManager::GetButton("Jump", static_cast<PlayerID>(9)) ? 1.0f : 0.0f; },
         "An button named 'Jump' does not exist in the active input configuration for player "
         "Unknown"},
    };
    // "Jump" exists for player One and its key is down, yet the rows for player Two and for the
    // value 9 still expect 0. A query must not fall back to another player's configuration. The
    // value 9 matches no player and is reported as "Unknown".
    for (const Case& c : cases) {
        h.Log().Clear();
        EXPECT_EQ(c.query(), 0.0f) << c.message;
        // The same query a second time: the log must then hold two equal lines, which rules out
        // reporting a missing name just once.
        EXPECT_EQ(c.query(), 0.0f);
        EXPECT_EQ(h.Log().Messages(LogLevel::Error),
                  (std::vector<std::string>{c.message, c.message}))
            << "once per call";
    }
    h.Log().Clear();
    // Space has been down since the start, so this is the counter-check: a name that exists gives
    // the real state and logs nothing.
    EXPECT_TRUE(InputManager::GetButton("Jump"));
    EXPECT_EQ(h.Log().Entries().size(), 0u);
}

TEST_F(ManagerTest, QueriesFindAxesByTheNameTheConfigurationHasNow) {
    // Both configurations have a "Fire", on different devices, so the device that makes the query
    // true tells whose axes were read.
    auto keys = Config("Keys", {Button("Fire", KeyCode::Mouse0)});
    h.MakeManager({keys, Config("Pad", {Button("Fire", KeyCode::Joystick1Button0)})},
                  [](InputManager& m) { m.playerTwoDefault("Pad"); });
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Frame();
    ASSERT_TRUE(InputManager::GetButton("Fire"));
    // A query takes the current name of the player's configuration and looks that up in the
    // tables. "Renamed" is not in them, so the button is not found although Mouse0 is still held.
    keys->name = "Renamed";  // the lookup tables still hold it under "Keys"
    EXPECT_FALSE(InputManager::GetButton("Fire"));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "An button named 'Fire' does not exist"));
    keys->name = "Pad";  // now its queries read Pad's axes
    // False for a different reason than before: the lookup now succeeds, but it finds Pad's
    // "Fire", whose joystick button is still up.
    EXPECT_FALSE(InputManager::GetButton("Fire"));
    h.Device().JoystickConnected("Pad");
    h.Device().JoystickButton(0, 0, true);
    h.Frame();
    EXPECT_TRUE(InputManager::GetButton("Fire"));
    keys->name = "Keys";
    // Takes the configuration away from player Two as well, so the query for Two below finds
    // nothing.
    InputManager::DeleteInputConfiguration("Pad");
    EXPECT_TRUE(InputManager::GetButton("Fire")) << "player One's own axes again";
    EXPECT_FALSE(InputManager::GetButton("Fire", PlayerID::Two));
}

TEST_F(ManagerTest, RemoteUpdateFollowsEachPlayersStepAndPushedValuesReadTheSameFrame) {
    auto touch = Config("Touch", {Axis("Horizontal", InputType::RemoteAxis),
                                  Axis("Fire", InputType::RemoteButton)});
    h.MakeManager({touch, Config("Two"), Config("Four")}, [](InputManager& m) {
        m.playerTwoDefault("Two");
        m.playerFourDefault("Four");
    });
    std::vector<PlayerID> order;
    InputManager::Instance()->RemoteUpdate.Add([&](PlayerID p) {
        order.push_back(p);
        // Pushed during player One's turn alone. The handler runs for players Two and Four too,
        // and would otherwise push the same values again.
        if (p == PlayerID::One) {
            // One call names no configuration and reaches player One's, the other names "Touch"
            // outright. Both end up in the same object here.
            InputManager::SetRemoteAxisValue("Horizontal", 0.25f);
            InputManager::SetRemoteButtonValue("Touch", "Fire", true, true);
        }
    });
    h.Frame();
    EXPECT_EQ(order, (std::vector<PlayerID>{PlayerID::One, PlayerID::Two, PlayerID::Four}))
        << "player Three has no configuration and gets none";
    EXPECT_FLOAT_EQ(InputManager::GetAxis("Horizontal"), 0.25f);
    // The second flag of the push marks the state as just changed, which is what makes the press
    // count as a button down and not just as held.
    EXPECT_TRUE(InputManager::GetButtonDown("Fire"));

    h.Log().Clear();
    InputManager::SetRemoteAxisValue("Touch", "Missing", 1.0f);
    // An unknown configuration gets no message of its own: the error says that the button is
    // missing from the configuration of that name.
    InputManager::SetRemoteButtonValue("Nowhere", "Fire", true, false);
    InputManager::SetInputConfiguration("Two", PlayerID::One);  // taken by player Two
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              (std::vector<std::string>{
                  "An axis named 'Missing' does not exist in the input configuration named "
                  "'Touch'",
                  "A remote button named 'Fire' does not exist in the input configuration named "
                  "'Nowhere'",
                  "The input configuration named 'Two' is already being used by player Two"}));
}

// Reads the horizontal axis during its own frame step.
class AxisProbe final : public engine::Component {
public:
    // Adds one reading per Update, so the length of `seen` is also the number of frames the probe
    // has lived through.
    void Update() override { seen.push_back(InputManager::GetAxis("Horizontal")); }
    std::vector<float> seen;
};

TEST_F(ManagerTest, TheManagerStepsBeforeEveryOtherComponent) {
    engine::TypeRegistry::Get().Component<AxisProbe>("AxisProbe");
    // Created first, so only the execution order can put the manager ahead of it.
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<AxisProbe>();
    h.MakeManager({Config("A", {Digital("Horizontal", KeyCode::D, KeyCode::A, 5, 5)})});
    h.Device().KeyDown(KeyCode::D);
    // 5 per second over 0.1 s gives 0.5. Had the probe run ahead of the manager, it would have
    // recorded 0.
    h.Frame(0.1);
    ASSERT_EQ(probe->seen.size(), 1u);
    EXPECT_NEAR(probe->seen[0], 0.5f, 1e-5f) << "the axis was stepped before the probe read it";
}

TEST_F(ManagerTest, AnyInputLooksAtPlayersAndConfigurations) {
    // Player One takes "One" as the first in the list and player Two gets "Two" by default, which
    // leaves "Spare" without a player.
    h.MakeManager({Config("One", {Button("Fire", KeyCode::Mouse0)}),
                   Config("Two", {Button("Fire", KeyCode::Joystick2Button0)}),
                   Config("Spare", {Button("Fire", KeyCode::F)})},
                  [](InputManager& m) { m.playerTwoDefault("Two"); });
    h.Device().JoystickConnected("A");
    h.Device().JoystickConnected("B");
    h.Frame();
    EXPECT_FALSE(InputManager::AnyInput());
    // The device counts joysticks from 0 and the key codes from 1, so joystick 1, button 0 is
    // Joystick2Button0, the "Fire" of player Two.
    h.Device().JoystickButton(1, 0, true);
    // F is bound only in "Spare". The query by name has to see it, while player One must stay
    // without input.
    h.Device().KeyDown(KeyCode::F);
    h.Frame();
    // Columns: query -> any input.
    const std::pair<const char*, bool> cases[] = {
        {"any player", InputManager::AnyInput()},
        {"player One", InputManager::AnyInput(PlayerID::One)},
        {"player Two", InputManager::AnyInput(PlayerID::Two)},
        {"player Three (no configuration)", InputManager::AnyInput(PlayerID::Three)},
        {"'Spare' by name", InputManager::AnyInput("Spare")},
        {"an unknown name", InputManager::AnyInput("Nothing")},
    };
    // Matched to `cases` by position, and the loop below takes its bound from `cases`. A new row
    // needs an entry in both arrays at the same place.
    const bool expected[] = {true, false, true, false, true, false};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].second, expected[i]) << cases[i].first;
    }
}

TEST_F(ManagerTest, WithoutConfigurationsEveryQueryFailsAndNoScanRuns) {
    h.MakeManager({});
    int calls = 0;
    InputManager::StartKeyboardButtonScan(
        [&](InputKey key, const ScanUserData&) {
            EXPECT_EQ(key, KeyCode::None);
            ++calls;
            return true;
        },
        10.0f);
    h.Frame();
    // The scan is accepted at the start and ended by the first frame, long before its 10 s
    // time-out. Its callback still gets the one final call, with KeyCode::None.
    EXPECT_EQ(calls, 1) << "stopped at once: player One has no configuration";
    EXPECT_FALSE(InputManager::IsScanning());
    EXPECT_FALSE(InputManager::GetButton("Fire"));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "An button named 'Fire' does not exist"));
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(ManagerTest, WithoutAManagerStaticCallsAreNeutralAndSayWhy) {
    // No MakeManager in this test, so the static interface has nothing to forward to.
    EXPECT_EQ(InputManager::Instance(), nullptr);
    EXPECT_FALSE(InputManager::GetButton("Fire"));
    EXPECT_FLOAT_EQ(InputManager::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(InputManager::CreateInputConfiguration("X"), nullptr);
    EXPECT_FALSE(InputManager::DeleteAxisConfiguration("X", "Y"));
    InputManager::SetInputConfiguration("X");
    InputManager::StartKeyScan([](InputKey, const ScanUserData&) { return true; }, 1.0f);
    EXPECT_TRUE(InputManager::Save().has_value());
    // One line per call, in call order, and none from Instance(). For DeleteAxisConfiguration the
    // quoted name is the axis, 'Y', and not the configuration.
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              (std::vector<std::string>{
                  "GetButton('Fire'): there is no InputManager in the scene",
                  "GetAxis('Horizontal'): there is no InputManager in the scene",
                  "CreateInputConfiguration('X'): there is no InputManager in the scene",
                  "DeleteAxisConfiguration('Y'): there is no InputManager in the scene",
                  "SetInputConfiguration('X'): there is no InputManager in the scene",
                  "StartKeyScan: there is no InputManager in the scene",
                  "Save: there is no InputManager in the scene"}));
    EXPECT_FALSE(InputManager::IsScanning()) << "state reads are quiet";
    EXPECT_EQ(InputManager::CurrentConfiguration(), nullptr);
}

TEST_F(ManagerTest, PassThroughQueriesAnswerFromTheDevice) {
    // This test makes no manager either: the queries below are answered from the device state
    // alone.
    h.Device().KeyDown(KeyCode::Q);
    h.Device().MouseMovedTo({12, 34});
    // Finger id 3 is the first touch of the frame, so it is read at index 0. The id and the index
    // are separate numbers.
    h.Device().TouchBegan(3, {5, 6});
    h.Device().AccelerationMeasured({0, 1, 0}, 0.01f);
    // Two readings within one frame: both are kept as events, in order of arrival, while
    // acceleration() gives the last of them.
    h.Device().AccelerationMeasured({0, 0, -1}, 0.01f);
    h.Device().TextTyped("ab");
    h.Frame();
    EXPECT_TRUE(InputManager::GetKeyDown(KeyCode::Q));
    EXPECT_TRUE(InputManager::anyKeyDown());
    EXPECT_EQ(InputManager::mousePosition(), engine::Vector2(12, 34));
    // An ASSERT, because GetTouch(0) below needs a touch to exist.
    ASSERT_EQ(InputManager::touchCount(), 1);
    EXPECT_EQ(InputManager::GetTouch(0).fingerId, 3);
    EXPECT_EQ(InputManager::accelerationEventCount(), 2);
    EXPECT_EQ(InputManager::GetAccelerationEvent(0).acceleration, engine::Vector3(0, 1, 0));
    EXPECT_EQ(InputManager::acceleration(), engine::Vector3(0, 0, -1)) << "the latest reading";
    EXPECT_EQ(InputManager::inputString(), "ab");
    EXPECT_FALSE(InputManager::gyro().enabled) << "a desktop has no gyroscope";
    InputManager::compositionCursorPos({7, 8});
    EXPECT_EQ(InputManager::compositionCursorPos(), engine::Vector2(7, 8));
    InputManager::imeCompositionMode(engine::ImeCompositionMode::On);
    EXPECT_EQ(InputManager::imeCompositionMode(), engine::ImeCompositionMode::On);
    h.Frame();
    EXPECT_EQ(InputManager::accelerationEventCount(), 0) << "readings belong to one frame";
}

// Counts, in its physics steps, presses of the "Use" (a key) and "Touch" (remote) buttons.
class StepButtonCounter final : public engine::Component {
public:
    int keyPresses = 0;
    int remotePresses = 0;
    int remoteReleases = 0;
    // Physics steps do not line up with frames: one frame may contain none, another several. Each
    // step adds what it sees, so a press shown to two steps would count twice and one shown to
    // none would be missed.
    void FixedUpdate() override {
        keyPresses += InputManager::GetButtonDown("Use") ? 1 : 0;
        remotePresses += InputManager::GetButtonDown("Touch") ? 1 : 0;
        remoteReleases += InputManager::GetButtonUp("Touch") ? 1 : 0;
    }
};

// A press of a named button read in the physics step reaches it exactly once at any frame rate,
// a key's as an on-screen control's (remote) button's.
TEST(ManagerSteps, APressReachesThePhysicsStepExactlyOnceAtAnyFrameRate) {
    for (const double fps : {30.0, 60.0, 120.0}) {
        SCOPED_TRACE(fps);
        engine::testing::HarnessOptions o;
        o.frameSeconds = 1.0 / fps;
        InputHarness h(std::move(o));
        engine::TypeRegistry::Get().Component<StepButtonCounter>("StepButtonCounter");
        auto touch = Axis("Touch", InputType::RemoteButton);
        h.MakeManager({Config("Main", {Button("Use", KeyCode::F), touch})});
        auto* counter = engine::GameObject::Create("Counter")->AddComponent<StepButtonCounter>();
        h.Frame();
        // Enough whole frames to cover 25 ms: 0.75 rounds up to 1 at 30 fps, 1.5 to 2 at 60 fps,
        // and 120 fps needs exactly 3.
        const int wait = static_cast<int>(std::ceil(0.025 * fps));
        for (int press = 0; press < 12; ++press) {
            // Key and remote button are both down for a single frame, which is the hard case: at a
            // high frame rate that frame may have no physics step of its own.
            h.Device().KeyDown(KeyCode::F);
            InputManager::SetRemoteButtonValue("Touch", true, true);
            h.Frame();
            h.Device().KeyUp(KeyCode::F);
            InputManager::SetRemoteButtonValue("Touch", false, true);
            h.RunFrames(wait);
        }
        // Lets the last release reach a physics step before the counters are read.
        h.RunFrames(10);
        // Exact counts catch both kinds of error: fewer than 12 means a lost press, more means one
        // that was seen again by a later step.
        EXPECT_EQ(counter->keyPresses, 12);
        EXPECT_EQ(counter->remotePresses, 12);
        EXPECT_EQ(counter->remoteReleases, 12);
    }
}

}  // namespace
}  // namespace Korvex::testing
