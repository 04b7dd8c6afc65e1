/*
 * Checks the text DecimalText gives for a float: at most seven significant digits, no exponent, no
 * sign on zero, and words for NaN and the infinities.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/DecimalText.h"

namespace engine {
namespace {

TEST(DecimalText, SevenSignificantDigitsInPlainNotation) {
    // Columns: the float, its text.
    struct Case {
        float value;
        const char* text;
    };
    // 123456789.0f is stored as 123456792; rounded to seven digits that is 1234568, and zeros fill
    // the last two places, giving 123456800.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {3.0f * static_cast<float>(1.0 / 60.0), "0.05"},
        {std::nextafter(1.0f, 0.0f), "0.9999999"},
        {100.0f / 3.0f, "33.33333"},
        {-2.5f, "-2.5"},
        {0.00003f, "0.00003"},
        {1.0e-7f, "0.0000001"},
        {1234567.0f, "1234567"},
        {123456789.0f, "123456800"},
        {1.0e20f, "100000000000000000000"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalText(c.value), c.text) << c.text;
    }
}

}  // namespace
}  // namespace engine
