// Index of this file:
//   [SECTION] the fixture
//   [SECTION] listing and rebinding
//   [SECTION] refusals, cancels and timeouts
//   [SECTION] controllers and navigation without a pointer
//   [SECTION] reset and saved files

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameFlow.h"
#include "engine/core/Application.h"
#include "engine/core/FileLock.h"
#include "engine/ui/Image.h"
#include "game/input/ControlsScreen.h"
#include "game/input/InputManager.h"
#include "support/TempDir.h"

namespace range::testing {
namespace {

using engine::KeyCode;
using Korvex::InputManager;

constexpr const char* kWindow = "Canvas/controls_pop";
// Ends in a slash so that an action name can follow directly: kRows + "Shoot" + "/Keyboard/Label"
// is the text of one cell.
constexpr const char* kRows = "Canvas/controls_pop/Panel/Rows/";
constexpr const char* kMessage = "Canvas/controls_pop/Panel/Message/Text";

// =================================================================================================
// [SECTION] the fixture

// The controls screen of the settings window, driven by clicks, keys and a game controller
// through the device input, the way a player rebinds.
class Controls : public GameFlow {
protected:
    // The assertion here leaves only this helper, not the test that called it. Callers therefore
    // check HasFatalFailure() before they go on to click cells of a window that may not be open.
    void OpenControls() {
        Click("Canvas/Settings");
        Click("Canvas/setting_pop/Panel/Controls");
        game->Frame();
        ASSERT_TRUE(Shown(kWindow));
    }
    // The column is the name of a child object of the row, "Keyboard" or "Controller"; the same
    // two names serve ClickCell.
    static std::string Cell(const std::string& action, const char* column) {
        return TextOf(kRows + action + "/" + column + "/Label");
    }
    // The frame after the click lets the screen start its scan and write the prompt before the
    // test sends the key to be learned.
    void ClickCell(const std::string& action, const char* column) {
        Click(kRows + action + "/" + column);
        game->Frame();
    }
    // A key pressed and let go, a frame each.
    void Tap(KeyCode key) { PressKey(key); }
    // Press and release each get a frame of their own, so the game sees the button down and then
    // up. The pad must have been connected first, because its index is passed on unchecked.
    void TapPad(int button) {
        game->Device().JoystickButton(pad, button, true);
        game->Frame();
        game->Device().JoystickButton(pad, button, false);
        game->Frame();
    }
    // Built anew on each call, so the path is that of the game running now and not of one before a
    // Restart().
    std::filesystem::path MappingFile() const {
        return std::filesystem::path(engine::Application::PersistentDataPath()) /
               InputManager::kFileName;
    }
    // Read in binary so that the text can be compared byte for byte. A file that cannot be opened
    // gives an empty string, not an error.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Into level 1 with the briefing closed.
    void IntoRange() {
        PlayLevel(1);
        // A few frames let the level settle. Then the static fire flag is cleared, so a later true
        // comes from the key the test holds and not from input left over from opening the level.
        game->RunFrames(3);
        Ui_Man::isfire = false;
    }

    // Index that JoystickConnected() returned; -1 until a test connects a controller, which it
    // must do before TapPad().
    int pad = -1;
};

// =================================================================================================
// [SECTION] listing and rebinding

TEST_F(Controls, ListsEveryActionOfTheRangeWithItsKeyAndButton) {
    // action (button record), caption, keyboard and mouse, controller
    struct Row {
        const char* action;
        const char* caption;
        const char* keyboard;
        const char* controller;
    };
    // The default bindings, which the other tests build on. A cell with two keys lists them in
    // order, so for "Q, TAB" the first slot is Q and the second TAB; the swap cases depend on that
    // order.
    const Row rows[] = {
        {"Shoot", "FIRE", "SPACE", "RB"},
        {"Aim", "AIM", "RIGHT MOUSE", "LB"},
        {"ChangeWeapon", "SWITCH WEAPON", "Q, TAB", "Y"},
        {"Reload", "RELOAD", "R", "X"},
        {"Pause", "PAUSE", "P", "START"},
    };
    OpenControls();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Shown("Canvas/setting_pop")) << "the controls screen takes the settings' place";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        EXPECT_EQ(TextOf(kRows + std::string(r.action) + "/Caption"), r.caption);
        EXPECT_EQ(Cell(r.action, "Keyboard"), r.keyboard);
        EXPECT_EQ(Cell(r.action, "Controller"), r.controller);
    }
}

