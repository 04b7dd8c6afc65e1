/*
 * Checks when a patroller gives up its current point and which one it takes next. The first half
 * steps a bare PatrolSystem by hand, so each change of index follows from one chosen distance. The
 * second half lets whole enemies walk a navigation mesh and watches only the index, which brings
 * in posts that an agent cannot come close to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "AITestSupport.h"
#include "game/ai/PatrolSystem.h"

namespace Korvex::AI::testing {
namespace {

using engine::Vector3;

// Three points on a square of 10 m; the patrolling owner is moved by hand.
class PatrolSystemTest : public ::testing::Test {
protected:
    // Leaves the patrol type open: a test sets it and then calls Initialize before the first step.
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
        // The goal is read anew on each call, so the owner jumps to the point that is current now.
        // For point 1 at (10, 0, 10), a distance of 2 puts it at (10, 0, 8), exactly 2 m away,
        // which lets the bound itself be tested.
        const Vector3 goal = points[static_cast<size_t>(patrol.Point())]->Position();
        owner->GetTransform().SetPosition(goal - Vector3{0, 0, distance});
        patrol.PatrolHandler();
    }

    // Declared first, so it is built before the other members and outlives them.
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
    // The start index and five reached points; the 0 after the 2 is the wrap.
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
    // If the three points are equally likely, the chance that 30 draws leave one of them out is
    // about 3 * (2/3)^30, or 1 in 60,000.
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
        // Stays true after the first repeat. With even odds, 60 draws without any repeat have a
        // chance of (2/3)^60, which is negligible.
        repeated = repeated || patrol.Point() == before;
        seen.insert(patrol.Point());
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(repeated) << "the same point may come again";
}

TEST_F(PatrolSystemTest, WithoutPointsNothingHappens) {
    PatrolSystem empty;
    // A random pick from no points has no valid index to return, so the index has to stay at the 0
    // set here.
    empty._PatrolType(PatrolType::Random);
    empty.Point(0);
    empty.Initialize(*owner, nullptr);
    empty.PatrolHandler();
    EXPECT_EQ(empty.Point(), 0);
}

// --- with a navigation agent ----------------------------------------------------------------

// Enemies patrolling on the range's navigation mesh between two posts 20 m apart.
class AgentPatrolTest : public ::testing::Test {
protected:
    engine::Transform& Post(Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create("Post");
        go->GetTransform().SetPosition(at);
        return go->GetTransform();
    }
    AIBehaviour& Patroller(Vector3 at, std::vector<engine::Ref<engine::Transform>> route,
                           float reach) {
        // With a view radius of 0 the enemy never gets a target, so nothing but the patrol steers
        // it.
        AIBehaviour& e = range.Enemy({.position = at, .viewRadius = 0.0f});
        e._PatrolSystem()._PatrolType(PatrolType::Sequential);
        e._PatrolSystem().UpdatePointDistance(reach);
        e._PatrolSystem().Points(std::move(route));
        e._PatrolSystem().Point(0);
        return e;
    }
    // Runs until the patroller heads for another point; the seconds that took, or -1.
    double SecondsUntilItMovesOn(AIBehaviour& e, double limit) {
        // Measured against the index at the time of the call. The time returned is that before the
        // frame which brought the change, so a change in the very first frame gives 0. Callers ask
        // for more than 0, which rejects that case as well as the -1.
        const int32_t first = e._PatrolSystem().Point();
        for (double t = 0.0; t < limit; t += EnemyRange::kFrame) {
            range.Frame();
            if (e._PatrolSystem().Point() != first) {
                return t;
            }
        }
        return -1.0;
    }

    EnemyRange range;
};

TEST_F(AgentPatrolTest, AReachablePointIsReachedWithinTheDistanceBeforeTheNextIsChosen) {
    engine::Transform& far = Post({0, 0, 20});
    AIBehaviour& e = Patroller({0, 0, 0}, {&far, &Post({0, 0, 0})}, 1.2f);
    ASSERT_GT(SecondsUntilItMovesOn(e, 20.0), 0.0);
    // The position is read after the frame in which the index changed, so 0.1 m is allowed on top
    // of the reach.
    EXPECT_LE(Vector3::Distance(e.GetTransform().Position(), far.Position()), 1.2f + 0.1f);
}

// Columns: what keeps the patroller from coming within its 1.2 m of the first post.
enum class HeldOff { RaisedAboveTheMesh, ACrowdAtThePost };
struct HeldOffCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and has
    // to be unique.
    const char* name;
    HeldOff what;
};

class HeldOffTest : public AgentPatrolTest, public ::testing::WithParamInterface<HeldOffCase> {};

TEST_P(HeldOffTest, APointCountsAsReachedOnceTheAgentIsAsNearAsItCanGet) {
    const HeldOffCase& c = GetParam();
    // At 3 m above the mesh the full distance stays well over 1.2 m even when the agent stands
    // right below the post.
    const Vector3 at{0, c.what == HeldOff::RaisedAboveTheMesh ? 3.0f : 0.0f, 20};
    engine::Transform& first = Post(at);
    engine::Transform& second = Post({0, 0, 0});
    if (c.what == HeldOff::ACrowdAtThePost) {
        // Six others who want to stand right on the post and never count it as reached.
        for (int i = 0; i < 6; ++i) {
            // For i from 0 to 5 the x offsets run -1, 0, 1 twice and z is 0 for the first three,
            // then 1: two rows of three, with i = 1 on the post itself.
            Patroller(at + Vector3{static_cast<float>(i % 3) - 1.0f, 0, static_cast<float>(i / 3)},
                      {&first}, 0.0f);
        }
    }
    AIBehaviour& e = Patroller({0, 0, 0}, {&first, &second}, 1.2f);
    // The clock starts only after two seconds of walking, so the first post must still be the
    // current point then.
    range.RunSeconds(2.0);
    const double took = SecondsUntilItMovesOn(e, 20.0);
    ASSERT_GT(took, 0.0) << "it moved on to the next post";
    const Vector3 p = e.GetTransform().Position();
    EXPECT_GT(Vector3::Distance(p, at), 1.2f) << "without ever coming within 1.2 m";
    // Measured on the ground plane, unlike the line above, so the height of a raised post does not
    // count against the agent.
    EXPECT_LT(std::hypot(p.x - at.x, p.z - at.z), 3.0f) << "but as near as it could";
    // This call starts from the second post and needs another change of index, so a post given up
    // as out of reach does not end the patrol.
    EXPECT_GT(SecondsUntilItMovesOn(e, 20.0), 0.0) << "and the round goes on";
}

INSTANTIATE_TEST_SUITE_P(
    , HeldOffTest,
    ::testing::Values(HeldOffCase{"RaisedAboveTheMesh", HeldOff::RaisedAboveTheMesh},
                      HeldOffCase{"ACrowdAtThePost", HeldOff::ACrowdAtThePost}),
    [](const ::testing::TestParamInfo<HeldOffCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Korvex::AI::testing
