#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Korvex {

// Number and boolean texts of the mapping file, the same under every C locale: a point as the
// decimal separator, no group separators.
//
// Floats are written in general form with up to 7 significant digits ("0", "0.25", "3",
// "1E-05", "1.234568E+07"; "NaN", "Infinity", "-Infinity") and read with surrounding white
// space, one leading sign, a decimal point and an exponent.
std::string FormatInvariantFloat(float value);
std::optional<float> ParseInvariantFloat(std::string_view text);
// Plain decimal with an optional leading sign (and surrounding white space when read).
std::string FormatInvariantInt(int32_t value);
std::optional<int32_t> ParseInvariantInt(std::string_view text);
// Written "true" / "false"; read with letter case ignored and surrounding white space.
const char* FormatInvariantBool(bool value);
std::optional<bool> ParseInvariantBool(std::string_view text);

}  // namespace Korvex
