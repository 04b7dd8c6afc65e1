/*
 * Translates the input enums into the names used in mapping files and messages, and input type
 * names back into values. Unknown values get a fallback name, while an unknown name gives an empty
 * result.
 */
#include "game/input/InputTypes.h"

#include <array>

#include "engine/device/KeyNames.h"

namespace Korvex {

namespace {

// Indexed by the value of InputType, in both directions, so the order must follow the enum; a new
// member needs its name at the same position.
constexpr std::array<const char*, 7> kTypeNames = {"Button",      "MouseAxis",  "DigitalAxis",
                                                   "AnalogAxis",  "RemoteAxis", "RemoteButton",
                                                   "AnalogButton"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Folds ASCII letters only, which keeps the result independent of the locale.
        x = (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? static_cast<char>(y - 'A' + 'a') : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* PlayerName(PlayerID player) {
    switch (player) {
        case PlayerID::One:
            return "One";
        case PlayerID::Two:
            return "Two";
        case PlayerID::Three:
            return "Three";
        case PlayerID::Four:
            return "Four";
    }
    return "Unknown";
}

const char* InputTypeName(InputType type) {
    const auto i = static_cast<int32_t>(type);
    // A value such as -1 or 7 would index outside the table, so it takes entry 0, "Button".
    return i >= 0 && i < static_cast<int32_t>(kTypeNames.size())
               ? kTypeNames[static_cast<size_t>(i)]
               : kTypeNames[0];
}

const char* InputKeyName(InputKey key) {
    const char* name = engine::KeyName(key);
    return name ? name : "None";
}

std::optional<InputType> InputTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kTypeNames.size(); ++i) {
        if (EqualsIgnoreCase(name, kTypeNames[i])) {
            return static_cast<InputType>(i);
        }
    }
    return std::nullopt;
}

}  // namespace Korvex
