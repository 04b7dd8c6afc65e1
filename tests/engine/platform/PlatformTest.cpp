/*
 * Checks the layer between SDL and the engine: key and button numbers, translation of events into
 * device input and focus state, controller rumble, and frame pacing. Most event tests hand SDL
 * events straight to the pump, then call OnFrameStart() to make them visible as this frame's
 * input. The focus flag and the quit request live in ApplicationState and change as soon as the
 * event is translated. Tests that depend on SDL's own queue or on devices coming and going use
 * Poll() instead.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/KeyNames.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlEventPump.h"
#include "engine/platform/SdlKeys.h"
#include "engine/platform/SdlVibration.h"

namespace engine {
namespace {

// columns: SDL key, the key code it is read as
const std::pair<SDL_Keycode, KeyCode> kKeys[] = {
    {SDLK_a, KeyCode::A},
    {SDLK_z, KeyCode::Z},
    {SDLK_0, KeyCode::Alpha0},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_KP_0, KeyCode::Keypad0},
    {SDLK_KP_ENTER, KeyCode::KeypadEnter},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_F1, KeyCode::F1},
    {SDLK_F15, KeyCode::F15},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LGUI, KeyCode::LeftCommand},
    {SDLK_AC_BACK, KeyCode::Escape},
    {SDLK_F24, KeyCode::None},
};

// Two rows of the table are less plain: SDLK_AC_BACK shares Escape with the real escape key, and
// F24, which has no code of its own here, gives None.
TEST(SdlKeys, KeysMapToTheirCodes) {
    for (const auto& [sdl, code] : kKeys) {
        EXPECT_EQ(KeyFromSdl(sdl), code) << SDL_GetKeyName(sdl);
    }
}

// Every code the shared key-code table lists for a printable key is what SDL reports for it.
TEST(SdlKeys, EveryPrintableKeyOfTheTableIsReachable) {
    std::ifstream table(SR_SHIPPED_CONTENT_DIR "/../../shared/data/keycodes.tsv");
    if (!table) {
        GTEST_SKIP() << "the shared key-code table is not beside the work tree";
    }
    std::string line;
    int checked = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // std::stoi reads the leading number and ignores the rest of the line. A line that is
        // neither empty nor a comment must therefore begin with a number, or it throws.
        const int value = std::stoi(line);
        // In this range SDL's key codes are the characters' ASCII values and the table uses the
        // same numbers, so one value serves as both input and expected result.
        if (value > 0 && value < 128) {
            EXPECT_EQ(KeyFromSdl(static_cast<SDL_Keycode>(value)), static_cast<KeyCode>(value))
                << line;
            ++checked;
        }
    }
    // Without this, a table that was empty or held no such codes would pass with nothing compared.
    EXPECT_GT(checked, 60);
}

// SDL counts left, middle, right as 1, 2, 3, while the engine wants 0 for left, 1 for right and 2
// for middle. A plain subtraction would swap the last two. Unknown buttons give -1.
TEST(SdlKeys, MouseButtonsAreRenumbered) {
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(MouseButtonFromSdl(9), -1);
}

class EventPump : public ::testing::Test {
protected:
    void SetUp() override {
        // The pump needs the screen size to turn y over and to scale finger positions, which SDL
        // gives as fractions of the window.
        app.screenWidth = 800;
        app.screenHeight = 600;
        pump = std::make_unique<SdlEventPump>(app, nullptr);
    }
    // Bypasses SDL's event queue, so nothing but the given event reaches the input.
    void Send(const SDL_Event& e) { pump->Translate(e, input); }
    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        Send(e);
    }
    // Declared before the pump that is built on it, so it is destroyed after it.
    ApplicationState app;
    DeviceInput input;
    std::unique_ptr<SdlEventPump> pump;
};

TEST_F(EventPump, KeysMouseAndTextReachDeviceInput) {
    Key(SDLK_w, true);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_w;
    repeat.key.repeat = 1;
    Send(repeat);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 150;  // from the top
    Send(click);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "é");
    Send(text);
    // The events sent so far become this frame's input here. The expected mouse y is 600 - 150 =
    // 450.
    input.OnFrameStart();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition().x, 100);
    EXPECT_EQ(input.MousePosition().y, 450);  // from the bottom
    EXPECT_EQ(input.InputString(), "é");
    Key(SDLK_w, false);
    input.OnFrameStart();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    // No button-up event was sent, so the press from the frame before still counts as held.
    EXPECT_TRUE(input.GetMouseButton(0));
}

TEST_F(EventPump, LosingFocusReleasesWhatIsHeldAndIsReported) {
    Key(SDLK_LSHIFT, true);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    Send(finger);
    input.OnFrameStart();
    ASSERT_TRUE(input.GetKey(KeyCode::LeftShift));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    // Fractions of the 800 × 600 screen: 0.25 × 800 = 200 across and half of 600 = 300 up. The id
    // 77 has become finger number 0.
    EXPECT_EQ(input.GetTouch(0).position.x, 200);
    EXPECT_EQ(input.GetTouch(0).position.y, 300);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(lost);
    EXPECT_FALSE(app.focused);
    // The focus flag is already down, but the released key and the cancelled touch only show once
    // a new frame starts.
    input.OnFrameStart();
    EXPECT_FALSE(input.GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::LeftShift));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    lost.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Send(lost);
    EXPECT_TRUE(app.focused);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    EXPECT_TRUE(app.quitRequested);
}

// A page sent behind another tab is hidden without always losing the focus first.
TEST_F(EventPump, AHiddenWindowIsOutOfPlayUntilShownAgain) {
    const struct {
        Uint8 away, back;
    } cases[] = {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
                 {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}};
    for (const auto& c : cases) {
        // Pressed anew in each case, because the previous loss of focus released it.
        Key(SDLK_a, true);
        input.OnFrameStart();
        ASSERT_TRUE(input.GetKey(KeyCode::A));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.away;
        Send(e);
        // The cast makes the message show a number, as a Uint8 would be printed as a character.
        EXPECT_FALSE(app.focused) << int(c.away);
        input.OnFrameStart();
        EXPECT_FALSE(input.GetKey(KeyCode::A)) << int(c.away);
        e.window.event = c.back;
        Send(e);
        EXPECT_TRUE(app.focused) << int(c.back);
    }
}

// A browser runs no frames while its page is hidden, so "hidden" and "shown" come in together.
TEST_F(EventPump, AFocusLossIsSeenForAFrameEvenWhenTheFocusIsBackBeforeIt) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    for (Uint8 event : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}) {
        e.window.event = event;
        // Goes through SDL's queue because it is Poll that holds the return of focus back. The
        // first Poll stops at "hidden" and the second delivers "shown".
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    pump->Poll(input);
    EXPECT_FALSE(app.focused) << "the frame after the page comes back sees it was away";
    pump->Poll(input);
    EXPECT_TRUE(app.focused);
}

// Finger 1000 gets 0 and 2000 gets 1. Lifting 1000 frees 0, which 3000 then takes. GetTouch lists
// touches by arrival and not by number, so index 0 holds number 1.
TEST_F(EventPump, FingersGetTheLowestFreeNumbers) {
    auto finger = [&](Uint32 type, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        Send(e);
    };
    finger(SDL_FINGERDOWN, 1000);
    finger(SDL_FINGERDOWN, 2000);
    finger(SDL_FINGERUP, 1000);
    input.OnFrameStart();
    finger(SDL_FINGERDOWN, 3000);  // takes the number the first finger left
    input.OnFrameStart();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

struct PaceCase {
    int fps;
    double now;
    double expectedWait;
};

// A game controller plugged in (SDL's virtual one, which reports what it is asked to rumble)
// buzzes with both motors at the strength asked for; a strength of 0 or no time asks nothing,
// and once it is unplugged a buzz reaches nothing.
TEST_F(EventPump, ABuzzRumblesEveryOpenController) {
    // Filled by the virtual pad's rumble callback. It has to outlive the attached device, which
    // keeps a pointer to it through userdata.
    struct Motors {
        int calls = 0;
        Uint16 low = 0, high = 0;
    } motors;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    desc.userdata = &motors;
    // SDL takes a plain C function pointer, so the lambda can capture nothing and reaches the
    // counters through the user pointer.
    desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
        auto* m = static_cast<Motors*>(user);
        ++m->calls;
        m->low = low;
        m->high = high;
        return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The pump learns of the new pad and opens it here; a buzz finds only controllers that are
    // open.
    pump->Poll(input);
    ASSERT_EQ(pump->ConnectedControllers(), 1);

    SdlVibration vibration;
    vibration.Buzz(0.0f, 60);
    vibration.Buzz(0.5f, 0);
    EXPECT_EQ(motors.calls, 0);
    vibration.Buzz(0.5f, 60);
    EXPECT_EQ(motors.calls, 1);
    // Half of 65535 is 32767.5, cut down to 32767, which is 0x7FFF.
    EXPECT_EQ(motors.low, 0x7FFF);
    EXPECT_EQ(motors.high, 0x7FFF);
    vibration.Buzz(3.0f, 60);
    EXPECT_EQ(motors.low, 0xFFFF) << "the strength is at most 1";

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // As with plugging in, the removal is noticed when the pump polls.
    pump->Poll(input);
    EXPECT_EQ(pump->ConnectedControllers(), 0);
    const int before = motors.calls;
    vibration.Buzz(0.5f, 60);
    EXPECT_EQ(motors.calls, before);
}

// The pacer keeps a time at which the next frame is due. The second row is late for 0.0333 but
// still waits for 0.0667, keeping the rhythm. At 0.300 it is too far behind, so the schedule
// starts over with 0.3333 due next. At 0.335 it is again just late and waits for 0.3667.
TEST(FramePacer, WaitsOutTheRestOfEachFrameWithoutPilingUpDebt) {
    // columns: target frames per second, time the frame's work ended, expected wait
    const PaceCase steps[] = {
        {30, 0.000, 1.0 / 30},          // first frame: a whole period
        {30, 0.040, 1.0 / 15 - 0.040},  // on schedule: the rest of the period
        {30, 0.300, 1.0 / 30},          // far behind: the schedule restarts from now
        {30, 0.335, 0.300 + 2.0 / 30 - 0.335},
        {-1, 0.400, 0.0},  // no target: no waiting
        {60, 0.500, 1.0 / 60},
    };
    // One pacer serves all rows, so their order matters: each expected wait depends on the
    // schedule the earlier rows left behind.
    FramePacer pacer;
    for (const PaceCase& s : steps) {
        EXPECT_NEAR(pacer.WaitBeforeNextFrame(s.now, s.fps), s.expectedWait, 1e-9)
            << "at " << s.now;
    }
}

}  // namespace
}  // namespace engine
