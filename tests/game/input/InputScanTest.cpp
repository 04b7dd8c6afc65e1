// Scanning for rebinding: what each scan kind finds, how scans end, and the callback's say.

// Index of this file:
//   [SECTION] fixture
//   [SECTION] what a scan finds
//   [SECTION] how scans end and call back

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"

namespace Korvex::testing {
namespace {

using engine::LogLevel;

// =================================================================================================
// [SECTION] fixture

class ScanTest : public ::testing::Test {
protected:
    // Player One gets "Keys" as the first configuration. Scans depend on that, since a scan ends
    // at once when player One has none, and its "Cancel" button serves the tests of the cancel
    // button.
    void SetUp() override {
        h.MakeManager({Config("Keys", {Button("Cancel", KeyCode::Escape)})});
        // Connects joysticks 0 to 2, the numbers the tests below use when they send joystick
        // events.
        for (int j = 0; j < 3; ++j) {
            h.Device().JoystickConnected("Pad " + std::to_string(j));
        }
        h.Frame();
    }

    // Keeps what the callback was offered; `answer` decides.
    ScanHandler Recorder() {
        // The handler keeps `this` and looks up `answer` on each call, so it must not outlive the
        // fixture's members.
        return [this](const ScanResult& r) {
            // Stored before `answer` decides, so the list also holds the closing nothing-found
            // call and would hold a rejected find.
            offered.push_back(r);
            return answer(r);
        };
    }
    // Numbers that were not filled in are -1, because 0 is a real joystick and a real axis. The
    // axis value has no such marker and stays 0.
    static bool IsNothing(const ScanResult& r) {
        return r.scanFlags == ScanFlags::None && r.key == KeyCode::None && r.joystick == -1 &&
               r.joystickAxis == -1 && r.joystickAxisValue == 0.0f && r.mouseAxis == -1;
    }