TEST_F(Controls, ANewKeyWorksAtOnceInTheRangeAndIsLoadedAtTheNextStart) {
    engine::testing::TempDir data;
    // The folder is set before Restart() because the game reads its data at the start. The second
    // Restart() further down keeps the same folder and so finds the file saved by the first.
    dataDir = data.Path();
    Restart();
    OpenControls();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell("Shoot", "Keyboard");
    EXPECT_EQ(TextOf(kMessage), "FIRE: press a key, or Escape to cancel (5)");
    Tap(KeyCode::F);
    EXPECT_EQ(Cell("Shoot", "Keyboard"), "F");
    EXPECT_EQ(TextOf(kMessage), "FIRE is now F");
    ASSERT_TRUE(std::filesystem::exists(MappingFile()));
    // The file names the key in a positive element, so this shows that the new key itself was
    // written and not just that some file exists.
    EXPECT_NE(Read(MappingFile()).find("<positive>F</positive>"), std::string::npos);

    // In the range the new key holds the trigger and the old one does nothing.
    IntoRange();
    ASSERT_FALSE(HasFatalFailure());
    game->Device().KeyDown(KeyCode::Space);
    // The key is held across frames, not tapped, since the fire flag follows the holding: true
    // while the key is down and false again after its release.
    game->RunFrames(2);
    EXPECT_FALSE(Ui_Man::isfire) << "Space no longer fires";
    game->Device().KeyUp(KeyCode::Space);
    game->Device().KeyDown(KeyCode::F);
    game->RunFrames(2);
    EXPECT_TRUE(Ui_Man::isfire) << "F fires";
    game->Device().KeyUp(KeyCode::F);
    game->RunFrames(2);
    EXPECT_FALSE(Ui_Man::isfire);

    // A new start reads the saved mapping.
    Restart();
    OpenControls();
    EXPECT_EQ(Cell("Shoot", "Keyboard"), "F");
    // A well-formed file must load without a logged error, unlike the damaged one tested further
    // down.
    EXPECT_EQ(Errors(), "");
}

TEST_F(Controls, ASecondGameOnTheSameDataFolderRebindsButSavesNothing) {
    engine::testing::TempDir data;
    dataDir = data.Path();
    Restart();
    const std::filesystem::path settings = game->Rt().Store().File();
    // The order matters. The path is taken while the game runs, then the game is destroyed so that
    // it gives up its own lock, and only then does the test take the lock in the place of another
    // game. The next start finds the folder in use.
    game.reset();
    const engine::FileLock firstGame(settings);
    Restart();
    ASSERT_TRUE(game->Rt().Store().Lock().InUseElsewhere());
    OpenControls();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell("Shoot", "Keyboard");
    Tap(KeyCode::F);
    EXPECT_EQ(Cell("Shoot", "Keyboard"), "F") << "it works in this game";
    EXPECT_EQ(TextOf(kMessage),
              "FIRE is now F, but it is not saved: another running game holds the data folder");
    // The rebinding lives in memory only; the folder held by the other game must not gain a
    // mapping file.
    EXPECT_FALSE(std::filesystem::exists(MappingFile()));
}

