#include "engine/core/DecimalText.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace engine {

namespace {

constexpr int kSignificantDigits = 7;

}  // namespace

std::string DecimalText(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0.0f ? "Infinity" : "-Infinity";
    }
    if (value == 0.0f) {
        return "0";  // also for -0
    }
    // Rounded once, in scientific form ("9.999999e-01"); the plain form is laid out from its
    // digits and exponent, so a rounding that carries into a new digit moves the exponent too.
    const std::string sci =
        fmt::format("{:.{}e}", std::abs(static_cast<double>(value)), kSignificantDigits - 1);
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    int exponent = 0;
    const char* first = sci.data() + e + 1;
    if (*first == '+') {
        ++first;
    }
    std::from_chars(first, sci.data() + sci.size(), exponent);

    std::string out = value < 0.0f ? "-" : "";
    if (exponent >= 0) {
        const size_t whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() < whole) {
            digits.append(whole - digits.size(), '0');
        }
        out += digits.substr(0, whole);
        digits.erase(0, whole);
    } else {
        out += '0';
        digits.insert(0, static_cast<size_t>(-exponent - 1), '0');
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    if (!digits.empty()) {
        out += '.';
        out += digits;
    }
    return out;
}

}  // namespace engine
