/*
 * Checks which targets an enemy's sight reports and what its single rays hit. Targets and
 * obstacles are boxes placed relative to the enemy's position, on the two layers its masks select.
 * One test lets the timed search run by itself; the others call the search directly, so they need
 * no waiting and their result depends on the scene alone. The search replaces the list of visible
 * targets, which the tests then look through for the transform they placed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AITestSupport.h"
#include "engine/core/Objects.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"

namespace Korvex::AI::testing {
namespace {

using engine::Vector3;

class AIFieldOfViewTest : public ::testing::Test {
protected:
    AIFieldOfView& Sight(AIBehaviour& enemy) { return *enemy.FieldOfView(); }
    // Compares transforms by identity, so another object in the list cannot stand in for the
    // target asked about.
    static bool Sees(AIFieldOfView& sight, const engine::Component& target) {
        for (const auto& seen : sight.VisibleTargets()) {
            if (seen.Get() == &target.GetTransform()) {
                return true;
            }
        }
        return false;
    }

    EnemyRange range;
};

TEST_F(AIFieldOfViewTest, TheFirstSearchComesAfterAFifthOfASecondThenFiveTimesASecond) {
    AIBehaviour& enemy = range.Enemy();
    const Vector3 eye = enemy.GetTransform().Position();
    TestHealth& target = range.Target(eye + Vector3{0, 0, 10});
    AIFieldOfView& sight = Sight(enemy);
    // The enemy has already run one frame, so this reaches about 0.17 s and the next wait about
    // 0.27 s, one on each side of the first search at 0.2 s.
    range.RunSeconds(0.15);
    EXPECT_TRUE(sight.VisibleTargets().empty()) << "no search before 0.2 s";
    range.RunSeconds(0.1);
    EXPECT_TRUE(Sees(sight, target));

    target.health = 0;  // a target that dies drops out at the next search
    // Slightly longer than the interval of 0.2 s, so at least one search falls inside it wherever
    // the last one was.
    range.RunSeconds(0.21);
    EXPECT_TRUE(sight.VisibleTargets().empty());
}

// Columns: target offset from the enemy (facing +z, 120° cone, 60 m radius), its health,
// whether an obstacle box stands halfway, whether it is seen.
struct SightCase {
    const char* name;
    Vector3 offset;
    int32_t health;
    bool obstacle;
    bool seen;
};

class SightTableTest : public AIFieldOfViewTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SightTableTest, SeesLiveTargetsInsideTheConeWithNothingInBetween) {
    const SightCase& c = GetParam();
    AIBehaviour& enemy = range.Enemy();
    const Vector3 eye = enemy.GetTransform().Position();
    TestHealth& target = range.Target(eye + c.offset, c.health);
    if (c.obstacle) {
        // A thin plate, 3 m wide and high, set across the line of sight at half the distance, so
        // that it hides the target without touching either body.
        range.Box(eye + c.offset * 0.5f, EnemyRange::ObstaclesLayer(), {3, 3, 0.2f});
    }
    Sight(enemy).FindVisibleTargets();
    EXPECT_EQ(Sees(Sight(enemy), target), c.seen);
}

// The cone reaches 60 degrees to each side: (10, 10) lies at 45 and is seen, (10, 2) lies at about
// 79 and is not. BeyondTheRadius is at 61 m because the target box is 1 m deep: its near face is
// at 60.5 m, still outside the radius of 60. One point of health is enough to count as alive.
INSTANTIATE_TEST_SUITE_P(
    , SightTableTest,
    ::testing::Values(SightCase{"Ahead", {0, 0, 10}, 100, false, true},
                      SightCase{"InsideTheCone", {10, 0, 10}, 100, false, true},
                      SightCase{"OutsideTheCone", {10, 0, 2}, 100, false, false},
                      SightCase{"Behind", {0, 0, -10}, 100, false, false},
                      SightCase{"BeyondTheRadius", {0, 0, 61}, 100, false, false},
                      SightCase{"Dead", {0, 0, 10}, 0, false, false},
                      SightCase{"BadlyHurtButAlive", {0, 0, 10}, 1, false, true},
                      SightCase{"BehindAnObstacle", {0, 0, 10}, 100, true, false}),
    [](const ::testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

TEST_F(AIFieldOfViewTest, ATargetExactlyOnTheConeEdgeIsNotSeen) {
    AIBehaviour& enemy = range.Enemy();
    const Vector3 eye = enemy.GetTransform().Position();
    TestHealth& target = range.Target(eye + Vector3{7, 0, 5});
    // Computed from the real positions with the engine's own functions, about 54.5 degrees, rather
    // than typed in, because the test needs the limit to match exactly.
    const float edge = Vector3::Angle(enemy.GetTransform().Forward(),
                                      (target.GetTransform().Position() - eye).Normalized());
    AIFieldOfView& sight = Sight(enemy);
    // Columns: cone opening, seen.
    const std::pair<float, bool> cases[] = {{edge * 2.0f, false}, {edge * 2.0f + 0.01f, true}};
    for (const auto& [angle, seen] : cases) {
        sight.ViewAngle(angle);
        sight.FindVisibleTargets();
        EXPECT_EQ(Sees(sight, target), seen) << angle;
    }
}

TEST_F(AIFieldOfViewTest, AnObjectWithoutIHealthEndsTheSearch) {
    AIBehaviour& enemy = range.Enemy();
    const Vector3 eye = enemy.GetTransform().Position();
    // Columns: whether the plain box was made before the target (the physics scene reports
    // colliders in the order they were made), whether the target is seen.
    const std::pair<bool, bool> cases[] = {{true, false}, {false, true}};
    for (const auto& [boxFirst, seen] : cases) {
        engine::GameObject* box = nullptr;
        if (boxFirst) {
            // The box is inside the cone, about 8.5 degrees to the side, and farther away than the
            // target, so it cannot hide it. Any effect it has comes from being met earlier in the
            // search.
            box = &range.Box(eye + Vector3{3, 0, 20}, EnemyRange::TargetsLayer());
        }
        TestHealth& target = range.Target(eye + Vector3{0, 0, 10});
        if (!boxFirst) {
            box = &range.Box(eye + Vector3{3, 0, 20}, EnemyRange::TargetsLayer());
        }
        Sight(enemy).FindVisibleTargets();
        EXPECT_EQ(Sees(Sight(enemy), target), seen) << (boxFirst ? "box first" : "target first");
        // Both must be gone before the second pass: a box left over from the first would again
        // come before the new target. The frame lets the removal take effect.
        engine::Destroy(box);
        engine::Destroy(target.GetGameObject());
        range.Frame();
    }
}

TEST_F(AIFieldOfViewTest, ItsOwnBodyIsNoObstacleWhereverThePhysicsWorldLastSawIt) {
    AIBehaviour& enemy = range.Enemy();
    const Vector3 eye = enemy.GetTransform().Position();
    TestHealth& target = range.Target(eye + Vector3{0, 0, 10});
    // A bone of its own on the obstacle layer across the line of sight, the way its capsule
    // lies when the body has just stepped back from where the last physics step saw it.
    engine::GameObject& bone = range.Box(eye + Vector3{0, 0, 1}, EnemyRange::ObstaclesLayer());
    // Keeps the world position, so the bone stays across the line of sight when it becomes a child
    // of the enemy.
    bone.GetTransform().SetParent(&enemy.GetTransform(), true);
    // Carries the new state over to the physics world at once, as no frame runs before the search.
    engine::Physics::SyncTransforms();
    AIFieldOfView& sight = Sight(enemy);
    sight.FindVisibleTargets();
    EXPECT_TRUE(Sees(sight, target));
    // The ray along +z runs straight through the bone, so ray casts must skip the enemy's own body
    // just as the search does.
    EXPECT_FALSE(sight.ViewCast(0).hit);
}

TEST_F(AIFieldOfViewTest, DirFromAngleAndViewCast) {
    AIBehaviour& enemy = range.Enemy();
    enemy.GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    AIFieldOfView& sight = Sight(enemy);
    // Columns: angle, global, expected direction (the enemy faces +x, yaw 90).
    const std::tuple<float, bool, Vector3> dirs[] = {{0, true, {0, 0, 1}},
                                                     {90, true, {1, 0, 0}},
                                                     {0, false, {1, 0, 0}},
                                                     {90, false, {0, 0, -1}}};
    // A global angle ignores the facing, a local one is added to the yaw: local 90 on a yaw of 90
    // is 180, which points along -z.
    for (const auto& [angle, global, expected] : dirs) {
        const Vector3 d = sight.DirFromAngle(angle, global);
        EXPECT_NEAR(Vector3::Distance(d, expected), 0.0f, 1e-5f) << angle << " " << global;
    }

    const Vector3 eye = enemy.GetTransform().Position();
    range.Box(eye + Vector3{5, 0, 0}, EnemyRange::ObstaclesLayer());
    // The angle is global: 90 points along +x at the box, where a local 90 would miss it. The box
    // is 1 m wide and centred at 5 m, so its near face is at 4.5 m.
    const ViewCastInfo blocked = sight.ViewCast(90);
    EXPECT_TRUE(blocked.hit);
    EXPECT_NEAR(blocked.dst, 4.5f, 1e-3f);
    EXPECT_NEAR(blocked.point.x, eye.x + 4.5f, 1e-3f);
    EXPECT_FLOAT_EQ(blocked.angle, 90.0f);
    // With nothing in the way the result reports the full view radius and the point at the end of
    // the ray.
    const ViewCastInfo clear = sight.ViewCast(0);
    EXPECT_FALSE(clear.hit);
    EXPECT_FLOAT_EQ(clear.dst, 60.0f);
    EXPECT_NEAR(Vector3::Distance(clear.point, eye + Vector3{0, 0, 60}), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace Korvex::AI::testing
