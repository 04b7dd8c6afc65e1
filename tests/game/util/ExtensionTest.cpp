/*
 * Checks the helpers for spacing words, for percentages and for random points around a centre. The
 * first two are plain tables of input and result; the random ones draw many points under a seeded
 * harness and check both the limits and the spread.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/util/Extension.h"
#include "support/SceneHarness.h"

namespace Korvex::Utility {
namespace {

// A capital gets a space unless it comes first or already follows one. Each capital of a run
// counts, so "HUD" becomes "H U D", while a digit gets none.
TEST(Extension, AddSpacesPutsASpaceBeforeEachLaterCapital) {
    // Columns: text -> spaced text.
    const std::pair<const char*, const char*> cases[] = {
        {"TakeOut", "Take Out"},
        {"HUDManager", "H U D Manager"},
        {"Take Out Now", "Take Out Now"},
        {"already spaced", "already spaced"},
        {"A", "A"},
        {"", ""},
        {"aB", "a B"},
        {"Größe Über", "Größe Über"},
        {"fire2Weapon", "fire2 Weapon"},
    };
    for (const auto& [text, spaced] : cases) {
        EXPECT_EQ(Extension::AddSpaces(text), spaced) << text;
    }
}

// The result is value / maximum * 100, as in 25 / 200 * 100 = 12.5, and it is not capped: 30 of 20
// gives 150.
TEST(Extension, GetPersentIsAShareOfTheMaximum) {
    // Columns: value, maximum -> percent.
    const std::tuple<float, float, float> cases[] = {{25.0f, 200.0f, 12.5f},
                                                     {50.0f, 50.0f, 100.0f},
                                                     {0.0f, 10.0f, 0.0f},
                                                     {30.0f, 20.0f, 150.0f}};
    for (const auto& [value, maximum, percent] : cases) {
        EXPECT_FLOAT_EQ(Extension::GetPersent(value, maximum), percent);
    }
}

TEST(Extension, RandomPointsStayInTheirAreaAtTheCentresHeight) {
    engine::testing::HarnessOptions options;
    // A fixed seed makes the draws repeatable, so the spread checks below do not hang on luck.
    options.seed = 42;
    engine::testing::SceneHarness h(std::move(options));
    const engine::Vector3 centre{3.0f, 7.0f, -2.0f};
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        // Length comes before width in the arguments; half of each is the reach to either side, 5
        // along z and 1 along x.
        const engine::Vector3 p = Extension::RandomPositionInRectangle(centre, 10.0f, 2.0f);
        EXPECT_FLOAT_EQ(p.y, 7.0f);
        minX = std::min(minX, p.x - centre.x);
        maxX = std::max(maxX, p.x - centre.x);
        minZ = std::min(minZ, p.z - centre.z);
        maxZ = std::max(maxZ, p.z - centre.z);
    }
    // Width (2) along x, length (10) along z, and the samples spread over the whole area.
    EXPECT_GE(minX, -1.0f);
    EXPECT_LE(maxX, 1.0f);
    EXPECT_GE(minZ, -5.0f);
    EXPECT_LE(maxZ, 5.0f);
    // The limits alone would pass if every point were the centre. Evenly spread, about 5% of the
    // points, some 100 of 2000, fall beyond each of these marks.
    EXPECT_LT(minX, -0.9f);
    EXPECT_GT(maxX, 0.9f);
    EXPECT_LT(minZ, -4.5f);
    EXPECT_GT(maxZ, 4.5f);

    float farthest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const engine::Vector3 p = Extension::RandomPositionInCircle(centre, 4.0f);
        EXPECT_FLOAT_EQ(p.y, 7.0f);
        const float d = std::hypot(p.x - centre.x, p.z - centre.z);
        // The small slack absorbs float rounding at the rim.
        EXPECT_LE(d, 4.0f + 1e-4f);
        farthest = std::max(farthest, d);
    }
    EXPECT_GT(farthest, 3.8f) << "the whole disc, not only its middle";
}

}  // namespace
}  // namespace Korvex::Utility
