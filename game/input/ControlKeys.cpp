/*
 * Turns key codes into the words a player reads, and picks out the keys that no action may take.
 * Label tries an unset key, controller buttons and mouse buttons in that order, then spells out
 * the key's enum name. Both public methods use PadButton, which maps the any-controller and
 * first-controller codes to one button number, so either form of a button gets the same answer.
 */
#include "game/input/ControlKeys.h"

#include <cctype>
#include <string_view>

namespace range {

namespace {

using Korvex::InputKey;

constexpr int kAnyJoystickButton0 = static_cast<int>(InputKey::JoystickButton0);
constexpr int kJoystick1Button0 = static_cast<int>(InputKey::Joystick1Button0);
constexpr int kButtonsPerJoystick = 20;

// The buttons of a game controller as the window layer numbers them.
constexpr const char* kPadButtons[] = {"A",  "B",    "X",     "Y",       "LB",
                                       "RB", "BACK", "START", "L-STICK", "R-STICK"};

// The button number of an any-controller or first-controller button code, -1 otherwise.
int PadButton(InputKey key) {
    // JoystickButton7 and Joystick1Button7 both give 7, which Label shows as "START". Buttons of
    // the second and later controllers give -1 and are treated like ordinary keys.
    const int code = static_cast<int>(key);
    if (code >= kAnyJoystickButton0 && code < kAnyJoystickButton0 + kButtonsPerJoystick) {
        return code - kAnyJoystickButton0;
    }
    if (code >= kJoystick1Button0 && code < kJoystick1Button0 + kButtonsPerJoystick) {
        return code - kJoystick1Button0;
    }
    return -1;
}

// "LeftShift" reads "LEFT SHIFT", "Alpha7" reads "7".
std::string Spoken(std::string_view name) {
    // Six characters means one digit after "Alpha".
    if (name.starts_with("Alpha") && name.size() == 6) {
        return std::string(name.substr(5));
    }
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The casts to unsigned char are needed because the character functions are undefined for
        // negative values.
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        // Only a number's first digit can start a word: in "F11" the second 1 follows a digit, so
        // no space goes in.
        const bool digitAfterLetter = std::isdigit(static_cast<unsigned char>(c)) != 0 && i > 0 &&
                                      std::isalpha(static_cast<unsigned char>(name[i - 1])) != 0;
        // A word starts at a capital after a small letter, and at a number after a word of
        // several letters ("Keypad1"), not in "F3".
        if (i > 0 && ((upper && std::islower(static_cast<unsigned char>(name[i - 1]))) ||
                      (digitAfterLetter && i > 1))) {
            out += ' ';
        }
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::string ControlKeys::Label(InputKey key) {
    if (key == InputKey::None) {
        return "NOT SET";
    }
    if (const int button = PadButton(key); button >= 0) {
        // The table names buttons 0 to 9. Later ones are counted from one, so button 10 reads
        // "BUTTON 11".
        if (button < static_cast<int>(std::size(kPadButtons))) {
            return kPadButtons[button];
        }
        return "BUTTON " + std::to_string(button + 1);
    }
    switch (key) {
        case InputKey::Mouse0:
            return "LEFT MOUSE";
        case InputKey::Mouse1:
            return "RIGHT MOUSE";
        case InputKey::Mouse2:
            return "MIDDLE MOUSE";
        default:
            break;
    }
    return Spoken(Korvex::InputKeyName(key));
}

// The phrase is written to follow the key's label, as in "F11 switches fullscreen". It is a string
// literal, so the caller must not free it.
const char* ControlKeys::KeptFor(InputKey key) {
    switch (key) {
        case InputKey::Mouse0:
            return "turns the view";
        case InputKey::Return:
        case InputKey::KeypadEnter:
            return "presses a window's main button";
        case InputKey::F3:
            return "shows the frame rate";
        case InputKey::F11:
            return "switches fullscreen";
        // The player's weapon compartments.
        case InputKey::Alpha1:
        case InputKey::Alpha2:
        case InputKey::Alpha3:
        case InputKey::Alpha4:
        case InputKey::Alpha5:
        case InputKey::Alpha6:
            return "chooses a weapon";
        default:
            break;
    }
    // Controller button 0 is kept in both its any-controller and first-controller form.
    return PadButton(key) == 0 ? "presses a window's main button" : nullptr;
}

}  // namespace range
