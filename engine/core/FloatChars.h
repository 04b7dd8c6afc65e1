#pragma once

#include <charconv>
#include <system_error>

namespace engine {

// Locale-free conversions of floating-point numbers, as std::from_chars and std::to_chars do
// them. The browser toolchain's standard library has only the integer ones; there these read
// and write through the C library, whose locale is always "C", with the same rules: no leading
// blank or '+', no hexadecimal, "inf" and "nan" taken, `result_out_of_range` (the value left
// as it was) for a number beyond the type's range.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
// The general format with `precision` significant digits, as printf's "%.*g".
std::to_chars_result FloatToChars(char* first, char* last, double value, int precision);

// The C-library versions themselves, which the browser build uses; on the desktop only tests
// call them (in the "C" locale), to hold them to the standard ones.
std::from_chars_result CLibraryFromChars(const char* first, const char* last, double& value);
std::from_chars_result CLibraryFromChars(const char* first, const char* last, float& value);
std::to_chars_result CLibraryToChars(char* first, char* last, double value, int precision);

}  // namespace engine
