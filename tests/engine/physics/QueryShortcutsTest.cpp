/*
 * Tests the physics queries that answer with less than a full hit list: a line between two points,
 * an overlap written into the caller's buffer, and a yes-or-no sphere check. The tests share one
 * row of four unit cubes along +z and mostly run tables of cases against it, varying layer mask
 * and trigger treatment. Two of them also check cost: the buffer overlap must not allocate, and
 * the sphere check must examine a single collider when the first one settles the answer.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "PhysicsFixture.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

constexpr float kTol = 1e-3f;

// Along +z: a trigger at 2, a box on "Ignore Raycast" at 3, a plain box at 5 and one on
// "Targets" at 10, each a unit cube.
class QueryShortcutsTest : public PhysicsTest {
protected:
    void SetUp() override {
        // Has to run first, since it creates the runtime the boxes go into. The order of the boxes
        // matters too: the overlap test expects Volume, Hidden, Near, Target.
        PhysicsTest::SetUp();
        Trigger("Volume", {0, 0, 2});
        Box("Hidden", {0, 0, 3}, {1, 1, 1}, LayerMask::NameToLayer("Ignore Raycast"));
        Box("Near", {0, 0, 5});
        Box("Target", {0, 0, 10}, {1, 1, 1}, LayerMask::NameToLayer("Targets"));
    }
};

// A unit cube's face lies 0.5 before its centre, so from z = 0 "Near" at 5 is hit at 4.5: a line
// ending at 4 misses it and one ending at 4.6 reaches it. Going back from z = 20, "Target" at 10
// is met on its far face at 10.5, a distance of 9.5. A line of zero length finds nothing.
TEST_F(QueryShortcutsTest, LinecastFindsTheNearestColliderBetweenTwoPoints) {
    using Q = QueryTriggerInteraction;
    const int targets = LayerMask::GetMask({"Targets"});
    struct Case {
        Vector3 start, end;
        int mask;
        Q triggers;
        const char* expected;  // nullptr: nothing between the points
        float distance;        // from `start`
    };
    // Columns: start, end, layer mask, trigger treatment, collider hit, its distance.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 20}, Physics::kDefaultRaycastLayers, Q::UseGlobal, "Near", 4.5f},
        {{0, 0, 0}, {0, 0, 4}, Physics::kDefaultRaycastLayers, Q::UseGlobal, nullptr, 0},
        {{0, 0, 0}, {0, 0, 4.6f}, Physics::kDefaultRaycastLayers, Q::UseGlobal, "Near", 4.5f},
        {{0, 0, 0}, {0, 0, 20}, Physics::kDefaultRaycastLayers, Q::Collide, "Volume", 1.5f},
        {{0, 0, 0}, {0, 0, 20}, Physics::kAllLayers, Q::Ignore, "Hidden", 2.5f},
        {{0, 0, 0}, {0, 0, 20}, targets, Q::Ignore, "Target", 9.5f},
        {{0, 0, 20}, {0, 0, 0}, Physics::kDefaultRaycastLayers, Q::Ignore, "Target", 9.5f},
        {{0, 0, 20}, {0, 0, 12}, Physics::kAllLayers, Q::Collide, nullptr, 0},
        {{0, 0, 0}, {0, 0, 0}, Physics::kAllLayers, Q::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "from z " << c.start.z << " to z " << c.end.z << " mask " << c.mask);
        RaycastHit hit;
        const bool found = Physics::Linecast(c.start, c.end, hit, c.mask, c.triggers);
        // The overload without a hit record must give the same answer.
        EXPECT_EQ(Physics::Linecast(c.start, c.end, c.mask, c.triggers), found);
        if (!c.expected) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, kTol);
    }
}

// The sphere reaches from z = -1 to 11 and so touches all four cubes. That lets the rows show that
// a short buffer keeps the earliest created colliders: with room for 2 the call returns 2 and
// holds "Volume" and "Hidden".
TEST_F(QueryShortcutsTest, OverlapIntoABufferFillsItInCreationOrderWithoutAllocating) {
    const std::vector<Collider*> all = Physics::OverlapSphere({0, 0, 5}, 6.0f, Physics::kAllLayers,
                                                              QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 4u);
    std::array<Collider*, 8> buffer{};
    Physics::OverlapSphereNonAlloc({0, 0, 5}, 6.0f, buffer);  // sizes what it reuses

    struct Case {
        size_t room;
        int mask;
        QueryTriggerInteraction triggers;
        std::vector<std::string> expected;
    };
    // Columns: room in the buffer, layer mask, trigger treatment, what it holds afterwards.
    const Case cases[] = {
        {8,
         Physics::kAllLayers,
         QueryTriggerInteraction::Collide,
         {"Volume", "Hidden", "Near", "Target"}},
        {2, Physics::kAllLayers, QueryTriggerInteraction::Collide, {"Volume", "Hidden"}},
        {8, Physics::kAllLayers, QueryTriggerInteraction::Ignore, {"Hidden", "Near", "Target"}},
        {8, LayerMask::GetMask({"Targets"}), QueryTriggerInteraction::Collide, {"Target"}},
        {0, Physics::kAllLayers, QueryTriggerInteraction::Collide, {}},
    };
    for (const Case& c : cases) {
        // Clears the pointers of the previous row, so the check past the end cannot see leftovers.
        buffer.fill(nullptr);
        // Read right before the call, after the expected names and masks have been built, so the
        // query alone can change the count.
        const long before = AllocationCount();
        const int n = Physics::OverlapSphereNonAlloc(
            {0, 0, 5}, 6.0f, std::span(buffer.data(), c.room), c.mask, c.triggers);
        EXPECT_EQ(AllocationCount(), before) << "room " << c.room;
        ASSERT_EQ(n, static_cast<int>(c.expected.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(buffer[static_cast<size_t>(i)]->Name(), c.expected[static_cast<size_t>(i)]);
        }
        // At most 4 of the 8 slots are filled, so this index is in range. With room for 2 it shows
        // that slot 2, beyond the span, was left alone.
        EXPECT_EQ(buffer[static_cast<size_t>(n)], nullptr) << "nothing past what it reports";
    }
}

// The gap between "Near" and "Target" runs from 5.5 to 9.5, so a sphere at 7.5 needs a radius over
// 2 to touch either: 1.0 fails, 2.1 succeeds. A sphere wholly inside a box counts as touching it,
// but one of radius 0 finds nothing even at a box's centre.
TEST_F(QueryShortcutsTest, CheckSphereSaysWhetherAnythingIsThereAndStopsAtTheFirst) {
    using Q = QueryTriggerInteraction;
    struct Case {
        Vector3 center;
        float radius;
        int mask;
        Q triggers;
        bool expected;
    };
    // Columns: centre, radius, layer mask, trigger treatment, anything there.
    const Case cases[] = {
        {{0, 0, 5}, 0.2f, Physics::kDefaultRaycastLayers, Q::UseGlobal, true},
        {{0, 0, 7.5f}, 1.0f, Physics::kDefaultRaycastLayers, Q::UseGlobal, false},
        {{0, 0, 7.5f}, 2.1f, Physics::kDefaultRaycastLayers, Q::UseGlobal, true},
        {{0, 0, 2}, 0.3f, Physics::kDefaultRaycastLayers, Q::UseGlobal, false},
        {{0, 0, 2}, 0.3f, Physics::kDefaultRaycastLayers, Q::Collide, true},
        {{0, 0, 3}, 0.3f, Physics::kDefaultRaycastLayers, Q::Collide, false},
        {{0, 0, 3}, 0.3f, Physics::kAllLayers, Q::Collide, true},
        {{0, 0, 5}, 0.3f, LayerMask::GetMask({"Targets"}), Q::Collide, false},
        {{0, 0, 5}, 0.0f, Physics::kAllLayers, Q::Collide, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius, c.mask, c.triggers), c.expected)
            << "at z " << c.center.z << " radius " << c.radius << " mask " << c.mask;
    }

    // Twenty boxes well inside the sphere: the answer needs the narrow phase of one.
    for (int i = 0; i < 20; ++i) {
        // Lays the boxes out as 5 columns in x by 4 rows in z at y = 20, far above the row of
        // cubes at y = 0.
        Box("Pile" + std::to_string(i), {static_cast<float>(i % 5), 20, static_cast<float>(i / 5)},
            {0.5f, 0.5f, 0.5f});
    }
    // The counter keeps running, so only the difference belongs to the check.
    const uint64_t before = World().Counters().narrowPhaseColliders;
    EXPECT_TRUE(Physics::CheckSphere({2, 20, 2}, 8.0f));
    EXPECT_EQ(World().Counters().narrowPhaseColliders - before, 1u);
    // Shows that all twenty were candidates, so the single examination above comes from stopping
    // early.
    EXPECT_EQ(Physics::OverlapSphere({2, 20, 2}, 8.0f).size(), 20u);
}

}  // namespace
}  // namespace engine::testing
