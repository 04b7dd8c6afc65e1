/*
 * Drives one enemy through whole game frames and checks what it decides: to chase, shoot, back
 * off, patrol, turn when struck or die. A test builds the enemy on the range, usually hands it a
 * target list directly, runs frames, and then reads the outcome from the navigation agent, the
 * body's yaw and the shot countdown. The list has to be set before the frame that is to act on it,
 * because the enemy's own first search comes only after 0.2 s. Expected values in the tables
 * follow by arithmetic from the settings the range gives its enemies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AITestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/Objects.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIAnimatorHandler.h"
#include "game/player/PlayerHealth.h"

namespace Korvex::AI::testing {
namespace {

using engine::Vector3;

// Signed yaw in degrees, (-180, 180].
float Yaw(const engine::Transform& t) {
    // Moves the upper half of the circle below zero, so a small left turn reads as a small number:
    // 355 becomes -5, while 180 stays 180.
    float y = t.EulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
}

// Drops the height, so that a point on the mesh and a body standing above or below it compare by
// ground distance alone.
Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

// GoogleTest builds a new fixture for each test, so each one gets its own range and no enemy or
// target carries over.
class AIBehaviourTest : public ::testing::Test {
protected:
    // Gives the enemy a target for the next frame, the way a sight search would.
    static void See(AIBehaviour& enemy, engine::Transform* target) {
        // With a null target the empty list is still written, which clears whatever the enemy saw
        // before.
        std::vector<engine::Ref<engine::Transform>> seen;
        if (target) {
            seen.emplace_back(target);
        }
        enemy.FieldOfView()->VisibleTargets(seen);
    }
    // Works only for an enemy built with the default shootDelay of 100: the countdown stays at
    // exactly 100 until an attempt replaces it with a shorter one. An enemy with a smaller delay
    // would read as having shot from the start.
    static bool TriedToShoot(AIBehaviour& enemy) { return enemy.Attack().Shoot1().delay < 100.0f; }

    EnemyRange range;
};

// --- the distance bands --------------------------------------------------------------------

// Columns: target offset from the enemy (its distance in the name), shoots, agent stopped,
// chases (destination at the target), backs off (destination away from the target), keeps
// the target to the end of the frame.
struct BandCase {
    const char* name;
    Vector3 offset;
    bool shoots;
    bool stopped;
    bool chases;
    bool backsOff;
    bool keepsTarget;
};

class DistanceBandTest : public AIBehaviourTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(DistanceBandTest, TheBandDecidesChaseShootOrBackOff) {
    const BandCase& c = GetParam();
    AIBehaviour& enemy = range.Enemy();
    const Vector3 start = enemy.GetTransform().Position();
    // A patrol point the enemy would head for if it patrolled.
    engine::GameObject* post = engine::GameObject::Create("Post");
    // The post lies to the left while the targets in the table stand ahead to the right, so a
    // destination near it can only come from patrolling.
    post->GetTransform().SetPosition(start + Vector3{-30, 0, 0});
    enemy._PatrolSystem().Points({&post->GetTransform()});
    enemy._PatrolSystem().UpdatePointDistance(1.0f);
    TestHealth& target = range.Target(start + c.offset);
    // Guards the table itself: the distance in a row's name must be the real one. The offsets are
    // multiples of 3-4-5, for example 4.8 and 6.4 give 8.
    ASSERT_FLOAT_EQ(Vector3::Distance(start, target.GetTransform().Position()),
                    c.offset.Magnitude());

    See(enemy, &target.GetTransform());
    range.Frame();

    engine::NavMeshAgent& agent = *enemy.Agent();
    const Vector3 destination = agent.Destination();
    EXPECT_EQ(TriedToShoot(enemy), c.shoots);
    EXPECT_EQ(agent.IsStopped(), c.stopped);
    EXPECT_EQ(enemy.Target() != nullptr, c.keepsTarget);
    EXPECT_EQ(Vector3::Distance(Flat(destination), Flat(target.GetTransform().Position())) < 0.5f,
              c.chases);
    const Vector3 away = Flat(start - target.GetTransform().Position()).Normalized();
    // The heading must be longer than 1 m, since a destination at the enemy's own feet has no
    // useful direction. A dot product above 0.99 allows about 8 degrees off the line. For At10 the
    // way back is (-0.6, 0, -0.8), and the post's direction scores just 0.6 against it, so a
    // patrol step cannot pass for a retreat.
    const Vector3 heading = Flat(destination - start);
    EXPECT_EQ(heading.Magnitude() > 1.0f && Vector3::Dot(heading.Normalized(), away) > 0.99f,
              c.backsOff);
    // Holds for At45 as well: that target is dropped by the end of the frame, but the destination
    // must not be the post yet.
    EXPECT_GT(Vector3::Distance(Flat(destination), Flat(post->GetTransform().Position())), 1.0f)
        << "no patrol step while there is a target";
    // A stopped agent does not walk, so a turn seen here comes from the behaviour aiming at its
    // target.
    if (c.stopped) {
        EXPECT_GT(Yaw(enemy.GetTransform()), 0.5f) << "it turns towards the target on its right";
    }
}

// The rows pin which side of a limit the limit itself falls on: exactly 20 shoots standing still,
// and exactly 10, half of shootDistance, already backs off. Beyond 20 the enemy chases without
// shooting, and beyond 40 it gives the target up.
INSTANTIATE_TEST_SUITE_P(
    ShootDistance20MaxFollow40, DistanceBandTest,
    ::testing::Values(BandCase{"At35", {21, 0, 28}, false, false, true, false, true},
                      BandCase{"At20", {12, 0, 16}, true, true, false, false, true},
                      BandCase{"At15", {9, 0, 12}, true, true, false, false, true},
                      BandCase{"At10", {6, 0, 8}, true, false, false, true, true},
                      BandCase{"At8", {4.8f, 0, 6.4f}, true, false, false, true, true},
                      BandCase{"At45", {27, 0, 36}, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST_F(AIBehaviourTest, BackingOffItKeepsFacingTheTargetAndItsAgentTurnsItAgainAfterwards) {
    AIBehaviour& enemy = range.Enemy();
    engine::NavMeshAgent& agent = *enemy.Agent();
    ASSERT_TRUE(agent.UpdateRotation()) << "an agent turns its body towards its walk by default";
    const Vector3 start = enemy.GetTransform().Position();
    TestHealth& target = range.Target(start + Vector3{0, 0.5f, 8});
    float widest = 0.0f;
    // The list is written again in each of the 90 frames (1.5 s), so the result does not hang on
    // when the enemy's own searches run.
    for (int frame = 0; frame < 90; ++frame) {
        See(enemy, &target.GetTransform());
        range.Frame();
        // Keeps the largest deviation over the whole walk, so a brief turn that is undone before
        // the last frame still fails the test.
        widest = std::max(widest, std::fabs(Yaw(enemy.GetTransform())));
    }
    EXPECT_GT(start.z - enemy.GetTransform().Position().z, 2.0f) << "it walked back";
    EXPECT_LT(widest, 1.0f) << "with its face to the target";

    // The target gone, it patrols towards a post on its left and turns to walk there.
    engine::GameObject* post = engine::GameObject::Create("Post");
    post->GetTransform().SetPosition(enemy.GetTransform().Position() + Vector3{-20, 0, 0});
    enemy._PatrolSystem().Points({&post->GetTransform()});
    engine::Destroy(target.GetGameObject());
    // Empties the list in the same step as the target is destroyed, so the next frame finds
    // nothing to aim at and falls through to patrolling.
    See(enemy, nullptr);
    range.RunSeconds(1.5);
    // Facing the target while walking backwards needs the agent's own turning switched off. If it
    // stayed off, the enemy would walk to the post sideways instead of reaching a yaw near -90.
    EXPECT_TRUE(agent.UpdateRotation());
    EXPECT_NEAR(Yaw(enemy.GetTransform()), -90.0f, 10.0f);
}

TEST_F(AIBehaviourTest, WithoutATargetItPatrolsAndMoves) {
    AIBehaviour& enemy = range.Enemy();
    engine::GameObject* post = engine::GameObject::Create("Post");
    post->GetTransform().SetPosition(enemy.GetTransform().Position() + Vector3{-30, 0, 0});
    enemy._PatrolSystem().Points({&post->GetTransform()});
    // Leaves the agent halted, as standing and shooting does. Patrolling has to release it, or the
    // enemy would have a destination and never move.
    enemy.Agent()->SetIsStopped(true);
    range.Frame();
    EXPECT_FALSE(enemy.Agent()->IsStopped());
    EXPECT_LT(Vector3::Distance(Flat(enemy.Agent()->Destination()),
                                Flat(post->GetTransform().Position())),
              0.5f);
    EXPECT_FALSE(TriedToShoot(enemy));
}

// Columns: where the enemy stands, where the target stands, where the retreat should lead (on
// the mesh, which ends 0.4 m inside the 60 m edge of the ground).
struct RetreatCase {
    const char* name;
    Vector3 enemy;
    Vector3 target;
    Vector3 destination;
};

class RetreatTest : public AIBehaviourTest, public ::testing::WithParamInterface<RetreatCase> {};

TEST_P(RetreatTest, BackingOffHeadsStraightAwayFromTheTargetOnTheMesh) {
    const RetreatCase& c = GetParam();
    AIBehaviour& enemy = range.Enemy({.position = c.enemy});
    // The table gives ground positions with a height of 0. Adding the enemy's height, read after
    // its first frame, puts both at the same level.
    TestHealth& target = range.Target(c.target + Vector3{0, enemy.GetTransform().Position().y, 0});
    See(enemy, &target.GetTransform());
    range.Frame();
    const Vector3 d = enemy.Agent()->Destination();
    EXPECT_NEAR(d.x, c.destination.x, 0.3f);
    EXPECT_NEAR(d.z, c.destination.z, 0.3f);
}

// Worked for Diagonal: away from the target is (-3, -4) / 5 = (-0.6, -0.8), times 15 is (-9, -12),
// and from (13, 14) that ends at (4, 2). The distance counts from the target, not from the enemy.
// AtTheEdge would reach z = -65 but has to end where the mesh does.
INSTANTIATE_TEST_SUITE_P(
    , RetreatTest,
    ::testing::Values(
        // Three quarters of shootDistance from the target, straight away from it.
        RetreatCase{"OpenGround", {0, 0, 0}, {0, 0, 6}, {0, 0, -9}},
        RetreatCase{"Diagonal", {10, 0, 10}, {13, 0, 14}, {4, 0, 2}},
        // The edge of the mesh stops the retreat on the same line.
        RetreatCase{"AtTheEdge", {0, 0, -55}, {0, 0, -50}, {0, 0, -59.6f}}),
    [](const ::testing::TestParamInfo<RetreatCase>& info) { return std::string(info.param.name); });

// --- turning when hurt ---------------------------------------------------------------------

// Columns: how the blow arrives (from a known point, through the plain call with a live player
// at a point, through the plain call with no player), that point, the yaw expected after the
// one damped step of that frame (3 × 1/60 = 5 % of the way).
enum class Blow { From, PlainWithPlayer, PlainNoPlayer };
struct HitTurnCase {
    const char* name;
    Blow blow;
    Vector3 source;
    float yaw;
};

class HitTurnTest : public AIBehaviourTest, public ::testing::WithParamInterface<HitTurnCase> {};

TEST_P(HitTurnTest, AHurtEnemyMakesOneDampedStepTowardsTheBlow) {
    const HitTurnCase& c = GetParam();
    // Without an agent nothing else turns the body, so the yaw measured is the damped step alone.
    AIBehaviour& enemy = range.Enemy({.position = {}, .agent = false});
    if (c.blow == Blow::PlainWithPlayer) {
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->GetTransform().SetPosition(c.source);
        player->AddComponent<PlayerHealth>();
        range.Frame();
    }
    // Starting from zero makes the yaw after the frame equal to the size of the step.
    ASSERT_NEAR(Yaw(enemy.GetTransform()), 0.0f, 1e-4f);
    auto& health = *enemy.GetComponent<AIHealth>();
    if (c.blow == Blow::From) {
        health.TakeDamageFrom(10, c.source);
    } else {
        health.TakeDamage(10);
    }
    // The blow only takes effect on the body in the frame that follows it.
    range.Frame();
    if (c.blow == Blow::PlainNoPlayer) {
        // Straight behind: either way round is the same turn.
        EXPECT_NEAR(std::fabs(Yaw(enemy.GetTransform())), std::fabs(c.yaw), 0.05f);
    } else {
        EXPECT_NEAR(Yaw(enemy.GetTransform()), c.yaw, 0.05f);
    }
    const float after = Yaw(enemy.GetTransform());
    range.RunFrames(10);
    EXPECT_FLOAT_EQ(Yaw(enemy.GetTransform()), after) << "one step per hit, not a turn until done";
}

// The yaw is 5 % of the bearing of the blow: 90 gives 4.5, behind to the left is -135 and gives
// -6.75, and -90 gives -4.5. With nobody known the enemy turns towards its back, 180, which gives
// 9; the source in that row is not used.
INSTANTIATE_TEST_SUITE_P(
    , HitTurnTest,
    ::testing::Values(HitTurnCase{"FromTheRight", Blow::From, {10, 0, 0}, 4.5f},
                      HitTurnCase{"FromBehindLeft", Blow::From, {-10, 0, -10}, -6.75f},
                      HitTurnCase{"ThePlayerOnTheLeft", Blow::PlainWithPlayer, {-10, 0, 0}, -4.5f},
                      HitTurnCase{"NobodyKnown", Blow::PlainNoPlayer, {}, 9.0f}),
    [](const ::testing::TestParamInfo<HitTurnCase>& info) { return std::string(info.param.name); });

TEST_F(AIBehaviourTest, AWalkingEnemysTurnTowardsTheBlowStaysUntilItWalksOnAfterASecond) {
    AIBehaviour& enemy = range.Enemy();
    engine::GameObject* post = engine::GameObject::Create("Post");
    // Far enough ahead that the enemy is still walking when the test ends, and straight ahead so
    // that its walk alone keeps the yaw at 0.
    post->GetTransform().SetPosition(enemy.GetTransform().Position() + Vector3{0, 0, 50});
    enemy._PatrolSystem().Points({&post->GetTransform()});
    range.RunSeconds(1.0);
    ASSERT_GT(enemy.Agent()->Velocity().Magnitude(), 1.0f) << "it walks";
    ASSERT_NEAR(Yaw(enemy.GetTransform()), 0.0f, 0.05f) << "towards the post ahead";

    // Struck from its right: one damped step of 5 % of the 90° towards the blow.
    const Vector3 from = enemy.GetTransform().Position() + Vector3{10, 0, 0};
    enemy.GetComponent<AIHealth>()->TakeDamageFrom(10, from);
    range.Frame();
    EXPECT_NEAR(Yaw(enemy.GetTransform()), 4.5f, 0.05f);
    // Half a second in, the agent must still leave the rotation alone; the next wait brings the
    // total to 1.5 s, past the one-second hold.
    range.RunSeconds(0.5);
    EXPECT_NEAR(Yaw(enemy.GetTransform()), 4.5f, 0.05f) << "its walk does not undo the turn";
    range.RunSeconds(1.0);
    EXPECT_NEAR(Yaw(enemy.GetTransform()), 0.0f, 0.5f) << "then it faces its walk again";
}

TEST_F(AIBehaviourTest, AnUnhurtEnemyDoesNotTurn) {
    AIBehaviour& enemy = range.Enemy({.position = {}, .agent = false});
    // A blow of 0 costs no health. If it counted as a hit, the missing player would make the enemy
    // turn towards its back and the yaw would show 9 degrees.
    enemy.GetComponent<AIHealth>()->TakeDamage(0);
    range.RunFrames(5);
    EXPECT_NEAR(Yaw(enemy.GetTransform()), 0.0f, 1e-4f);
}

// --- death ---------------------------------------------------------------------------------

TEST_F(AIBehaviourTest, DeathIsHandledOnceAndTheEnemyIsRemovedAfterTheDelay) {
    AIBehaviour& enemy = range.Enemy();
    engine::GameObject& go = enemy.GetGameObject();
    // The bone stands in for a ragdoll part. It is added after the enemy has already started,
    // which is why Start is called a second time below.
    engine::GameObject* bone = engine::GameObject::Create("Bone");
    bone->GetTransform().SetParent(&go.GetTransform(), false);
    bone->GetTransform().SetLocalPosition({0, 1, 0});
    bone->AddComponent<engine::BoxCollider>();
    auto* bodyOfBone = bone->AddComponent<engine::Rigidbody>();
    auto* animator = go.AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController("Controllers/Enemy");
    go.AddComponent<AIAnimatorHandler>();
    enemy.Start();  // finds the animator handler and makes the new bone kinematic
    range.Frame();
    ASSERT_TRUE(bodyOfBone->IsKinematic());
    // At 15 m a living enemy would stand and shoot, so the missing shot after death is down to
    // death and not to distance.
    TestHealth& target = range.Target(go.GetTransform().Position() + Vector3{0, 0, 15});

    auto& health = *go.GetComponent<AIHealth>();
    health.TakeDamage(150);
    // Health is not clamped at zero: 100 - 150 stays -50.
    EXPECT_EQ(health.Health(), -50);
    EXPECT_FALSE(health.IsAlive());
    See(enemy, &target.GetTransform());
    range.Frame();
    EXPECT_FALSE(enemy.Agent()->Enabled());
    EXPECT_FALSE(go.GetComponent<engine::CapsuleCollider>()->Enabled());
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FALSE(bodyOfBone->IsKinematic()) << "the ragdoll falls";
    EXPECT_FALSE(TriedToShoot(enemy)) << "the dead do not shoot";

    // Handled once: what is switched back on stays on.
    go.GetComponent<engine::CapsuleCollider>()->SetEnabled(true);
    // The reference turns false once the object is destroyed, whereas `go` must not be touched
    // after that point.
    const engine::Ref<engine::GameObject> held(&go);
    // One frame has passed since the death, so this reaches about 2.92 s, just short of the delay
    // of 3; the further 0.15 s passes it.
    range.RunSeconds(2.9);
    ASSERT_TRUE(held);
    EXPECT_TRUE(go.GetComponent<engine::CapsuleCollider>()->Enabled());
    range.RunSeconds(0.15);
    EXPECT_FALSE(held) << "removed timeBeforeDestory (3 s) after death";
}

}  // namespace
}  // namespace Korvex::AI::testing
