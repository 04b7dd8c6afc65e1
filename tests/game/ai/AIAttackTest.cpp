/*
 * Checks what an enemy's attack does to what it hits: the pace of its blows, the damage and marks
 * of each pellet, the direction of the push on a body, and how damage changes health. The cadence
 * and pellet tests put a target into the enemy's field of view, run frames and read the blows its
 * test health recorded. The push tests need no enemy: they call Shoot on an attack built by hand,
 * run a few frames and read the crate's velocity.
 */
#include <gtest/gtest.h>

#include "AITestSupport.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Korvex::AI::testing {
namespace {

using engine::Vector3;

class AIAttackTest : public ::testing::Test {
protected:
    // Replaces the whole list of visible targets with this one, so that the test decides what the
    // enemy sees.
    static void See(AIBehaviour& enemy, engine::Transform& target) {
        enemy.FieldOfView()->VisibleTargets({engine::Ref<engine::Transform>(&target)});
    }

    EnemyRange range;
};

TEST_F(AIAttackTest, TheCadenceAtQuarterSecondFrames) {
    // Columns: the attack's delay, blows taken after each 0.25 s frame of shooting. The part
    // of a frame beyond zero is not carried over, so 0.3 fires every second frame too.
    const std::pair<float, std::vector<size_t>> cases[] = {
        {0.5f, {0, 1, 1, 2, 2, 3}}, {0.3f, {0, 1, 1, 2, 2, 3}}, {0.2f, {1, 2, 3, 4, 5, 6}}};
    // With 0.3, the first frame leaves 0.05 and the second goes to -0.2 and fires, after which the
    // count starts again from the full 0.3. Were the -0.2 carried over, it would start from 0.1
    // and the third frame would fire too, giving 2 blows there and not 1. With 0.5, two frames
    // reach exactly zero, which is enough to fire; with 0.2, every frame fires once.
    for (const auto& [delay, blows] : cases) {
        AIBehaviour& enemy = range.Enemy({.position = {}, .agent = false, .shootDelay = delay});
        TestHealth& target = range.Target(enemy.GetTransform().Position() + Vector3{0, 0.5f, 15});
        for (size_t frame = 0; frame < blows.size(); ++frame) {
            See(enemy, target.GetTransform());
            range.Frame(0.25);
            EXPECT_EQ(target.blows.size(), blows[frame])
                << "delay " << delay << ", after frame " << frame + 1;
        }
        // The next case puts its enemy and target at the same places, so this pair is removed and
        // a frame run before it begins.
        engine::Destroy(enemy.GetGameObject());
        engine::Destroy(target.GetGameObject());
        range.Frame();
    }
}

TEST_F(AIAttackTest, TheCountdownPausesWhileTheEnemyDoesNotShoot) {
    AIBehaviour& enemy = range.Enemy({.position = {}, .agent = false, .shootDelay = 0.5f});
    // Three seconds are six times the delay, so a countdown that ran without a target would have
    // had ample time to move.
    range.RunSeconds(3.0);  // nobody in sight
    EXPECT_FLOAT_EQ(enemy.Attack().Shoot1().delay, 0.5f);
}

// Columns: the ray bullet (the shipped-like "Ammo/Pellets": 3 pellets of 10, marks "Marks/Dot"
// on "Flesh"; or a plain one of 1 pellet of 10), whether the damageable root has its collider
// on a child, the blows it takes, the marks left on the struck collider.
struct PelletCase {
    // Becomes the last part of the test's name, so gtest needs it to be unique and made of letters
    // and digits.
    const char* name;
    bool pellets;
    bool childCollider;
    std::vector<int32_t> blows;
    int marks;
};

class PelletTest : public AIAttackTest, public ::testing::WithParamInterface<PelletCase> {};

TEST_P(PelletTest, EveryPelletDamagesTheRootOfWhatItHits) {
    const PelletCase& c = GetParam();
    // A delay of zero lets the first frame with a visible target fire, so one frame is one shot.
    AIBehaviour& enemy = range.Enemy({.position = {}, .agent = false, .shootDelay = 0.0f});
    if (c.pellets) {
        // This is a copy of the attack's settings; the new bullet takes effect only when the copy
        // is written back below.
        AIAttack::Attack shoot = enemy.Attack().Shoot1();
        shoot.rayBullet = engine::Resources::Load<RayBullet>("Ammo/Pellets");
        ASSERT_NE(shoot.rayBullet, nullptr);
        enemy.Attack().Shoot1(shoot);
    }
    const Vector3 at = enemy.GetTransform().Position() + Vector3{0, 1.0f, 12};
    engine::GameObject* root = engine::GameObject::Create("Player");
    root->GetTransform().SetPosition(at);
    auto* health = root->AddComponent<TestHealth>();
    engine::GameObject* holder = root;
    // The health stays on the root while the collider goes to the child, so the blows must find
    // their way up from the struck collider.
    if (c.childCollider) {
        holder = engine::GameObject::Create("Body");
        holder->GetTransform().SetParent(&root->GetTransform(), false);
    }
    holder->AddComponent<engine::BoxCollider>()->SetSharedMaterial(
        engine::Resources::Load<engine::PhysicMaterial>("Materials/Flesh"));
    // Gives physics the new positions at once, because the shot falls in the very next frame and
    // its ray must meet the collider where it now stands.
    engine::Physics::SyncTransforms();

    See(enemy, root->GetTransform());
    range.Frame();
    EXPECT_EQ(health->blows, c.blows);
    const engine::Transform& struck = holder->GetTransform();
    // Marks hang as children from the object with the collider, which has no other children. The
    // assertion also keeps the loop below in step with the expected count: three marks give two
    // comparisons with the first, none gives no comparison.
    ASSERT_EQ(struck.ChildCount(), c.marks);
    for (int i = 1; i < struck.ChildCount(); ++i) {
        EXPECT_LT(Vector3::Distance(struck.GetChild(i)->Position(), struck.GetChild(0)->Position()),
                  1e-4f)
            << "every pellet travels the same ray";
    }
}

// With the empty first argument the names carry no prefix, as in
// PelletTest.EveryPelletDamagesTheRootOfWhatItHits/OnePlainPellet. Three pellets are expected as
// three blows of 10, not as one of 30.
INSTANTIATE_TEST_SUITE_P(
    , PelletTest,
    ::testing::Values(PelletCase{"OnePlainPellet", false, false, {10}, 0},
                      PelletCase{"ThreePelletsDeal30", true, false, {10, 10, 10}, 3},
                      PelletCase{"AChildColliderDamagesTheRoot", true, true, {10, 10, 10}, 3}),
    [](const ::testing::TestParamInfo<PelletCase>& info) { return std::string(info.param.name); });

// A muzzle at (0, 1, 0) facing +z and a floating crate of 1 kg up ahead and to the right, so
// the ray to it runs at 45° while the muzzle points straight ahead.
class PushTest : public ::testing::Test {
protected:
    void SetUp() override {
        muzzle = engine::GameObject::Create("Muzzle");
        muzzle->GetTransform().SetPosition({0, 1, 0});
        crate = engine::GameObject::Create("Crate");
        crate->GetTransform().SetPosition({5, 1, 5});
        crate->AddComponent<engine::BoxCollider>();
        body = crate->AddComponent<engine::Rigidbody>();
        // Without gravity the crate's velocity comes from the pushes alone, so its angle shows
        // their direction.
        body->SetUseGravity(false);
        range.Frame();
    }
    // Builds an attack that belongs to no enemy and shoots from the muzzle. The crate is about
    // 7.07 units away (5 along x and 5 along z), well within the range of 50.
    AIAttack MakeAttack(int32_t pellets, float variance) {
        AIAttack attack;
        AIAttack::Attack shoot;
        auto bullet = std::make_shared<RayBullet>();
        bullet->Numberbullet(pellets);
        bullet->Variance(variance);
        shoot.rayBullet = bullet;
        shoot.attackImpulse = 300.0f;
        shoot.attackRange = 50.0f;
        attack.Shoot1(shoot);
        attack.AttackPoint(muzzle);
        attack.Initialize(nullptr);
        return attack;
    }

