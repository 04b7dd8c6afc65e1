/*
 * Converts floating-point numbers to and from text under the rules of std::from_chars and
 * std::to_chars, with a second route through the C library. On that route a pattern check first
 * finds where the number ends, and strtod or strtof then reads a terminated copy of that stretch
 * alone. The preprocessor picks the route that FloatFromChars and FloatToChars take.
 */
#include "engine/core/FloatChars.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The word must be given in lower case: setting the 0x20 bit folds the text's capital letters, and
// turns no other character into a letter. Running into the end counts as no match, so nothing past
// it is read.
bool StartsWithLetters(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last || (*p | 0x20) != *word) {
            return false;
        }
    }
    return true;
}

// Where a number the standard's general format would take ends, or null for none.
const char* PatternEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    if (StartsWithLetters(p, last, "inf")) {
        // Both lengths are tried, so "infinity" ends after 8 characters while "infinit" ends after
        // "inf".
        return StartsWithLetters(p, last, "infinity") ? p + 8 : p + 3;
    }
    if (StartsWithLetters(p, last, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last &&
                   (IsDigit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_')) {
                ++r;
            }
            // An unclosed bracket does not spoil the number: "nan(12" ends after "nan".
            if (r != last && *r == ')') {
                return r + 1;
            }
        }
        return q;
    }
    const char* digits = p;
    while (p != last && IsDigit(*p)) {
        ++p;
    }
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && IsDigit(*p)) {
            ++p;
        }
        // One digit on either side of the point is enough: "5." and ".5" pass, "." alone does not.
        any = any || p != fraction;
    }
    if (!any) {
        return nullptr;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        // An exponent without digits is not part of the number: "1e+" ends after the 1.
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) {
                ++q;
            }
            p = q;
        }
    }
    return p;
}

template <typename T, typename Convert>
std::from_chars_result ReadWithCLibrary(const char* first, const char* last, T& value,
                                        Convert convert) {
    const char* end = PatternEnd(first, last);
    if (!end) {
        return {first, std::errc::invalid_argument};
    }
    // The C library wants a terminated string, and would read hexadecimal after "0x", which
    // the pattern has already cut off.
    const std::string text(first, end);
    // The C library sets errno on an error but does not clear it on success, so an old ERANGE
    // would be taken for this number's.
    errno = 0;
    char* stop = nullptr;
    const T read = convert(text.c_str(), &stop);
    if (errno == ERANGE) {
        return {end, std::errc::result_out_of_range};
    }
    value = read;
    return {end, std::errc()};
}

}  // namespace

std::from_chars_result CLibraryFromChars(const char* first, const char* last, double& value) {
    return ReadWithCLibrary(first, last, value,
                            [](const char* s, char** e) { return std::strtod(s, e); });
}

// strtof rounds once, straight to float, and applies float's range: 1e39 is out of range here
// though a double holds it.
std::from_chars_result CLibraryFromChars(const char* first, const char* last, float& value) {
    return ReadWithCLibrary(first, last, value,
                            [](const char* s, char** e) { return std::strtof(s, e); });
}

std::to_chars_result CLibraryToChars(char* first, char* last, double value, int precision) {
    char buffer[64];
    // Printed aside first because snprintf adds a terminating null, for which the caller's range
    // need not have room; the null is not copied.
    const int n = std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
    if (n < 0 || n > last - first) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, buffer, static_cast<size_t>(n));
    return {first + n, std::errc()};
}

#if defined(__EMSCRIPTEN__)

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return CLibraryFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return CLibraryFromChars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, double value, int precision) {
    return CLibraryToChars(first, last, value, precision);
}

#else

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
std::to_chars_result FloatToChars(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}

#endif

}  // namespace engine
