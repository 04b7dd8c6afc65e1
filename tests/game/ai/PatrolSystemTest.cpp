#include <gtest/gtest.h>

#include <set>

#include "AITestSupport.h"
#include "game/ai/PatrolSystem.h"

namespace Korvex::AI::testing {
namespace {

using engine::Vector3;

// Three points on a square of 10 m; the patrolling owner is moved by hand.
class PatrolSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = engine::GameObject::Create("Owner");
        const Vector3 at[] = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
        for (const Vector3& p : at) {
            engine::GameObject* go = engine::GameObject::Create("Point");
            go->GetTransform().SetPosition(p);
            points.emplace_back(&go->GetTransform());
        }
        patrol.Points(points);
        patrol.UpdatePointDistance(2.0f);
    }
    // Moves the owner to `distance` metres short of the current point (along z) and steps.
    void StepAt(float distance) {
        const Vector3 goal = points[static_cast<size_t>(patrol.Point())]->Position();
        owner->GetTransform().SetPosition(goal - Vector3{0, 0, distance});
        patrol.PatrolHandler();
    }

    EnemyRange range;
    engine::GameObject* owner = nullptr;
    std::vector<engine::Ref<engine::Transform>> points;
    PatrolSystem patrol;
};

TEST_F(PatrolSystemTest, SequentialVisitsThePointsInOrderAndWraps) {
    patrol._PatrolType(PatrolType::Sequential);
    patrol.Initialize(*owner, nullptr);
    std::vector<int32_t> visited{patrol.Point()};
    for (int i = 0; i < 5; ++i) {
        StepAt(5.0f);  // on the way: the point stays
        EXPECT_EQ(patrol.Point(), visited.back());
        StepAt(2.0f);  // exactly at updatePointDistance: reached
        visited.push_back(patrol.Point());
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
}

TEST_F(PatrolSystemTest, APointCountsAsReachedAtTheDistanceBoundIncluded) {
    patrol._PatrolType(PatrolType::Sequential);
    patrol.Initialize(*owner, nullptr);
    // Columns: distance short of the point, index afterwards.
    const std::pair<float, int32_t> cases[] = {{2.01f, 0}, {2.0f, 1}};
    for (const auto& [distance, index] : cases) {
        StepAt(distance);
        EXPECT_EQ(patrol.Point(), index) << distance;
    }
}

TEST_F(PatrolSystemTest, RandomPicksAnyIndexRepeatsIncluded) {
    patrol._PatrolType(PatrolType::Random);
    std::set<int32_t> firsts;
    for (int i = 0; i < 30; ++i) {
        patrol.Initialize(*owner, nullptr);
        firsts.insert(patrol.Point());
    }
    EXPECT_EQ(firsts, (std::set<int32_t>{0, 1, 2})) << "the first point is random too";

    std::set<int32_t> seen;
    bool repeated = false;
    for (int i = 0; i < 60; ++i) {
        const int32_t before = patrol.Point();
        StepAt(5.0f);
        ASSERT_EQ(patrol.Point(), before) << "only a reached point changes the index";
        StepAt(1.0f);
        ASSERT_GE(patrol.Point(), 0);
        ASSERT_LT(patrol.Point(), 3);
        repeated = repeated || patrol.Point() == before;
        seen.insert(patrol.Point());
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(repeated) << "the same point may come again";
}

TEST_F(PatrolSystemTest, WithoutPointsNothingHappens) {
    PatrolSystem empty;
    empty._PatrolType(PatrolType::Random);
    empty.Point(0);
    empty.Initialize(*owner, nullptr);
    empty.PatrolHandler();
    EXPECT_EQ(empty.Point(), 0);
}

}  // namespace
}  // namespace Korvex::AI::testing