    std::vector<ScanResult> offered;
    // True accepts the find and ends the scan; false would let the search go on.
    std::function<bool(const ScanResult&)> answer = [](const ScanResult&) {
        return true;
    };
    // Declared last so it goes first: destroying the manager ends a running scan through its
    // callback, which still writes to `offered` and asks `answer`.
    InputHarness h;
};

// =================================================================================================
// [SECTION] what a scan finds

TEST_F(ScanTest, EachKindFindsItsInputAndFillsOnlyItsFields) {
    struct Case {
        const char* what;
        ScanFlags flags;
        // Left empty, the scan accepts input from whichever joystick sends it.
        std::optional<int> joystick;
        std::function<void(engine::DeviceInput&)> act;
        ScanFlags found;
        KeyCode key;
        // The numbering depends on the restriction. Button 3 on device joystick 1 is reported as
        // JoystickButton3 with joystick 2 when unrestricted, and as Joystick2Button3 with joystick
        // 1 when restricted to that joystick.
        int resultJoystick;
        int joystickAxis;
        float axisValue;
        int mouseAxis;
    };
    // Columns: case, accepted kinds, restriction, what the player does -> the result's kind,
    // key, joystick, joystick axis, axis value, mouse axis.
    const Case cases[] = {
        {"a keyboard key",
         ScanFlags::Key,
         {},
         [](auto& d) { d.KeyDown(KeyCode::K); },
         ScanFlags::Key,
         KeyCode::K,
         -1,
         -1,
         0.0f,
         -1},
        {"a mouse button is a key",
         ScanFlags::Key,
         {},
         [](auto& d) { d.KeyDown(KeyCode::Mouse2); },
         ScanFlags::Key,
         KeyCode::Mouse2,
         -1,
         -1,
         0.0f,
         -1},
        {"an unrestricted joystick button gives the generic code and joysticks from 1",
         ScanFlags::Key | ScanFlags::JoystickButton,
         {},
         [](auto& d) { d.JoystickButton(1, 3, true); },
         ScanFlags::JoystickButton,
         KeyCode::JoystickButton3,
         2,
         -1,
         0.0f,
         -1},
        {"a restricted joystick button gives its own code and joysticks from 0",
         ScanFlags::JoystickButton, 1, [](auto& d) { d.JoystickButton(1, 3, true); },
         ScanFlags::JoystickButton, KeyCode::Joystick2Button3, 1, -1, 0.0f, -1},
        {"a joystick axis at full deflection, with its sign",
         ScanFlags::JoystickAxis,
         {},
         [](auto& d) { d.JoystickAxis(2, 5, -1.0f); },
         ScanFlags::JoystickAxis,
         KeyCode::None,
         2,
         5,
         -1.0f,
         -1},
        {"any mouse movement, however small",
         ScanFlags::MouseAxis,
         {},
         [](auto& d) {
             // Vertical movement is mouse axis 1. The tiny amount shows that there is no dead zone
             // of the kind joystick axes have.
             d.MouseMovedBy({0.0f, 0.01f});
         },
         ScanFlags::MouseAxis,
         KeyCode::None,
         -1,
         -1,
         0.0f,
         1},
        {"the wheel is mouse axis 2",
         ScanFlags::MouseAxis | ScanFlags::Key,
         {},
         [](auto& d) {
             d.MouseWheel({0.0f, 1.0f});
         },
         ScanFlags::MouseAxis,
         KeyCode::None,
         -1,
         -1,
         0.0f,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Manager and recorder are shared by the rows, so finds of the previous row have to go
        // before the count below means anything.
        offered.clear();
        ScanSettings settings;
        settings.scanFlags = c.flags;
        settings.joystick = c.joystick;
        settings.timeout = 5.0f;
        // Wrapped as std::string on purpose: std::any keeps the exact type, and a bare literal
        // would be stored as const char* and make the any_cast below throw.
        settings.userData = std::string("menu row 4");
        InputManager::StartScan(settings, Recorder());
        EXPECT_TRUE(InputManager::IsScanning());
        // The input comes after the scan has started and is seen in the next frame. The 5 s
        // time-out is far away, so the single call must be the find.
        c.act(h.Device());
        h.Frame();
        // An ASSERT, since the following lines read the first element.
        ASSERT_EQ(offered.size(), 1u);
        const ScanResult& r = offered[0];
        EXPECT_EQ(r.scanFlags, c.found);
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.joystick, c.resultJoystick);
        EXPECT_EQ(r.joystickAxis, c.joystickAxis);
        EXPECT_FLOAT_EQ(r.joystickAxisValue, c.axisValue);
        EXPECT_EQ(r.mouseAxis, c.mouseAxis);
        EXPECT_EQ(std::any_cast<std::string>(r.userData), "menu row 4");
        EXPECT_FALSE(InputManager::IsScanning()) << "accepted: the scan is over";
        // Let go of everything before the next case.
        h.Device().KeyUp(KeyCode::K);
        h.Device().KeyUp(KeyCode::Mouse2);
        h.Device().JoystickButton(1, 3, false);
        h.Device().JoystickAxis(2, 5, 0.0f);
        // Lets the releases take effect before the next row starts its scan, so that a held input
        // is not mistaken for that row's find.
        h.Frame();
    }
}

TEST_F(ScanTest, NearMissesAreNotFound) {
    // Columns: what the player does, accepted kinds, restriction.
    struct Case {
        const char* what;
        ScanFlags flags;
        std::optional<int> joystick;
        std::function<void(engine::DeviceInput&)> act;
    };
    const Case cases[] = {
        {"an axis resting at 0.99",
         ScanFlags::JoystickAxis,
         {},
         [](auto& d) {
             // Just below the full deflection of 1.0 that the scan asks for.
             d.JoystickAxis(0, 1, 0.99f);
         }},
        {"a joystick button for a key-only scan",
         ScanFlags::Key,
         {},
         [](auto& d) {
             d.JoystickButton(0, 1, true);
         }},
        {"a button of another joystick", ScanFlags::JoystickButton, 2,
         [](auto& d) {
             d.JoystickButton(0, 1, true);
         }},
        {"an axis of another joystick", ScanFlags::JoystickAxis, 1,
         [](auto& d) {
             d.JoystickAxis(0, 1, 1.0f);
         }},
        {"joysticks 8 to 10 have no button codes", ScanFlags::JoystickButton, 9,
         [](auto& d) {
             // The event comes from joystick 2 while the scan is restricted to 9. The number 9 is
             // accepted as a restriction, but no button can match it.
             d.JoystickButton(2, 1, true);
         }},
        {"a key for a mouse scan",
         ScanFlags::MouseAxis,
         {},
         [](auto& d) {
             d.KeyDown(KeyCode::M);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        offered.clear();
        // Braces fill the settings in order: kinds, joystick, time-out, cancel button, user data.
        InputManager::StartScan({c.flags, c.joystick, 0.05f, "", {}}, Recorder());
        c.act(h.Device());
        // 0.02 s is still within the time-out of 0.05 s, so a call at this point could only be a
        // false find.
        h.Frame(0.02);
        EXPECT_TRUE(offered.empty());
        // Brings the total to 0.06 s, past the time-out. The input is still held, yet the result
        // must be empty.
        h.Frame(0.04);
        ASSERT_EQ(offered.size(), 1u) << "only the time-out ends it";
        EXPECT_TRUE(IsNothing(offered[0]));
        // Releases what the rows may have pressed, whichever row this was. Releasing something
        // that is not down does no harm to the next row.
        h.Device().JoystickAxis(0, 1, 0.0f);
        h.Device().JoystickButton(0, 1, false);
        h.Device().JoystickButton(2, 1, false);
        h.Device().KeyUp(KeyCode::M);
        h.Frame();
    }
}

// =================================================================================================
// [SECTION] how scans end and call back

TEST_F(ScanTest, ATimeoutOfZeroEndsOnTheFirstFrameWithNothing) {
    std::vector<InputKey> keys;
    // The user data is a list here, hence at(0). The number 7 is stored as an int and has to be
    // read back as one.
    InputManager::StartKeyScan(
        [&](InputKey key, const ScanUserData& data) {
            keys.push_back(key);
            EXPECT_EQ(std::any_cast<int>(data.at(0)), 7) << "the user data comes back";
            return true;
        },
        0.0f, "", {7});
    // K is down in the very frame that ends the scan, but None is reported: the time-out is
    // decided before the search for input.
    h.Device().KeyDown(KeyCode::K);
    h.Frame();
    EXPECT_EQ(keys, std::vector<InputKey>{KeyCode::None});
    EXPECT_FALSE(InputManager::IsScanning());
}

TEST_F(ScanTest, ARejectedFindLetsTheSearchGoOnInTheSameFrameAndLater) {
    std::vector<InputKey> keys;
    InputManager::StartKeyboardButtonScan(
        [&](InputKey key, const ScanUserData&) {
            keys.push_back(key);
            // Rejects Escape and accepts any other key. The closing call with None would be
            // accepted too, but the 5 s are never used up here.
            return key != KeyCode::Escape;
        },
        5.0f);
    h.Device().KeyDown(KeyCode::Escape);
    h.Frame();
    EXPECT_EQ(keys, std::vector<InputKey>{KeyCode::Escape});
    EXPECT_TRUE(InputManager::IsScanning());
    // Releasing Escape and running a frame makes the next KeyDown a new press.
    h.Device().KeyUp(KeyCode::Escape);
    h.Frame();
    h.Device().KeyDown(KeyCode::Escape);
    h.Device().KeyDown(KeyCode::T);  // Escape (27) comes before T (116)
    h.Frame();
    // Both keys went down in one frame. Escape is offered first and rejected, and the search
    // continues to T without waiting for another frame.
    EXPECT_EQ(keys, (std::vector<InputKey>{KeyCode::Escape, KeyCode::Escape, KeyCode::T}));
    EXPECT_FALSE(InputManager::IsScanning());
}

TEST_F(ScanTest, AxisScansHandTheAxisNumberToTheirCallback) {
    std::vector<int> axes;
    const auto record = [&](int axis, const ScanUserData&) {
        axes.push_back(axis);
        return true;
    };
    InputManager::StartJoystickAxisScan(record, 2, 5.0f);
    h.Device().JoystickAxis(2, 7, 1.0f);
    h.Frame();
    // The joystick scan has already ended with its find, so starting this one does not add a -1
    // for it.
    InputManager::StartMouseAxisScan(record, 5.0f);
    // Movement to the left: the sign does not matter to a mouse scan, which reports just the axis
    // number, 0 for horizontal.
    h.Device().MouseMovedBy({-3.0f, 0.0f});
    h.Frame();
    // A time-out of 0 ends this scan in the next frame with no movement sent, which gives the -1
    // at the end of the list.
    InputManager::StartMouseAxisScan(record, 0.0f);
    h.Frame();
    EXPECT_EQ(axes, (std::vector<int>{7, 0, -1})) << "-1 when nothing was found";
    std::vector<InputKey> keys;
    InputManager::StartJoystickButtonScan(
        [&](InputKey key, const ScanUserData&) {
            keys.push_back(key);
            return true;
        },
        0, 5.0f);
    // Scanning joystick 0 gives a Joystick1 code, since the codes count from 1, and the restricted
    // scan returns the code of that joystick.
    h.Device().JoystickButton(0, 19, true);
    h.Frame();
    EXPECT_EQ(keys, std::vector<InputKey>{KeyCode::Joystick1Button19});
}

TEST_F(ScanTest, TheCancelButtonTimeOutAndRestartsEndScansWithNothing) {
    // The cancel button of player One ends the scan that frame.
    InputManager::StartScan({ScanFlags::Key, {}, 5.0f, "Cancel", {}}, Recorder());
    // Escape is both the binding of "Cancel" and a key this scan would accept. The cancel button
    // is looked at first, so the result is empty.
    h.Device().KeyDown(KeyCode::Escape);
    h.Frame();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(IsNothing(offered[0])) << "cancelled, so Escape is not offered as a find";
    h.Device().KeyUp(KeyCode::Escape);

    // A cancel button that player One lacks never cancels, logs every frame, and the time-out
    // still ends the scan.
    offered.clear();
    h.Log().Clear();
    InputManager::StartScan({ScanFlags::Key, {}, 0.1f, "Back", {}}, Recorder());
    // Two frames of 0.04 s make 0.08 s, short of the 0.1 s time-out. Each asks for the missing
    // button once, hence two log lines. The third frame reaches 0.12 s and ends the scan.
    h.Frame(0.04);
    h.Frame(0.04);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(h.Log().CountOf("An button named 'Back' does not exist in the active input "
                              "configuration for player One"),
              2);
    h.Frame(0.04);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(IsNothing(offered[0]));

    // Starting another scan stops the running one first; CancelScan stops the new one.
    std::vector<std::string> calls;
    InputManager::StartKeyScan(
        [&](InputKey key, const ScanUserData&) {
            calls.push_back(key == KeyCode::None ? "key scan: nothing" : "key scan: a key");
            return true;
        },
        5.0f);
    // Called while the key scan is running: that scan gets its nothing-found call before this
    // function returns, as the check below shows without a frame in between.
    InputManager::StartMouseAxisScan(
        [&](int axis, const ScanUserData&) {
            calls.push_back(axis == -1 ? "mouse scan: nothing" : "mouse scan: an axis");
            return true;
        },
        5.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"key scan: nothing"});
    InputManager::CancelScan();
    InputManager::CancelScan();
    EXPECT_EQ(calls, (std::vector<std::string>{"key scan: nothing", "mouse scan: nothing"}))
        << "a second cancel has nothing to stop";
}

TEST_F(ScanTest, AnOutOfRangeJoystickStartsNothingAndLeavesTheRunningScan) {
    // The scan that has to survive the three refused starts below.
    InputManager::StartScan({ScanFlags::Key, {}, 5.0f, "", {}}, Recorder());
    // The refused numbers lie on both sides of the range: 11 and 12 are too high, -1 is too low.
    InputManager::StartJoystickAxisScan([](int, const ScanUserData&) { return true; }, 11, 1.0f);
    InputManager::StartJoystickButtonScan([](InputKey, const ScanUserData&) { return true; }, -1,
                                          1.0f);
    InputManager::StartScan({ScanFlags::JoystickAxis, 12, 1.0f, "", {}},
                            [](const ScanResult&) { return true; });
    // Each way of starting a scan words its error differently, so the list also shows which call
    // was refused.
    EXPECT_EQ(
        h.Log().Messages(LogLevel::Error),
        (std::vector<std::string>{"Joystick is out of range. Cannot start joystick axis scan.",
                                  "Joystick is out of range. Cannot start joystick button "
                                  "scan.",
                                  "Joystick is out of range. Cannot start scan."}));
    EXPECT_TRUE(offered.empty()) << "the running scan was not stopped";
    // Being silent is not enough: the old scan must still be able to find a key.
    h.Device().KeyDown(KeyCode::Z);
    h.Frame();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].key, KeyCode::Z);
}

TEST_F(ScanTest, TheTimeOutRunsOnTheGameClockUnlessTimeScaleIsIgnored) {
    // At time scale 0 the game clock stands still, so the 0.5 s do not pass however many frames
    // are run.
    engine::Time::SetTimeScale(0.0f);
    InputManager::StartScan({ScanFlags::Key, {}, 0.5f, "", {}}, Recorder());
    h.RunFrames(120);
    EXPECT_TRUE(offered.empty()) << "paused game, so the scan never times out";
    InputManager::Instance()->ignoreTimescale(true);
    // Replacing the paused scan gives it its nothing-found call, which is the first entry in
    // `offered`.
    InputManager::StartScan({ScanFlags::Key, {}, 0.5f, "", {}}, Recorder());
    ASSERT_EQ(offered.size(), 1u) << "the old scan was stopped";
    // At 60 frames a second, 29 frames are 0.483 s and 31 are 0.517 s. The test steps over frame
    // 30, which falls right on the limit, so rounding cannot decide the outcome.
    h.RunFrames(29);
    EXPECT_EQ(offered.size(), 1u);
    h.RunFrames(2);
    EXPECT_EQ(offered.size(), 2u) << "half a second of real time";
}

TEST_F(ScanTest, AScanStartedFromACallbackSurvivesTheScanThatCalledIt) {
    std::vector<std::string> calls;
    // The first scan starts the second as it accepts its find.
    InputManager::StartScan({ScanFlags::Key, {}, 5.0f, "", {}}, [&](const ScanResult& r) {
        calls.push_back(r.scanFlags == ScanFlags::None ? "first: nothing" : "first: a find");
        // The first scan is still running while its callback accepts the find, so starting the
        // second stops it and calls this same callback again, with nothing. Without the condition,
        // that call would start yet another scan.
        if (r.scanFlags != ScanFlags::None) {
            InputManager::StartScan(
                {ScanFlags::MouseAxis, {}, 5.0f, "", {}}, [&](const ScanResult& s) {
                    calls.push_back(s.scanFlags == ScanFlags::None ? "second: nothing"
                                                                   : "second: a find");
                    return true;
                });
        }
        // Accepting ends the first scan. It must not end the second one, which has already taken
        // its place by now.
        return true;
    });
    h.Device().KeyDown(KeyCode::A);
    h.Frame();
    EXPECT_TRUE(InputManager::IsScanning()) << "the second scan runs";
    EXPECT_EQ(calls, (std::vector<std::string>{"first: a find", "first: nothing"}))
        << "the first scan ended once, through the restart";
    h.Device().MouseMovedBy({1, 1});
    h.Frame();
    EXPECT_EQ(calls.back(), "second: a find");
    EXPECT_FALSE(InputManager::IsScanning());

    // A scan started from the nothing-found call of a time-out runs on too.
    calls.clear();
    InputManager::StartScan({ScanFlags::Key, {}, 0.0f, "", {}}, [&](const ScanResult&) {
        calls.push_back("timed out");
        // Recorder is used because this scan is still running when the test ends: the fixture's
        // members are alive when the harness ends it, whereas the local `calls` would be gone.
        InputManager::StartScan({ScanFlags::Key, {}, 5.0f, "", {}}, Recorder());
        return true;
    });
    h.Frame();
    // One call here, against two for the first scan above: a scan that is already ending is not
    // told a second time when a new one replaces it.
    EXPECT_EQ(calls, std::vector<std::string>{"timed out"});
    EXPECT_TRUE(InputManager::IsScanning());
}

TEST_F(ScanTest, APlayerOneWithoutConfigurationStopsTheScan) {
    InputManager::StartScan({ScanFlags::Key, {}, 5.0f, "", {}}, Recorder());
    // Deletes the only configuration, which leaves player One without one while the scan is
    // running.
    InputManager::DeleteInputConfiguration("Keys");
    // A key this scan would accept. The result is still empty, so the missing configuration is
    // noticed before the search for input.
    h.Device().KeyDown(KeyCode::A);
    h.Frame();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(IsNothing(offered[0]));
    EXPECT_FALSE(InputManager::IsScanning());
}

TEST_F(ScanTest, TheNothingFoundCallIsMadeWhileTheScanStillRuns) {
    struct Case {
        const char* what;
        float timeout;
        const char* cancelButton;
        // Carries out the ending; rows that depend on stepping run the frame themselves, while
        // CancelScan and a new scan act at once.
        std::function<void(InputHarness&)> stop;
        bool scanningAfter;
    };
    // Columns: how the scan ends, its time-out, its cancel button, what ends it -> whether a
    // scan runs afterwards.
    const Case cases[] = {
        {"time-out", 0.0f, "", [](InputHarness& h) { h.Frame(); }, false},
        {"cancel button", 5.0f, "Cancel",
         [](InputHarness& h) {
             h.Device().KeyDown(KeyCode::Escape);
             h.Frame();
             // The manager is shared by the rows, so Escape must not stay down for those that
             // follow.
             h.Device().KeyUp(KeyCode::Escape);
         },
         false},
        {"CancelScan", 5.0f, "", [](InputHarness&) { InputManager::CancelScan(); }, false},
        {"another scan", 5.0f, "",
         [](InputHarness&) {
             InputManager::StartMouseAxisScan([](int, const ScanUserData&) { return true; }, 5.0f);
         },
         true},
        {"player One without configuration", 5.0f, "",
         [](InputHarness& h) {
             // Removes the configuration for good, so this row has to stay last: a scan in a later
             // row would end for this reason and not for its own.
             InputManager::DeleteInputConfiguration("Keys");
             h.Frame();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> scanningInside;
        InputManager::StartScan({ScanFlags::Key, {}, c.timeout, c.cancelButton, {}},
                                [&](const ScanResult& r) {
                                    EXPECT_TRUE(IsNothing(r));
                                    // IsScanning must still be true at this moment. The nested
                                    // CancelScan that follows must not lead to a second call,
                                    // which would add another entry here.
                                    scanningInside.push_back(InputManager::IsScanning());
                                    // The scan is ending already: this stops nothing more.
                                    InputManager::CancelScan();
                                    return true;
                                });
        c.stop(h);
        EXPECT_EQ(scanningInside, std::vector<bool>{true}) << "one final call, while scanning";
        EXPECT_EQ(InputManager::IsScanning(), c.scanningAfter);
        // Stops the mouse scan that the "another scan" row leaves running; in the other rows it
        // has nothing to stop.
        InputManager::CancelScan();
        EXPECT_FALSE(InputManager::IsScanning());
        // The late cancel must not reach the finished scan's callback again.
        EXPECT_EQ(scanningInside.size(), 1u);
    }
}

TEST_F(ScanTest, AManagerDestroyedDuringAScanCallsItBackOnce) {
    // Kept for comparison inside the callback and for destroying its object below. It is not used
    // once that frame has run.
    InputManager* manager = InputManager::Instance();
    std::vector<std::string> calls;
    InputManager::StartKeyScan(
        [&](InputKey key, const ScanUserData& data) {
            calls.push_back(key == KeyCode::None ? "nothing" : "a key");
            EXPECT_TRUE(InputManager::IsScanning());
            // The manager lets go of its static instance after the closing call, not before, so
            // queries made from a callback still work during destruction.
            EXPECT_EQ(InputManager::Instance(), manager) << "still answering inside the call";
            EXPECT_EQ(std::any_cast<int>(data.at(0)), 3);
            // A scan on a manager that is going away could never end: refused.
            InputManager::StartKeyboardButtonScan(
                [](InputKey, const ScanUserData&) { return true; }, 5.0f);
            return true;
        },
        5.0f, "", {3});
    h.Frame();
    // The running scan is ended by the destruction and not by its time-out of 5 s, most of which
    // is still left.
    engine::Destroy(manager->GetGameObject());
    h.Frame();
    // A single "nothing": the refused start inside the callback did not cause a second call to
    // this scan.
    EXPECT_EQ(calls, std::vector<std::string>{"nothing"});
    EXPECT_EQ(InputManager::Instance(), nullptr);
    EXPECT_FALSE(InputManager::IsScanning());
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error,
                                 "The InputManager is being destroyed. Cannot start scan."));
}

}  // namespace
}  // namespace Korvex::testing
