/*
 * Checks two tables of key codes against ControlKeys: the label shown for a key, and the reason
 * the game keeps a key for itself. Each test walks its table and reports a failing row by key name
 * without stopping at it. The calls are static, so the tests need no setup.
 */
#include "game/input/ControlKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace range {
namespace {

using Korvex::InputKey;

// Numbers are not treated alike: Mouse3 keeps its own as MOUSE 3, while Joystick1Button12 is
// counted from one and becomes BUTTON 13.
TEST(ControlKeys, NamesKeysAsAPlayerReadsThem) {
    // key, label
    struct Case {
        InputKey key;
        const char* label;
    };
    const Case cases[] = {
        {InputKey::None, "NOT SET"},
        {InputKey::Space, "SPACE"},
        {InputKey::LeftShift, "LEFT SHIFT"},
        {InputKey::UpArrow, "UP ARROW"},
        {InputKey::Alpha7, "7"},
        {InputKey::Keypad1, "KEYPAD 1"},
        {InputKey::F3, "F3"},
        {InputKey::F11, "F11"},
        {InputKey::Mouse0, "LEFT MOUSE"},
        {InputKey::Mouse1, "RIGHT MOUSE"},
        {InputKey::Mouse2, "MIDDLE MOUSE"},
        {InputKey::Mouse3, "MOUSE 3"},
        {InputKey::Joystick1Button0, "A"},
        {InputKey::Joystick1Button5, "RB"},
        {InputKey::Joystick1Button7, "START"},
        {InputKey::JoystickButton9, "R-STICK"},
        {InputKey::Joystick1Button12, "BUTTON 13"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlKeys::Label(c.key), c.label) << Korvex::InputKeyName(c.key);
    }
}

// Of the digits tried, 1 and 6 are kept for weapons and 7 is free. Button 0 is kept under both its
// Joystick1 code and its generic one.
TEST(ControlKeys, KeepsTheKeysTheGameUsesItself) {
    // key, what the game does with it (null: an action may have it)
    struct Case {
        InputKey key;
        const char* keptFor;
    };
    const Case cases[] = {
        {InputKey::Mouse0, "turns the view"},
        {InputKey::Return, "presses a window's main button"},
        {InputKey::KeypadEnter, "presses a window's main button"},
        {InputKey::Joystick1Button0, "presses a window's main button"},
        {InputKey::JoystickButton0, "presses a window's main button"},
        {InputKey::F3, "shows the frame rate"},
        {InputKey::F11, "switches fullscreen"},
        {InputKey::Alpha1, "chooses a weapon"},
        {InputKey::Alpha6, "chooses a weapon"},
        {InputKey::Alpha7, nullptr},
        {InputKey::Space, nullptr},
        {InputKey::Mouse1, nullptr},
        {InputKey::Joystick1Button1, nullptr},
    };
    for (const Case& c : cases) {
        const char* kept = ControlKeys::KeptFor(c.key);
        // Null becomes an empty string on both sides, since a std::string must not be built from
        // null.
        EXPECT_EQ(kept ? std::string(kept) : "", c.keptFor ? std::string(c.keptFor) : "")
            << Korvex::InputKeyName(c.key);
    }
}

}  // namespace
}  // namespace range
