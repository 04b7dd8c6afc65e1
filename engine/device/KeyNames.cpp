// Index of this file:
//   [SECTION] the table of names
//   [SECTION] names and codes
//   [SECTION] lookups that ignore case
//   [SECTION] enumerating the codes

#include "engine/device/KeyNames.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// =================================================================================================
// [SECTION] the table of names

namespace {

// Translates between key codes and their written names, with two constant tables as the one source
// for every lookup. Code to name is a binary search over the main table, so the main table must
// stay sorted by code. Exact name to code scans the main table and then the aliases. The
// case-blind lookup searches a lowered, sorted copy of both tables, built on its first use and
// shared by later calls. Enumeration and the validity check use the main table alone, so a code
// missing there has no name, is not valid and is not listed.
struct Entry {
    // In the main table this is the search key and appears once per entry. In the alias table a
    // code may repeat, as RightCommand does for "RightApple" and "RightMeta".
    KeyCode code;
    // A string literal, so it lives for the whole run. KeyName hands this pointer out directly,
    // without a copy.
    const char* name;
};

// Every code with its written name, in code order.
constexpr Entry kNames[] = {
    {KeyCode::None, "None"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Clear, "Clear"},
    {KeyCode::Return, "Return"},
    {KeyCode::Pause, "Pause"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Exclaim, "Exclaim"},
    {KeyCode::DoubleQuote, "DoubleQuote"},
    {KeyCode::Hash, "Hash"},
    {KeyCode::Dollar, "Dollar"},
    {KeyCode::Percent, "Percent"},
    {KeyCode::Ampersand, "Ampersand"},
    {KeyCode::Quote, "Quote"},
    {KeyCode::LeftParen, "LeftParen"},
    {KeyCode::RightParen, "RightParen"},
    {KeyCode::Asterisk, "Asterisk"},
    {KeyCode::Plus, "Plus"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"},
    {KeyCode::Alpha0, "Alpha0"},
    {KeyCode::Alpha1, "Alpha1"},
    {KeyCode::Alpha2, "Alpha2"},
    {KeyCode::Alpha3, "Alpha3"},
    {KeyCode::Alpha4, "Alpha4"},
    {KeyCode::Alpha5, "Alpha5"},
    {KeyCode::Alpha6, "Alpha6"},
    {KeyCode::Alpha7, "Alpha7"},
    {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"},
    {KeyCode::Colon, "Colon"},
    {KeyCode::Semicolon, "Semicolon"},
    {KeyCode::Less, "Less"},
    {KeyCode::Equals, "Equals"},
    {KeyCode::Greater, "Greater"},
    {KeyCode::Question, "Question"},
    {KeyCode::At, "At"},
    {KeyCode::LeftBracket, "LeftBracket"},
    {KeyCode::Backslash, "Backslash"},
    {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::Caret, "Caret"},
    {KeyCode::Underscore, "Underscore"},
    {KeyCode::BackQuote, "BackQuote"},
    {KeyCode::A, "A"},
    {KeyCode::B, "B"},
    {KeyCode::C, "C"},
    {KeyCode::D, "D"},
    {KeyCode::E, "E"},
    {KeyCode::F, "F"},
    {KeyCode::G, "G"},
    {KeyCode::H, "H"},
    {KeyCode::I, "I"},
    {KeyCode::J, "J"},
    {KeyCode::K, "K"},
    {KeyCode::L, "L"},
    {KeyCode::M, "M"},
    {KeyCode::N, "N"},
    {KeyCode::O, "O"},
    {KeyCode::P, "P"},
    {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},
    {KeyCode::S, "S"},
    {KeyCode::T, "T"},
    {KeyCode::U, "U"},
    {KeyCode::V, "V"},
    {KeyCode::W, "W"},
    {KeyCode::X, "X"},
    {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::LeftCurlyBracket, "LeftCurlyBracket"},
    {KeyCode::Pipe, "Pipe"},
    {KeyCode::RightCurlyBracket, "RightCurlyBracket"},
    {KeyCode::Tilde, "Tilde"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::Keypad0, "Keypad0"},
    {KeyCode::Keypad1, "Keypad1"},
    {KeyCode::Keypad2, "Keypad2"},
    {KeyCode::Keypad3, "Keypad3"},
    {KeyCode::Keypad4, "Keypad4"},
    {KeyCode::Keypad5, "Keypad5"},
    {KeyCode::Keypad6, "Keypad6"},
    {KeyCode::Keypad7, "Keypad7"},
    {KeyCode::Keypad8, "Keypad8"},
    {KeyCode::Keypad9, "Keypad9"},
    {KeyCode::KeypadPeriod, "KeypadPeriod"},
    {KeyCode::KeypadDivide, "KeypadDivide"},
    {KeyCode::KeypadMultiply, "KeypadMultiply"},
    {KeyCode::KeypadMinus, "KeypadMinus"},
    {KeyCode::KeypadPlus, "KeypadPlus"},
    {KeyCode::KeypadEnter, "KeypadEnter"},
    {KeyCode::KeypadEquals, "KeypadEquals"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},
    {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"},
    {KeyCode::F13, "F13"},
    {KeyCode::F14, "F14"},
    {KeyCode::F15, "F15"},
    {KeyCode::Numlock, "Numlock"},
    {KeyCode::CapsLock, "CapsLock"},
    {KeyCode::ScrollLock, "ScrollLock"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightCommand, "RightCommand"},
    {KeyCode::LeftCommand, "LeftCommand"},
    {KeyCode::LeftWindows, "LeftWindows"},
    {KeyCode::RightWindows, "RightWindows"},
    {KeyCode::AltGr, "AltGr"},
    {KeyCode::Help, "Help"},
    {KeyCode::Print, "Print"},
    {KeyCode::SysReq, "SysReq"},
    {KeyCode::Break, "Break"},
    {KeyCode::Menu, "Menu"},
    {KeyCode::Mouse0, "Mouse0"},
    {KeyCode::Mouse1, "Mouse1"},
    {KeyCode::Mouse2, "Mouse2"},
    {KeyCode::Mouse3, "Mouse3"},
    {KeyCode::Mouse4, "Mouse4"},
    {KeyCode::Mouse5, "Mouse5"},
    {KeyCode::Mouse6, "Mouse6"},
    {KeyCode::JoystickButton0, "JoystickButton0"},
    {KeyCode::JoystickButton1, "JoystickButton1"},
    {KeyCode::JoystickButton2, "JoystickButton2"},
    {KeyCode::JoystickButton3, "JoystickButton3"},
    {KeyCode::JoystickButton4, "JoystickButton4"},
    {KeyCode::JoystickButton5, "JoystickButton5"},
    {KeyCode::JoystickButton6, "JoystickButton6"},
    {KeyCode::JoystickButton7, "JoystickButton7"},
    {KeyCode::JoystickButton8, "JoystickButton8"},
    {KeyCode::JoystickButton9, "JoystickButton9"},
    {KeyCode::JoystickButton10, "JoystickButton10"},
    {KeyCode::JoystickButton11, "JoystickButton11"},
    {KeyCode::JoystickButton12, "JoystickButton12"},
    {KeyCode::JoystickButton13, "JoystickButton13"},
    {KeyCode::JoystickButton14, "JoystickButton14"},
    {KeyCode::JoystickButton15, "JoystickButton15"},
    {KeyCode::JoystickButton16, "JoystickButton16"},
    {KeyCode::JoystickButton17, "JoystickButton17"},
    {KeyCode::JoystickButton18, "JoystickButton18"},
    {KeyCode::JoystickButton19, "JoystickButton19"},
    {KeyCode::Joystick1Button0, "Joystick1Button0"},
    {KeyCode::Joystick1Button1, "Joystick1Button1"},
    {KeyCode::Joystick1Button2, "Joystick1Button2"},
    {KeyCode::Joystick1Button3, "Joystick1Button3"},
    {KeyCode::Joystick1Button4, "Joystick1Button4"},
    {KeyCode::Joystick1Button5, "Joystick1Button5"},
    {KeyCode::Joystick1Button6, "Joystick1Button6"},
    {KeyCode::Joystick1Button7, "Joystick1Button7"},
    {KeyCode::Joystick1Button8, "Joystick1Button8"},
    {KeyCode::Joystick1Button9, "Joystick1Button9"},
    {KeyCode::Joystick1Button10, "Joystick1Button10"},
    {KeyCode::Joystick1Button11, "Joystick1Button11"},
    {KeyCode::Joystick1Button12, "Joystick1Button12"},
    {KeyCode::Joystick1Button13, "Joystick1Button13"},
    {KeyCode::Joystick1Button14, "Joystick1Button14"},
    {KeyCode::Joystick1Button15, "Joystick1Button15"},
    {KeyCode::Joystick1Button16, "Joystick1Button16"},
    {KeyCode::Joystick1Button17, "Joystick1Button17"},
    {KeyCode::Joystick1Button18, "Joystick1Button18"},
    {KeyCode::Joystick1Button19, "Joystick1Button19"},
    {KeyCode::Joystick2Button0, "Joystick2Button0"},
    {KeyCode::Joystick2Button1, "Joystick2Button1"},
    {KeyCode::Joystick2Button2, "Joystick2Button2"},
    {KeyCode::Joystick2Button3, "Joystick2Button3"},
    {KeyCode::Joystick2Button4, "Joystick2Button4"},
    {KeyCode::Joystick2Button5, "Joystick2Button5"},
    {KeyCode::Joystick2Button6, "Joystick2Button6"},
    {KeyCode::Joystick2Button7, "Joystick2Button7"},
    {KeyCode::Joystick2Button8, "Joystick2Button8"},
    {KeyCode::Joystick2Button9, "Joystick2Button9"},
    {KeyCode::Joystick2Button10, "Joystick2Button10"},
    {KeyCode::Joystick2Button11, "Joystick2Button11"},
    {KeyCode::Joystick2Button12, "Joystick2Button12"},
    {KeyCode::Joystick2Button13, "Joystick2Button13"},
    {KeyCode::Joystick2Button14, "Joystick2Button14"},
    {KeyCode::Joystick2Button15, "Joystick2Button15"},
    {KeyCode::Joystick2Button16, "Joystick2Button16"},
    {KeyCode::Joystick2Button17, "Joystick2Button17"},
    {KeyCode::Joystick2Button18, "Joystick2Button18"},
    {KeyCode::Joystick2Button19, "Joystick2Button19"},
    {KeyCode::Joystick3Button0, "Joystick3Button0"},
    {KeyCode::Joystick3Button1, "Joystick3Button1"},
    {KeyCode::Joystick3Button2, "Joystick3Button2"},
    {KeyCode::Joystick3Button3, "Joystick3Button3"},
    {KeyCode::Joystick3Button4, "Joystick3Button4"},
    {KeyCode::Joystick3Button5, "Joystick3Button5"},
    {KeyCode::Joystick3Button6, "Joystick3Button6"},
    {KeyCode::Joystick3Button7, "Joystick3Button7"},
    {KeyCode::Joystick3Button8, "Joystick3Button8"},
    {KeyCode::Joystick3Button9, "Joystick3Button9"},
    {KeyCode::Joystick3Button10, "Joystick3Button10"},
    {KeyCode::Joystick3Button11, "Joystick3Button11"},
    {KeyCode::Joystick3Button12, "Joystick3Button12"},
    {KeyCode::Joystick3Button13, "Joystick3Button13"},
    {KeyCode::Joystick3Button14, "Joystick3Button14"},
    {KeyCode::Joystick3Button15, "Joystick3Button15"},
    {KeyCode::Joystick3Button16, "Joystick3Button16"},
    {KeyCode::Joystick3Button17, "Joystick3Button17"},
    {KeyCode::Joystick3Button18, "Joystick3Button18"},
    {KeyCode::Joystick3Button19, "Joystick3Button19"},
    {KeyCode::Joystick4Button0, "Joystick4Button0"},
    {KeyCode::Joystick4Button1, "Joystick4Button1"},
    {KeyCode::Joystick4Button2, "Joystick4Button2"},
    {KeyCode::Joystick4Button3, "Joystick4Button3"},
    {KeyCode::Joystick4Button4, "Joystick4Button4"},
    {KeyCode::Joystick4Button5, "Joystick4Button5"},
    {KeyCode::Joystick4Button6, "Joystick4Button6"},
    {KeyCode::Joystick4Button7, "Joystick4Button7"},
    {KeyCode::Joystick4Button8, "Joystick4Button8"},
    {KeyCode::Joystick4Button9, "Joystick4Button9"},
    {KeyCode::Joystick4Button10, "Joystick4Button10"},
    {KeyCode::Joystick4Button11, "Joystick4Button11"},
    {KeyCode::Joystick4Button12, "Joystick4Button12"},
    {KeyCode::Joystick4Button13, "Joystick4Button13"},
    {KeyCode::Joystick4Button14, "Joystick4Button14"},
    {KeyCode::Joystick4Button15, "Joystick4Button15"},
    {KeyCode::Joystick4Button16, "Joystick4Button16"},
    {KeyCode::Joystick4Button17, "Joystick4Button17"},
    {KeyCode::Joystick4Button18, "Joystick4Button18"},
    {KeyCode::Joystick4Button19, "Joystick4Button19"},
    {KeyCode::Joystick5Button0, "Joystick5Button0"},
    {KeyCode::Joystick5Button1, "Joystick5Button1"},
    {KeyCode::Joystick5Button2, "Joystick5Button2"},
    {KeyCode::Joystick5Button3, "Joystick5Button3"},
    {KeyCode::Joystick5Button4, "Joystick5Button4"},
    {KeyCode::Joystick5Button5, "Joystick5Button5"},
    {KeyCode::Joystick5Button6, "Joystick5Button6"},
    {KeyCode::Joystick5Button7, "Joystick5Button7"},
    {KeyCode::Joystick5Button8, "Joystick5Button8"},
    {KeyCode::Joystick5Button9, "Joystick5Button9"},
    {KeyCode::Joystick5Button10, "Joystick5Button10"},
    {KeyCode::Joystick5Button11, "Joystick5Button11"},
    {KeyCode::Joystick5Button12, "Joystick5Button12"},
    {KeyCode::Joystick5Button13, "Joystick5Button13"},
    {KeyCode::Joystick5Button14, "Joystick5Button14"},
    {KeyCode::Joystick5Button15, "Joystick5Button15"},
    {KeyCode::Joystick5Button16, "Joystick5Button16"},
    {KeyCode::Joystick5Button17, "Joystick5Button17"},
    {KeyCode::Joystick5Button18, "Joystick5Button18"},
    {KeyCode::Joystick5Button19, "Joystick5Button19"},
    {KeyCode::Joystick6Button0, "Joystick6Button0"},
    {KeyCode::Joystick6Button1, "Joystick6Button1"},
    {KeyCode::Joystick6Button2, "Joystick6Button2"},
    {KeyCode::Joystick6Button3, "Joystick6Button3"},
    {KeyCode::Joystick6Button4, "Joystick6Button4"},
    {KeyCode::Joystick6Button5, "Joystick6Button5"},
    {KeyCode::Joystick6Button6, "Joystick6Button6"},
    {KeyCode::Joystick6Button7, "Joystick6Button7"},
    {KeyCode::Joystick6Button8, "Joystick6Button8"},
    {KeyCode::Joystick6Button9, "Joystick6Button9"},
    {KeyCode::Joystick6Button10, "Joystick6Button10"},
    {KeyCode::Joystick6Button11, "Joystick6Button11"},
    {KeyCode::Joystick6Button12, "Joystick6Button12"},
    {KeyCode::Joystick6Button13, "Joystick6Button13"},
    {KeyCode::Joystick6Button14, "Joystick6Button14"},
    {KeyCode::Joystick6Button15, "Joystick6Button15"},
    {KeyCode::Joystick6Button16, "Joystick6Button16"},
    {KeyCode::Joystick6Button17, "Joystick6Button17"},
    {KeyCode::Joystick6Button18, "Joystick6Button18"},
    {KeyCode::Joystick6Button19, "Joystick6Button19"},
    {KeyCode::Joystick7Button0, "Joystick7Button0"},
    {KeyCode::Joystick7Button1, "Joystick7Button1"},
    {KeyCode::Joystick7Button2, "Joystick7Button2"},
    {KeyCode::Joystick7Button3, "Joystick7Button3"},
    {KeyCode::Joystick7Button4, "Joystick7Button4"},
    {KeyCode::Joystick7Button5, "Joystick7Button5"},
    {KeyCode::Joystick7Button6, "Joystick7Button6"},
    {KeyCode::Joystick7Button7, "Joystick7Button7"},
    {KeyCode::Joystick7Button8, "Joystick7Button8"},
    {KeyCode::Joystick7Button9, "Joystick7Button9"},
    {KeyCode::Joystick7Button10, "Joystick7Button10"},
    {KeyCode::Joystick7Button11, "Joystick7Button11"},
    {KeyCode::Joystick7Button12, "Joystick7Button12"},
    {KeyCode::Joystick7Button13, "Joystick7Button13"},
    {KeyCode::Joystick7Button14, "Joystick7Button14"},
    {KeyCode::Joystick7Button15, "Joystick7Button15"},
    {KeyCode::Joystick7Button16, "Joystick7Button16"},
    {KeyCode::Joystick7Button17, "Joystick7Button17"},
    {KeyCode::Joystick7Button18, "Joystick7Button18"},
    {KeyCode::Joystick7Button19, "Joystick7Button19"},
    {KeyCode::Joystick8Button0, "Joystick8Button0"},
    {KeyCode::Joystick8Button1, "Joystick8Button1"},
    {KeyCode::Joystick8Button2, "Joystick8Button2"},
    {KeyCode::Joystick8Button3, "Joystick8Button3"},
    {KeyCode::Joystick8Button4, "Joystick8Button4"},
    {KeyCode::Joystick8Button5, "Joystick8Button5"},
    {KeyCode::Joystick8Button6, "Joystick8Button6"},
    {KeyCode::Joystick8Button7, "Joystick8Button7"},
    {KeyCode::Joystick8Button8, "Joystick8Button8"},
    {KeyCode::Joystick8Button9, "Joystick8Button9"},
    {KeyCode::Joystick8Button10, "Joystick8Button10"},
    {KeyCode::Joystick8Button11, "Joystick8Button11"},
    {KeyCode::Joystick8Button12, "Joystick8Button12"},
    {KeyCode::Joystick8Button13, "Joystick8Button13"},
    {KeyCode::Joystick8Button14, "Joystick8Button14"},
    {KeyCode::Joystick8Button15, "Joystick8Button15"},
    {KeyCode::Joystick8Button16, "Joystick8Button16"},
    {KeyCode::Joystick8Button17, "Joystick8Button17"},
    {KeyCode::Joystick8Button18, "Joystick8Button18"},
    {KeyCode::Joystick8Button19, "Joystick8Button19"},
};

// Other names accepted when reading; never written.
constexpr Entry kAliases[] = {
    {KeyCode::RightCommand, "RightApple"},
    {KeyCode::RightCommand, "RightMeta"},
    {KeyCode::LeftCommand, "LeftApple"},
    {KeyCode::LeftCommand, "LeftMeta"},
};

}  // namespace

// =================================================================================================
// [SECTION] names and codes

const char* KeyName(KeyCode code) {
    // Binary search for the first entry whose code is not below the wanted one. This relies on the
    // table being in ascending code order: an entry added out of place can make itself or other
    // codes unfindable, with no error at build time. The comparison takes an entry on the left and
    // a bare code on the right, the argument order lower_bound uses.
    const auto it = std::lower_bound(std::begin(kNames), std::end(kNames), code,
                                     [](const Entry& e, KeyCode c) { return e.code < c; });
    // The search also stops somewhere for a code that is not in the table: at the next higher
    // entry, or at the end when the code is above all entries. The end test must come first, since
    // the end position cannot be read. The equality test then turns a stop at a neighbour into
    // null instead of returning that neighbour's name.
    return it != std::end(kNames) && it->code == code ? it->name : nullptr;
}

// Runs in time proportional to the table size, so it suits loading and setup better than work
// repeated for many names. An alias does not survive a round trip: "LeftApple" gives LeftCommand,
// which KeyName writes as "LeftCommand".
std::optional<KeyCode> KeyFromName(std::string_view name) {
    // The table is sorted by code, not by name, so a lookup by name has to walk it.
    for (const Entry& e : kNames) {
        // Compares the whole text including its length, so "F1" does not match "F10", and "w" does
        // not match "W".
        if (name == e.name) {
            return e.code;
        }
    }
    // Reached only when no main name matched. If an alias were ever spelled like a main name, the
    // main name would win.
    for (const Entry& e : kAliases) {
        if (name == e.name) {
            return e.code;
        }
    }
    // Unknown and empty names both end here, which lets a caller tell them apart from a real
    // KeyCode::None, returned for the text "None".
    return std::nullopt;
}

// =================================================================================================
// [SECTION] lookups that ignore case

namespace {

// Changes only A to Z and passes other bytes through, independent of the locale. For example 'Q'
// is 16 after 'A', so it becomes the letter 16 after 'a', which is 'q'. Digits keep their value,
// so "Keypad7" differs from its lowered form only in the K. The arithmetic is done in int, hence
// the cast back to char.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Makes an owned lowered copy, used for the stored side of the index. The lookup itself lowers its
// argument on the fly instead.
std::string Lowered(std::string_view text) {
    std::string out(text);
    // Writes back over the input range, which transform allows. The length never changes, as each
    // byte maps to exactly one byte.
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// Names and aliases in lower case, sorted, for lookups that ignore case without scanning.
const std::vector<std::pair<std::string, KeyCode>>& LowerCaseIndex() {
    // A local static is initialised once, on the first call, and the language makes concurrent
    // first calls wait for that to finish. Afterwards the vector is const, so readers need no
    // lock. The lambda runs immediately and exists only so the finished vector can be const.
    static const std::vector<std::pair<std::string, KeyCode>> index = [] {
        std::vector<std::pair<std::string, KeyCode>> v;
        // Main names go in ahead of the aliases. Together with the stable sort below, this keeps a
        // main name in front of an alias with the same lowered text, so it has the same precedence
        // as in KeyFromName.
        for (const Entry& e : kNames) {
            v.emplace_back(Lowered(e.name), e.code);
        }
        for (const Entry& e : kAliases) {
            v.emplace_back(Lowered(e.name), e.code);
        }
        // Orders by text alone, leaving equal texts in insertion order. The order is plain byte
        // order with a shorter prefix first: "f1", "f10", "f11", and only later "f2". The search
        // in KeyFromNameIgnoreCase must compare by the same rule, or it would miss entries.
        std::stable_sort(v.begin(), v.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return v;
    }();
    // Refers to the static vector, so callers can hold the reference without copying the strings.
    return index;
}

}  // namespace

// Finds the same names and aliases as KeyFromName, but by binary search in the lowered index, so
// it takes few comparisons even for a name that does not exist. The first call also pays for
// building the index.
std::optional<KeyCode> KeyFromNameIgnoreCase(std::string_view name) {
    const auto& index = LowerCaseIndex();
    // Compares `name` lowered, character by character, without making a copy of it.
    const auto less = [](std::string_view a, std::string_view b) {
        // Only the shared length is compared byte by byte, which keeps both indexes in range when
        // the texts differ in length.
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            // Both sides are lowered because the comparison is used in both directions below, with
            // the caller's text once on the right and once on the left. Index text is already
            // lower case, and lowering it again changes nothing.
            const char x = Lower(a[i]);
            const char y = Lower(b[i]);
            if (x != y) {
                // The first differing byte decides. "leftalt" sorts before "leftarrow" because 'l'
                // comes before 'r' in the sixth place.
                return x < y;
            }
        }
        // One text is a prefix of the other, or they are equal. The shorter sorts first, matching
        // the order of the index; equal lengths give false, which is how equality shows up in both
        // directions.
        return a.size() < b.size();
    };
    // Finds the first index entry that is not below the lowered name. With equal entries that is
    // the one inserted first.
    const auto it = std::lower_bound(index.begin(), index.end(), name,
                                     [&](const std::pair<std::string, KeyCode>& e,
                                         std::string_view n) { return less(e.first, n); });
    // The entry is already known not to be below the name, so if the name is not below the entry
    // either, the two are equal. "LEFTSHIFT" stops at "leftshift" and passes. "leftal" stops at
    // "leftalt", but as a shorter prefix it is below that entry, so the result is empty.
    if (it != index.end() && !less(name, it->first)) {
        return it->second;
    }
    return std::nullopt;
}

// =================================================================================================
// [SECTION] enumerating the codes

bool IsKeyCode(int32_t value) {
    // Valid means listed in the main table, not merely within the range of codes: numbers in the
    // gaps between entries give false. KeyCode::None is listed, so its value counts as valid.
    return KeyName(static_cast<KeyCode>(value)) != nullptr;
}

// Builds a new vector on each call, in table order and with the original letter case. Each pair
// holds the alias first and its code second, so one code can appear in several pairs.
std::vector<std::pair<std::string, KeyCode>> KeyAliases() {
    std::vector<std::pair<std::string, KeyCode>> out;
    for (const Entry& e : kAliases) {
        out.emplace_back(e.name, e.code);
    }
    return out;
}

// Counts main entries including KeyCode::None; aliases are left out, so a scan meets each code
// once.
size_t KeyCodeCount() {
    return std::size(kNames);
}

// The index is a position in the table, not a code: 0 gives None, 1 gives Backspace and 2 gives
// Tab. It must be below KeyCodeCount(), as no check is made here. A scan over real keys has to
// skip position 0 itself.
KeyCode KeyCodeAt(size_t index) {
    return kNames[index].code;
}

}  // namespace engine