TEST_F(Controls, AKeyOfAnotherActionIsSwappedWithIt) {
    // action, key pressed, the action that had it, what each shows afterwards, the message
    struct Case {
        const char* action;
        KeyCode key;
        const char* other;
        const char* actionShows;
        const char* otherShows;
        const char* message;
    };
    // A swap trades slots and leaves no action without a key. FIRE takes R, and RELOAD gets SPACE
    // in return. When RELOAD takes TAB, the second key of SWITCH WEAPON, its own R lands in that
    // second slot, so "Q, TAB" becomes "Q, R".
    const Case cases[] = {
        {"Shoot", KeyCode::R, "Reload", "R", "SPACE",
         "FIRE is now R. R was on RELOAD, which now has SPACE"},
        {"Reload", KeyCode::Tab, "ChangeWeapon", "TAB", "Q, R",
         "RELOAD is now TAB. TAB was on SWITCH WEAPON, which now has R"},
        // Its own second key: the two change places.
        {"ChangeWeapon", KeyCode::Tab, "ChangeWeapon", "TAB, Q", "TAB, Q",
         "SWITCH WEAPON is now TAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case counts on the default keys: the second needs RELOAD on R, which the first has
        // just given to FIRE.
        Restart();
        OpenControls();
        ASSERT_FALSE(HasFatalFailure());
        ClickCell(c.action, "Keyboard");
        Tap(c.key);
        EXPECT_EQ(Cell(c.action, "Keyboard"), c.actionShows);
        EXPECT_EQ(Cell(c.other, "Keyboard"), c.otherShows);
        EXPECT_EQ(TextOf(kMessage), c.message);
    }
}

// =================================================================================================
// [SECTION] refusals, cancels and timeouts

TEST_F(Controls, KeysTheGameKeepsAreRefusedAndTheScanGoesOn) {
    // key pressed, the message
    struct Case {
        KeyCode key;
        const char* message;
    };
    const Case cases[] = {
        {KeyCode::Mouse0,
         "LEFT MOUSE turns the view and cannot be given to an action: press another key"},
        {KeyCode::Return,
         "RETURN presses a window's main button and cannot be given to an action: press another "
         "key"},
        {KeyCode::F3,
         "F3 shows the frame rate and cannot be given to an action: press another key"},
        {KeyCode::Alpha2, "2 chooses a weapon and cannot be given to an action: press another key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Restart();
        OpenControls();
        ASSERT_FALSE(HasFatalFailure());
        ClickCell("Aim", "Keyboard");
        // Off the buttons: a click on one would start its own scan.
        game->Device().MouseMovedTo({10.0f, 10.0f});
        Tap(c.key);
        EXPECT_EQ(TextOf(kMessage), c.message);
        // A refusal leaves the old binding alone. The G below is then taken without another click
        // on the cell, which shows that the same scan is still running.
        EXPECT_EQ(Cell("Aim", "Keyboard"), "RIGHT MOUSE");
        EXPECT_TRUE(Shown(kWindow)) << "the key did nothing else";
        Tap(KeyCode::G);
        EXPECT_EQ(Cell("Aim", "Keyboard"), "G") << "the scan went on";
    }
}

// One key has two meanings by state: during a scan Escape only ends the scan, and without one it
// closes the screen. Each Tap() must be used up by a single meaning.
TEST_F(Controls, EscapeCancelsAScanAndThenLeavesTheScreen) {
    OpenControls();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell("Reload", "Keyboard");
    Tap(KeyCode::Escape);
    EXPECT_EQ(TextOf(kMessage), "Cancelled: RELOAD stays R");
    EXPECT_EQ(Cell("Reload", "Keyboard"), "R");
    EXPECT_TRUE(Shown(kWindow)) << "the Escape that cancels does not also leave";
    EXPECT_FALSE(std::filesystem::exists(MappingFile())) << "nothing changed, nothing saved";
    Tap(KeyCode::Escape);
    EXPECT_FALSE(Shown(kWindow));
    EXPECT_TRUE(Shown("Canvas/setting_pop")) << "back to the settings window";
    // The second Escape goes back one window only; the scene stays the same.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
}

TEST_F(Controls, AScanEndsAfterItsTimeoutCountingDown) {
    OpenControls();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell("Pause", "Keyboard");
    // The scan lasts 5 seconds. After 2.0 about 3 are left, which the message shows; 3.1 more make
    // 5.1, just past the limit, so the result does not hang on the exact frame in which the time
    // runs out.
    game->RunSeconds(2.0);
    EXPECT_EQ(TextOf(kMessage), "PAUSE: press a key, or Escape to cancel (3)");
    game->RunSeconds(3.1);
    EXPECT_EQ(TextOf(kMessage), "No key was pressed: PAUSE stays P");
    Tap(KeyCode::K);
    EXPECT_EQ(Cell("Pause", "Keyboard"), "P") << "the scan is over";
}

// =================================================================================================
// [SECTION] controllers and navigation without a pointer

TEST_F(Controls, AControllerButtonIsLearnedAndWorksInTheRange) {
    pad = game->Device().JoystickConnected("Pad");
    ASSERT_GE(pad, 0);
    OpenControls();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell("ChangeWeapon", "Controller");
    EXPECT_EQ(TextOf(kMessage),
              "SWITCH WEAPON: press a controller button, or Escape to cancel (5)");
    // Q comes from the wrong device, so it is passed over and the scan stays open. The refusal of
    // button 0 that follows proves that it is still listening.
    Tap(KeyCode::Q);
    EXPECT_EQ(Cell("ChangeWeapon", "Controller"), "Y") << "a key does not bind a controller button";
    TapPad(0);
    EXPECT_EQ(TextOf(kMessage),
              "A presses a window's main button and cannot be given to an action: press another "
              "button");
    TapPad(6);
    EXPECT_EQ(Cell("ChangeWeapon", "Controller"), "BACK");
    EXPECT_EQ(TextOf(kMessage), "SWITCH WEAPON is now BACK");

    // Pause by the controller's new button: start it from the swapped one.
    ClickCell("Pause", "Controller");
    // Button 2 is X, the default of RELOAD, so PAUSE and RELOAD trade buttons. In the range button
    // 7, START, now belongs to RELOAD and must no longer open the pause window.
    TapPad(2);
    EXPECT_EQ(Cell("Pause", "Controller"), "X");
    EXPECT_EQ(Cell("Reload", "Controller"), "START");
    IntoRange();
    ASSERT_FALSE(HasFatalFailure());
    TapPad(7);
    EXPECT_FALSE(Shown("Canvas/Pause_pop")) << "start no longer pauses";
    TapPad(2);
    EXPECT_TRUE(Shown("Canvas/Pause_pop")) << "X pauses";
}

TEST_F(Controls, WorksWithoutAPointerByArrowKeysOrTheDpad) {
    pad = game->Device().JoystickConnected("Pad");
    ASSERT_GE(pad, 0);
    OpenControls();
    ASSERT_FALSE(HasFatalFailure());
    auto* screen = Object(kWindow)->GetComponent<ControlsScreen>();
    ASSERT_NE(screen, nullptr);
    // A cell counts as marked when the colour of its image equals the focus colour of the screen
    // in red, green and blue; alpha is not compared.
    const auto marked = [&](const std::string& action, const char* column) {
        const engine::Color c =
            Object(kRows + action + "/" + column)->GetComponent<engine::Image>()->color;
        return c.r == screen->focusColor.r && c.g == screen->focusColor.g &&
               c.b == screen->focusColor.b;
    };
    EXPECT_FALSE(marked("Shoot", "Keyboard")) << "no mark before a key asks for one";
    // Keyboard: the first arrow marks the first cell, then down and right; Enter scans for it.
    Tap(KeyCode::DownArrow);
    EXPECT_TRUE(marked("Shoot", "Keyboard"));
    // The first arrow only set the mark. From here each arrow moves it one cell: down from FIRE to
    // AIM, then right from the keyboard column to the controller column.
    Tap(KeyCode::DownArrow);
    Tap(KeyCode::RightArrow);
    EXPECT_TRUE(marked("Aim", "Controller"));
    EXPECT_FALSE(marked("Shoot", "Keyboard"));
    Tap(KeyCode::Return);
    EXPECT_EQ(TextOf(kMessage), "AIM: press a controller button, or Escape to cancel (5)");
    TapPad(9);
    EXPECT_EQ(Cell("Aim", "Controller"), "R-STICK");
    EXPECT_TRUE(marked("Aim", "Controller")) << "the mark stays where it was";

    // Controller: D-pad up, then A scans for the cell and B goes back.
    game->Device().JoystickAxis(pad, 6, 1.0f);
    game->Frame();
    // The axis goes back to rest so that the push counts as one step: the mark moves from AIM up
    // to FIRE and stays in the controller column.
    game->Device().JoystickAxis(pad, 6, 0.0f);
    game->Frame();
    EXPECT_TRUE(marked("Shoot", "Controller"));
    // Outside a scan button 0 activates the marked cell. The prompt, and not a refusal, must be
    // showing afterwards, so the press that starts the scan is not also taken as its answer.
    TapPad(0);
    EXPECT_EQ(TextOf(kMessage), "FIRE: press a controller button, or Escape to cancel (5)");
    TapPad(3);
    EXPECT_EQ(Cell("Shoot", "Controller"), "Y");
    EXPECT_EQ(Cell("ChangeWeapon", "Controller"), "RB") << "swapped";
    EXPECT_TRUE(Shown(kWindow));
    TapPad(1);
    EXPECT_FALSE(Shown(kWindow));
    EXPECT_TRUE(Shown("Canvas/setting_pop"));
}

// =================================================================================================
// [SECTION] reset and saved files

TEST_F(Controls, ResetToDefaultsRestoresTheShippedControlsAndSavesThem) {
    engine::testing::TempDir data;
    dataDir = data.Path();
    Restart();
    OpenControls();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell("Shoot", "Keyboard");
    Tap(KeyCode::H);
    ClickCell("Aim", "Keyboard");
    Tap(KeyCode::J);
    // Makes sure there is a changed binding to undo, or the checks after the reset would prove
    // nothing.
    ASSERT_EQ(Cell("Shoot", "Keyboard"), "H");
    Click("Canvas/controls_pop/Panel/Defaults");
    game->Frame();
    EXPECT_EQ(Cell("Shoot", "Keyboard"), "SPACE");
    EXPECT_EQ(Cell("Aim", "Keyboard"), "RIGHT MOUSE");
    EXPECT_EQ(TextOf(kMessage), "The default controls are back");
    EXPECT_EQ(Read(MappingFile()).find("<positive>H</positive>"), std::string::npos);
    // A new start on the same folder shows that the reset reached the saved state and not only the
    // open screen.
    Restart();
    OpenControls();
    EXPECT_EQ(Cell("Shoot", "Keyboard"), "SPACE");
}

TEST_F(Controls, ADamagedMappingFileIsReportedKeptAsideAndTheDefaultsUsed) {
    engine::testing::TempDir data;
    dataDir = data.Path();
    // The XML breaks off with both elements still open, so it cannot be parsed.
    const std::string damaged = "<Input><InputConfiguration name=\"KeyboardAndMouse\">";
    std::filesystem::create_directories(dataDir);
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // Restart() reads it.
    std::ofstream(dataDir / InputManager::kFileName) << damaged;
    Restart();
    const std::filesystem::path aside = dataDir / "input_config.xml.damaged";
    EXPECT_EQ(Read(aside), damaged) << "kept, not deleted";
    EXPECT_FALSE(std::filesystem::exists(dataDir / InputManager::kFileName));
    bool reported = false;
    // All three parts must stand in one message: the file, what is used in its place and where the
    // damaged copy went.
    for (const std::string& m : game->Log().Messages(engine::LogLevel::Error)) {
        reported = reported || (m.find("input_config.xml") != std::string::npos &&
                                m.find("the default controls are used") != std::string::npos &&
                                m.find("input_config.xml.damaged") != std::string::npos);
    }
    EXPECT_TRUE(reported) << Errors();
    OpenControls();
    EXPECT_EQ(Cell("Shoot", "Keyboard"), "SPACE");
    EXPECT_EQ(TextOf(kMessage), "The saved controls could not be read: the defaults are in use");

    // A start without a damaged file says nothing of it.
    dataDir.clear();
    // With the folder cleared, this start no longer sees the one that held the damaged file, and
    // the screen opens with its usual hint.
    Restart();
    OpenControls();
    EXPECT_EQ(TextOf(kMessage), "Choose a key or button to change it");
}

TEST_F(Controls, ASavedFileWithoutTheNewerActionsGetsThemFromTheDefaults) {
    // the saved file, the reload key shown afterwards
    struct Case {
        const char* file;
        const char* reload;
    };
    const Case cases[] = {
        // Saved by an older game: one button of its own, none of the range's newer ones.
        {"<Input playerOneDefault=\"KeyboardAndMouse\"><InputConfiguration "
         "name=\"KeyboardAndMouse\"><AxisConfiguration name=\"Reload\"><positive>T</positive>"
         "<type>Button</type></AxisConfiguration></InputConfiguration></Input>",
         "T"},
        // Nothing in it at all, not even whose configuration player One plays with.
        {"<Input />", "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A folder for each case, so that nothing saved during the first can fill in what the file
        // of the second lacks.
        engine::testing::TempDir data;
        dataDir = data.Path();
        std::filesystem::create_directories(dataDir);
        std::ofstream(dataDir / InputManager::kFileName) << c.file;
        Restart();
        EXPECT_EQ(InputManager::CurrentConfiguration() ? InputManager::CurrentConfiguration()->name
                                                       : "<none>",
                  "KeyboardAndMouse");
        OpenControls();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Cell("Reload", "Keyboard"), c.reload) << "the saved key";
        EXPECT_EQ(Cell("Shoot", "Keyboard"), "SPACE") << "a default for what the file lacks";
        // Neither file has a controller configuration, so this button can only come from the
        // defaults.
        EXPECT_EQ(Cell("Shoot", "Controller"), "RB");
        IntoRange();
        ASSERT_FALSE(HasFatalFailure());
        game->Device().KeyDown(KeyCode::Space);
        game->RunFrames(2);
        EXPECT_TRUE(Ui_Man::isfire) << "the range fires by the default key";
        // Let go before the case ends, so that the fire flag, which is static, is not left set for
        // the next one.
        game->Device().KeyUp(KeyCode::Space);
        game->RunFrames(2);
    }
}

}  // namespace
}  // namespace range::testing
