/*
 * Converts floats, integers and booleans to text and back without regard to the locale, so a
 * mapping file reads the same on every machine. The parsers share one pattern: trim white space,
 * take off a sign where numbers allow one, then demand that the rest is used up completely. Text
 * that does not fit gives an empty result, not a default value.
 */
#include "game/input/InvariantNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/FloatChars.h"

namespace Korvex {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Takes one leading sign off `s`; what follows must start with a digit (or a point), which the
// callers check, so a second sign is refused there.
bool TakeSign(std::string_view& s) {
    // The sign is noted before it is removed, as the view no longer shows it afterwards.
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        s.remove_prefix(1);
    }
    return negative;
}

}  // namespace

std::string FormatInvariantFloat(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0.0f ? "Infinity" : "-Infinity";
    }
    char buffer[32];
    const auto result = engine::FloatToChars(buffer, buffer + sizeof(buffer), value, 7);
    // The conversion writes no terminating zero, so the string is built from the start and the
    // returned end.
    std::string out(buffer, result.ptr);
    // Gives the exponent a capital letter, so "1e-05" becomes "1E-05". NaN and the infinities have
    // already returned and keep their spelling.
    for (char& c : out) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return out;
}

std::optional<float> ParseInvariantFloat(std::string_view text) {
    std::string_view s = Trim(text);
    const bool negative = TakeSign(s);
    if (s.empty()) {
        return std::nullopt;
    }
    // A sign before NaN is accepted and dropped, whereas Infinity keeps it.
    if (EqualsIgnoreCase(s, "NaN")) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (EqualsIgnoreCase(s, "Infinity")) {
        return negative ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity();
    }
    // from_chars would also take "inf" and "nan(...)"; only digits and a point may start.
    if (!(s.front() == '.' || (s.front() >= '0' && s.front() <= '9'))) {
        return std::nullopt;
    }
    const char* end = s.data() + s.size();
    float value = 0.0f;
    auto [ptr, ec] = engine::FloatFromChars(s.data(), end, value);
    if (ec == std::errc::result_out_of_range) {
        // Too small for a float reads as 0 (or a denormal); too large is no number.
        double wide = 0.0;
        // The second try as a double tells the two cases apart: 1e-50 fits a double and becomes 0
        // in the cast, while 1e39 lies above the largest float, about 3.4e38, and is refused.
        auto [wptr, wec] = engine::FloatFromChars(s.data(), end, wide);
        if (wec != std::errc() || wptr != end ||
            std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
            return std::nullopt;
        }
        value = static_cast<float>(wide);
        ptr = wptr;
        ec = std::errc();
    }
    // Text left over after the number refuses the whole input, so "1,5" or "2x" does not pass as 1
    // or 2.
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string FormatInvariantInt(int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::optional<int32_t> ParseInvariantInt(std::string_view text) {
    std::string_view s = Trim(text);
    const bool negative = TakeSign(s);
    // from_chars would accept a minus of its own, so without this test "+-5" would be read as -5.
    if (s.empty() || s.front() < '0' || s.front() > '9') {
        return std::nullopt;
    }
    // Read as a wider magnitude so that -2147483648 parses.
    int64_t magnitude = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, magnitude);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // The sign decides at the edge: magnitude 2147483648 is valid with a minus and refused without
    // one.
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

const char* FormatInvariantBool(bool value) {
    return value ? "true" : "false";
}

// Accepts the two words in any letter case, so "TRUE" is true, but "1" and an empty text give no
// value.
std::optional<bool> ParseInvariantBool(std::string_view text) {
    const std::string_view s = Trim(text);
    if (EqualsIgnoreCase(s, "true")) {
        return true;
    }
    if (EqualsIgnoreCase(s, "false")) {
        return false;
    }
    return std::nullopt;
}

}  // namespace Korvex