    EnemyRange range;
    engine::GameObject* muzzle = nullptr;
    engine::GameObject* crate = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(PushTest, APushFollowsTheMuzzleNotTheRay) {
    AIAttack attack = MakeAttack(1, 0.0f);
    attack.Shoot(crate->GetTransform().Position());
    range.RunFrames(3);
    const Vector3 v = body->Velocity();
    // Checked before the angle, since the direction of a velocity near zero would mean nothing. A
    // push along the ray would give about 45° below, one along the muzzle about 0°.
    ASSERT_GT(v.Magnitude(), 0.5f);
    EXPECT_LT(Vector3::Angle(v, {0, 0, 1}), 1.0f);
}

TEST_F(PushTest, SpreadTiltsEachPelletsPushAndTheMuzzleComesBack) {
    AIAttack attack = MakeAttack(3, 10.0f);
    attack.Shoot(crate->GetTransform().Position());
    // Read before any frame runs, so the muzzle must be back by the time Shoot returns. SetUp
    // gives it only a position, so identity is the rotation it started with.
    EXPECT_EQ(muzzle->GetTransform().LocalRotation(), engine::Quaternion::Identity());
    range.RunFrames(3);
    const Vector3 v = body->Velocity();
    ASSERT_GT(v.Magnitude(), 0.5f);
    // The angle is that of the three pushes together. The lower bound tells tilted pushes from
    // straight ones, and the upper one leaves some room above the variance of 10.
    const float off = Vector3::Angle(v, {0, 0, 1});
    EXPECT_GT(off, 0.01f) << "the pellets' pushes were tilted";
    EXPECT_LT(off, 15.0f) << "within the spread of the muzzle, far from the ray's 45°";
}

// Damage is taken off without a floor: 100 - 150 gives -50. An enemy is alive only above zero, so
// 1 is alive and exactly 0 is not.
TEST(AIHealthTest, DamageHasNoLowerBound) {
    EnemyRange range;
    engine::GameObject* go = engine::GameObject::Create("Enemy");
    auto* health = go->AddComponent<AIHealth>();
    health->MaxHealth(100);
    // Columns: health before, damage, health after, alive after.
    const std::tuple<int32_t, int32_t, int32_t, bool> cases[] = {
        {100, 150, -50, false}, {100, 99, 1, true}, {100, 100, 0, false}, {100, 0, 100, true}};
    for (const auto& [before, damage, after, alive] : cases) {
        // Health is set anew for each row, so the rows do not build on each other and a dead row
        // can be followed by a living one.
        health->Health(before);
        health->TakeDamage(damage);
        EXPECT_EQ(health->Health(), after);
        EXPECT_EQ(health->IsAlive(), alive);
        EXPECT_EQ(health->MaxHealth(), 100) << "maxHealth bounds nothing";
    }
}

}  // namespace
}  // namespace Korvex::AI::testing
