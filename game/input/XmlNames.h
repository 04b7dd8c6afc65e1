/*
 * Keeps the spelling of the mapping file's elements and attributes in one place as shared
 * constants. A changed string no longer matches the files already saved.
 */
#pragma once

namespace Korvex::xml {

// Element and attribute names of the mapping file; case-sensitive.
inline constexpr const char* kRoot = "Input";
// These four correspond to the four player defaults in SaveLoadParameters.
inline constexpr const char* kPlayerOneDefault = "playerOneDefault";
inline constexpr const char* kPlayerTwoDefault = "playerTwoDefault";
inline constexpr const char* kPlayerThreeDefault = "playerThreeDefault";
inline constexpr const char* kPlayerFourDefault = "playerFourDefault";
inline constexpr const char* kInputConfiguration = "InputConfiguration";
inline constexpr const char* kAxisConfiguration = "AxisConfiguration";
// Being plain character pointers, these must be compared by content, for example through
// std::string_view; == between two of them compares addresses.
inline constexpr const char* kName = "name";
inline constexpr const char* kDescription = "description";
inline constexpr const char* kPositive = "positive";
inline constexpr const char* kAltPositive = "altPositive";
inline constexpr const char* kNegative = "negative";
inline constexpr const char* kAltNegative = "altNegative";
inline constexpr const char* kDeadZone = "deadZone";
inline constexpr const char* kGravity = "gravity";
inline constexpr const char* kSensitivity = "sensitivity";
inline constexpr const char* kSnap = "snap";
inline constexpr const char* kInvert = "invert";
inline constexpr const char* kType = "type";
inline constexpr const char* kAxis = "axis";
inline constexpr const char* kJoystick = "joystick";

}  // namespace Korvex::xml
