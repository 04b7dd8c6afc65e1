/*
 * Pins down the text form of floats, integers and booleans in both directions, independent of
 * locale. Each test walks a table of inputs and expected results, where std::nullopt marks text
 * the parser must refuse. Values that don't fit the table's comparison, such as NaN, are checked
 * on their own afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/input/InvariantNumbers.h"

namespace Korvex {
namespace {

// Two limits meet here. 1234567 has seven digits and stays plain, while 12345678 has eight, so it
// is rounded to 1.234568 and gets an exponent. At the small end 0.0001 is still plain and 1e-5
// becomes 1E-05, with a two-digit exponent.
TEST(InvariantNumbers, FloatsAreWrittenWithUpToSevenSignificantDigits) {
    // Columns: value -> text.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {0.25f, "0.25"},
        {3.0f, "3"},
        {1e-5f, "1E-05"},
        {0.0001f, "0.0001"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {1.0f / 3.0f, "0.3333333"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatInvariantFloat(value), text);
    }
}

// Range errors are not symmetric: 1e-50 is too small for a float and reads as 0, but 1e400 is too
// large and is refused rather than read as infinity.
TEST(InvariantNumbers, FloatsAreReadWithSignExponentAndSurroundingSpace) {
    // Columns: text -> value (std::nullopt: does not parse).
    const std::pair<const char*, std::optional<float>> cases[] = {
        {" -2.5e1 ", -25.0f},
        {"+3", 3.0f},
        {"1E-05", 1e-5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"\t0.25\n", 0.25f},
        {"-0", -0.0f},
        {"1e-50", 0.0f},
        {"1,5", std::nullopt},
        {"1 000", std::nullopt},
        {"1.000,5", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << text << "'");
        const std::optional<float> parsed = ParseInvariantFloat(text);
        // Must stop here on a mismatch, since the dereference below needs both optionals to agree.
        ASSERT_EQ(parsed.has_value(), value.has_value());
        if (value) {
            EXPECT_FLOAT_EQ(*parsed, *value);
        }
    }
    // NaN equals nothing, itself included, so it needs isnan instead of a table row.
    EXPECT_TRUE(std::isnan(*ParseInvariantFloat("nan")));
    EXPECT_EQ(*ParseInvariantFloat("-Infinity"), -std::numeric_limits<float>::infinity());
}

// The integer rows sit on the int32_t edge: -2147483648 is the minimum and parses, while
// 2147483648 is one past the maximum and doesn't.
TEST(InvariantNumbers, IntegersAndBooleans) {
    // Columns: text -> integer.
    const std::pair<const char*, std::optional<int32_t>> ints[] = {
        {"7", 7},
        {" -7 ", -7},
        {"+3", 3},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::nullopt},
        {"3.0", std::nullopt},
        {"1e2", std::nullopt},
        {"", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const auto& [text, value] : ints) {
        EXPECT_EQ(ParseInvariantInt(text), value) << "'" << text << "'";
    }
    EXPECT_EQ(FormatInvariantInt(-12), "-12");
    // Columns: text -> boolean.
    const std::pair<const char*, std::optional<bool>> bools[] = {
        {"true", true},        {"TRUE", true},      {" False ", false},
        {"yes", std::nullopt}, {"1", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, value] : bools) {
        EXPECT_EQ(ParseInvariantBool(text), value) << "'" << text << "'";
    }
    // STREQ compares characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(FormatInvariantBool(true), "true");
}

}  // namespace
}  // namespace Korvex
