#include "engine/core/FloatChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace engine::testing {
namespace {

// The browser build reads and writes numbers through the C library; here, in the "C" locale,
// it is held to the standard conversions the desktop uses: the same value, the same end, the
// same error, for what content, settings and the mapping file hold and for the bad cases.
const char* const kTexts[] = {
    "0",     "-0",       "1",   "0.5",       ".5",           "5.",    "-12.25",
    "1e3",   "1E-3",     "1e",  "1e+",       "2.5e+2x",      "  1",   "+1",
    "-",     ".",        "",    "abc",       "0x1A",         "1,5",   "inf",
    "-INF",  "Infinity", "nan", "nan(12)",   "3.4028235e38", "1e39",  "1e-50",
    "1e400", "-1e400",   "0.1", "123456789", "1.0000001",    "7e-46",
};

template <typename T>
void ExpectSameRead(const char* text) {
    const char* last = text + std::strlen(text);
    T standard = T(-7), clib = T(-7);
    const auto a = std::from_chars(text, last, standard, std::chars_format::general);
    const auto b = CLibraryFromChars(text, last, clib);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    EXPECT_EQ(a.ptr - text, b.ptr - text) << '"' << text << '"';
    if (a.ec == std::errc() && b.ec == std::errc()) {
        if (std::isnan(standard)) {
            EXPECT_TRUE(std::isnan(clib)) << text;
        } else {
            EXPECT_EQ(standard, clib) << '"' << text << '"';
            EXPECT_EQ(std::signbit(standard), std::signbit(clib)) << text;
        }
    }
}

TEST(FloatChars, TheCLibraryReadsAsTheStandardDoes) {
    for (const char* text : kTexts) {
        ExpectSameRead<double>(text);
        ExpectSameRead<float>(text);
    }
}

TEST(FloatChars, TheCLibraryWritesAsTheStandardDoes) {
    const double values[] = {0.0,  -0.0,   1.0,  0.1f,   1.0 / 3.0, 123456789.0,
                             1e-7, 2.5e21, -0.5, 3.4e38, 1e-40,     100000.0};
    for (double v : values) {
        for (int precision : {1, 6, 7, 17}) {
            char a[64], b[64];
            const auto ra =
                std::to_chars(a, a + sizeof(a), v, std::chars_format::general, precision);
            const auto rb = CLibraryToChars(b, b + sizeof(b), v, precision);
            ASSERT_EQ(rb.ec, std::errc());
            EXPECT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr)) << v << " %." << precision;
        }
    }
    char small[3];
    EXPECT_EQ(CLibraryToChars(small, small + sizeof(small), 1234.0, 6).ec,
              std::errc::value_too_large);
}

}  // namespace
}  // namespace engine::testing
