/*
 * Checks rays, rectangles, bounding boxes and colours against numbers worked out by hand. Points
 * along a ray and the corners of a grown box go through the Near helper, which allows a small
 * error per component; the remaining values are compared exactly. Containment is tested from local
 * tables that put points on and just past the edges, with a trace naming the point so that a
 * failure shows which row broke.
 */
#include <gtest/gtest.h>

#include "MathTestSupport.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace engine {
namespace {

using testing::Near;

TEST(Ray, DirectionIsUnitLengthSoDistancesAreTrue) {
    const Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vector3::Forward());
    EXPECT_TRUE(Near(ray.GetPoint(4), {1, 2, 7}));
    // The direction (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), so ten units along it is (6,
    // 0, 8). Left unnormalised it would give (30, 0, 40).
    const Ray diagonal({0, 0, 0}, {3, 0, 4});
    EXPECT_TRUE(Near(diagonal.GetPoint(10), {6, 0, 8}));
}

TEST(Rect, ContainsIncludesTheTopLeftEdgesOnly) {
    const Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.XMax(), 40.0f);
    EXPECT_EQ(r.YMax(), 60.0f);
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    // point, inside
    const struct {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{25, 40}, true},    {{39.9f, 59.9f}, true}, {{40, 30}, false},
        {{20, 60}, false}, {{9.9f, 30}, false}, {{20, 19.9f}, false},
    };
    // The range is half-open on both axes, 10 <= x < 40 and 20 <= y < 60, so rectangles placed
    // side by side do not both claim a shared edge.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.p));
        EXPECT_EQ(r.Contains(c.p), c.inside);
    }
}

TEST(Bounds, SizeMinMaxAndInclusiveContains) {
    // The second argument is the full size; half of it is kept as extents, which puts the corners
    // at (0, 0, 0) and (2, 4, 6).
    const Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
    EXPECT_EQ(b.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 6));
    // point, inside
    const struct {
        Vector3 p;
        bool inside;
    } cases[] = {
        {{1, 2, 3}, true},      {{0, 0, 0}, true},       {{2, 4, 6}, true},
        {{2.01f, 2, 3}, false}, {{1, -0.01f, 3}, false}, {{1, 2, 6.01f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.p));
        EXPECT_EQ(b.Contains(c.p), c.inside);
    }
}

TEST(Bounds, EncapsulateGrowsToThePointAndNeverShrinks) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate({3, 0, 0});
    EXPECT_TRUE(Near(b.Min(), {-1, -1, -1}));
    EXPECT_TRUE(Near(b.Max(), {3, 1, 1}));
    // The x range is now -1 to 3, so the centre has to move to 1 along with the corner.
    EXPECT_TRUE(Near(b.center, {1, 0, 0}));
    b.Encapsulate({0, 0, 0});
    EXPECT_TRUE(Near(b.Min(), {-1, -1, -1}));
    EXPECT_TRUE(Near(b.Max(), {3, 1, 1}));
    b.Encapsulate({-2, 5, -4});
    EXPECT_TRUE(Near(b.Min(), {-2, -1, -4}));
    EXPECT_TRUE(Near(b.Max(), {3, 5, 1}));
    EXPECT_TRUE(b.Contains({-2, 5, -4}));
}

TEST(Color, LerpClampsAndOperatorsWorkPerChannel) {
    const Color a{0, 0.5f, 1, 0};
    const Color b{1, 1, 0, 1};
    EXPECT_EQ(Color::Lerp(a, b, 0.5f), Color(0.5f, 0.75f, 0.5f, 0.5f));
    EXPECT_EQ(Color::Lerp(a, b, 3.0f), b);
    EXPECT_EQ(Color::Lerp(a, b, -1.0f), a);
    // Alpha is scaled like the other channels, not preserved.
    EXPECT_EQ(b * 0.5f, Color(0.5f, 0.5f, 0, 0.5f));
    EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0), Color(0.25f, 0.5f, 0.25f, 0));
    EXPECT_EQ(Color().a, 1.0f);
    EXPECT_EQ(Color(1, 1, 1).a, 1.0f);
    EXPECT_EQ(Color::Clear().a, 0.0f);
}

}  // namespace
}  // namespace engine
