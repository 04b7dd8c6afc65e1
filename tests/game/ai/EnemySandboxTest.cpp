/*
 * Plays the shipped sandbox scene through a game harness and checks its enemy area from end to
 * end: patrol, spawning, sight, shooting, backing off, foot placement and damage in both
 * directions. Every test starts from a freshly loaded scene, then typically pins an enemy or moves
 * the player by hand, lets frames or seconds pass, and reads the result back from the components.
 * The expected numbers, such as three enemies with four patrol points, come from the scene's
 * content, so an edit of the scene can fail a test with no change in code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIBehaviour.h"
#include "game/ai/AIFieldOfView.h"
#include "game/ai/AIHealth.h"
#include "game/ai/AISpawnManager.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/IHealth.h"
#include "support/GameHarness.h"

namespace Korvex::AI::testing {
namespace {

using engine::Vector3;

// Where the sandbox scene places the enemy area: the free ground south-west of the towers.
constexpr Vector3 kAreaAt{-38, 0, -30};

// The shipped sandbox with its enemy area, the way a player meets it.
class EnemySandboxTest : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can use the scene's
    // enemies without checking again that it loaded. The last line steps one frame before a test
    // looks at anything.
    void SetUp() override {
        game = std::make_unique<engine::testing::GameHarness>(
            engine::testing::GameHarness::ShippedContent());
        ASSERT_TRUE(game->LoadScene("Sandbox"));
        area = engine::GameObject::Find("Enemy Area");
        ASSERT_NE(area, nullptr);
        // Later checks measure against the constant and not against the object, so the two have to
        // agree.
        ASSERT_LT(Vector3::Distance(area->GetTransform().Position(), kAreaAt), 1e-4f);
        game->Frame();
    }
    // Searches the scene anew on each call. A result kept across frames is a snapshot: it gains no
    // spawned copies, and its pointers must not be used once an enemy has been destroyed.
    std::vector<AIBehaviour*> Enemies() const { return engine::FindObjectsOfType<AIBehaviour>(); }
    // Requires that an object of this name can be found at the time of the call.
    engine::GameObject& Player() { return *engine::GameObject::Find("Player"); }

    std::unique_ptr<engine::testing::GameHarness> game;
    // Not owned: it points into the scene that the harness above has loaded.
    engine::GameObject* area = nullptr;
};

TEST_F(EnemySandboxTest, TheAreaLoadsCleanlyAndItsEnemiesPatrolOnTheMesh) {
    // The text after the check is built only on failure and shows the first error; the test for an
    // empty list guards the index.
    EXPECT_EQ(game->Log().CountOf(engine::LogLevel::Error), 0)
        << (game->Log().Messages(engine::LogLevel::Error).empty()
                ? ""
                : game->Log().Messages(engine::LogLevel::Error)[0]);
    // The same snapshot serves before and after the run, so start[i] and enemies[i] are the same
    // enemy.
    const auto enemies = Enemies();
    ASSERT_EQ(enemies.size(), 3u);
    std::vector<Vector3> start;
    for (AIBehaviour* e : enemies) {
        ASSERT_NE(e->Agent(), nullptr);
        EXPECT_TRUE(e->Agent()->IsOnNavMesh()) << e->GetGameObject().Name();
        EXPECT_EQ(e->_PatrolSystem().Points().size(), 4u);
        EXPECT_EQ(&e->GetTransform().Root(), &e->GetTransform())
            << "a scene root, so the damage of rays reaches its health";
        start.push_back(e->GetTransform().Position());
    }
    game->RunSeconds(3.0);
    // Asked after the run, so it covers the loading as well as three seconds of patrol.
    EXPECT_EQ(game->Log().CountOf(engine::LogLevel::Warning), 0)
        << (game->Log().Messages(engine::LogLevel::Warning).empty()
                ? ""
                : game->Log().Messages(engine::LogLevel::Warning)[0]);
    for (size_t i = 0; i < enemies.size(); ++i) {
        const Vector3 now = enemies[i]->GetTransform().Position();
        // More than 2 m in 3 s means an average above 0.67 m/s. This is the straight line from the
        // start, so a detour counts for less than was walked.
        EXPECT_GT(Vector3::Distance(now, start[i]), 2.0f) << enemies[i]->GetGameObject().Name();
        EXPECT_LT(Vector3::Distance(now, kAreaAt), 17.0f) << "stays in the area";
        EXPECT_GT(enemies[i]->GetComponent<engine::Animator>()->GetFloat("Speed"), 0.5f)
            << "the walk drives the animator";
    }
}

TEST_F(EnemySandboxTest, TheSpawnerAddsAnEnemyEveryThirtySeconds) {
    // The two runs bracket the interval: no copy after 29 s, exactly one after 30.5 s.
    game->RunSeconds(29.0);
    EXPECT_EQ(Enemies().size(), 3u);
    game->RunSeconds(1.5);
    ASSERT_EQ(Enemies().size(), 4u);
    // Relies on the search listing the newest enemy last.
    AIBehaviour* copy = Enemies().back();
    EXPECT_EQ(copy->_PatrolSystem().Points().size(), 4u);
}

TEST_F(EnemySandboxTest, TheSpawnerStopsAtItsCapAndItsCopiesSpreadOverTheRoute) {
    auto* spawner = engine::FindObjectOfType<AISpawnManager>();
    ASSERT_NE(spawner, nullptr);
    const int32_t cap = spawner->MaxCopies();
    // With a cap of 0 there would be no copies, and the route check at the end would compare
    // nothing.
    ASSERT_GT(cap, 0) << "the sandbox's spawner has a cap";
    ASSERT_LE(cap, 8) << "small enough for the frame to stay cheap";
    // Three intervals more than the cap needs, so a spawner that ignored it would show extra
    // enemies. A cap of 4 runs 30 * 7 + 1 = 211 simulated seconds.
    game->RunSeconds(30.0 * (cap + 3) + 1.0);
    const auto enemies = Enemies();
    EXPECT_EQ(enemies.size(), 3u + static_cast<size_t>(cap));
    // The copies' first points: successive points of the spawner's route.
    std::vector<const engine::Transform*> firsts;
    for (AIBehaviour* e : enemies) {
        // Copies are told from the scene's own three enemies by their name. The list keeps the
        // order of the search, which has to be the order of spawning for the comparison below.
        if (e->GetGameObject().Name().find("Clone") != std::string::npos) {
            firsts.push_back(e->_PatrolSystem().Points()[0].Get());
        }
    }
    ASSERT_EQ(firsts.size(), static_cast<size_t>(cap));
    const auto& route = spawner->PatrolPoint();
    for (size_t k = 0; k < firsts.size(); ++k) {
        // Compares identity, not position: a copy has to use the route's own transforms. With 4
        // points, copies 0 to 5 start at points 0, 1, 2, 3, 0, 1.
        EXPECT_EQ(firsts[k], route[k % route.size()].Get()) << "copy " << k;
    }
}

TEST_F(EnemySandboxTest, ItsOwnBodyNeverBlocksAnEnemysSight) {
    AIBehaviour& enemy = *Enemies().front();
    // Without speed the enemy stays put, so places worked out from its position remain right while
    // the player is moved around it.
    enemy.GetComponent<engine::NavMeshAgent>()->SetSpeed(0.0f);
    game->RunFrames(2);
    const engine::Transform& e = enemy.GetTransform();
    // Column: the player's bearing from the enemy's forward direction, degrees (inside the
    // 110° cone), at 6 m, short of the cover.
    for (const float bearing : {-50.0f, -25.0f, -5.0f, 0.0f, 5.0f, 25.0f, 50.0f}) {
        // Turns the forward direction about the vertical axis. Half of the 110° cone is 55°, so
        // the outermost bearings lie 5° inside its edge.
        const Vector3 dir = engine::Quaternion::AngleAxis(bearing, Vector3::Up()) * e.Forward();
        Player().GetTransform().SetPosition(e.Position() + dir * 6.0f + Vector3{0, 0.92f, 0});
        // No frame runs between the move and the search, so the physics side has to be told of the
        // new position here.
        engine::Physics::SyncTransforms();
        enemy.FieldOfView()->FindVisibleTargets();
        // Exactly one target: the enemy's own colliders neither hide the player nor count as
        // something seen.
        EXPECT_EQ(enemy.FieldOfView()->VisibleTargets().size(), 1u) << bearing;
    }
}

TEST_F(EnemySandboxTest, AnEnemyThatSeesThePlayerShootsHimAndDiesToHisDamage) {
    auto* health = Player().GetComponent<PlayerHealth>();
    ASSERT_NE(health, nullptr);
    const int32_t full = health->Health();
    // Stand the player 9 m in front of the first enemy, facing it.
    AIBehaviour& enemy = *Enemies().front();
    enemy.GetComponent<engine::NavMeshAgent>()->SetSpeed(0.0f);
    const engine::Transform& e = enemy.GetTransform();
    Player().GetTransform().SetPosition(e.Position() + e.Forward() * 9.0f + Vector3{0, 0.92f, 0});
    ASSERT_TRUE(
        game->Scene().RunUntil([&] { return enemy.Target() == &Player().GetTransform(); }, 60))
        << "the enemy sees the player within a few searches";
    // Two seconds span two intervals of the 0.9 s cadence, so the check does not hang on the
    // moment of the first shot.
    game->RunSeconds(2.0);
    EXPECT_LT(health->Health(), full) << "and shoots him";

    // The player's hit-scan rays find the enemy's body and, through its root, its health.
    const Vector3 eye = Player().GetTransform().Position() + Vector3{0, 0.7f, 0};
    const Vector3 chest = enemy.GetTransform().Position() + Vector3{0, 1.3f, 0};
    engine::RaycastHit hit;
    // The ray starts at the player's own eye, so his layer is taken out of the mask: 1 << n sets
    // only bit n, and ~ turns that into all layers but n.
    ASSERT_TRUE(engine::Physics::Raycast(eye, (chest - eye).Normalized(), hit, 20.0f,
                                         ~(1 << engine::LayerMask::NameToLayer("Player"))));
    ASSERT_NE(hit.collider.Get(), nullptr);
    // The ray may strike the collider of a limb, so the health is looked up on the root. This is
    // why an enemy has to be a scene root.
    EXPECT_NE(hit.collider->GetTransform().Root().GetGameObject().GetComponent<AIHealth>(),
              nullptr);

    enemy.GetComponent<AIHealth>()->TakeDamage(500);
    game->Frame();
    // A kinematic body is not moved by forces. Clearing the flag on the bones hands the dead enemy
    // over to the simulation.
    for (engine::Rigidbody* bone : enemy.GetComponentsInChildren<engine::Rigidbody>()) {
        EXPECT_FALSE(bone->IsKinematic());
    }
    // Taken while the object still exists. The Ref turns false once the object is destroyed, which
    // a plain pointer or the reference `enemy` could not tell.
    const engine::Ref<engine::GameObject> body(&enemy.GetGameObject());
    game->RunSeconds(6.1);
    EXPECT_FALSE(body);
}

TEST_F(EnemySandboxTest, AnEnemyBackingOffKeepsFacingThePlayerAndKeepsShooting) {
    auto& health = *Player().GetComponent<PlayerHealth>();
    const int32_t full = health.Health();
    // Only the first enemy fights; the others look nowhere.
    AIBehaviour& enemy = *Enemies().front();
    for (AIBehaviour* other : Enemies()) {
        if (other != &enemy) {
            // A view radius of 0 leaves the others without a target, so the health lost below can
            // be counted as shots of the first enemy alone.
            other->FieldOfView()->ViewRadius(0.0f);
        }
    }
    // It walks from its start towards the first patrol point; the player stands 5 m from it
    // on that line, well inside half of its 14 m shooting distance.
    const Vector3 start = enemy.GetTransform().Position();
    const Vector3 towards = (enemy._PatrolSystem().Points()[0]->Position() - start).Normalized();
    Player().GetTransform().SetPosition(start + towards * 5.0f + Vector3{0, 0.92f, 0});
    engine::Physics::SyncTransforms();
    ASSERT_TRUE(
        game->Scene().RunUntil([&] { return enemy.Target() == &Player().GetTransform(); }, 120));

    // Five seconds of a 0.9 s cadence: five shots, each of 8, while it backs off and stands.
    const auto bearing = [&] {
        // The height difference is dropped before the angle is taken. At 5 m the player's 0.92 m
        // of height alone would read as about 10°, the whole tolerance used below.
        const engine::Transform& e = enemy.GetTransform();
        const Vector3 toPlayer = Player().GetTransform().Position() - e.Position();
        return Vector3::Angle(e.Forward(), {toPlayer.x, 0.0f, toPlayer.z});
    };
    int framesUnseen = 0;
    float widestLater = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        game->Frame();
        framesUnseen += enemy.Target() == &Player().GetTransform() ? 0 : 1;
        // The first 60 frames, one second, are left out to give the enemy time to turn; the widest
        // angle of the remaining four seconds counts.
        if (frame >= 60) {
            widestLater = std::max(widestLater, bearing());
        }
    }
    const Vector3 gap = enemy.GetTransform().Position() - Player().GetTransform().Position();
    // The player was placed 5 m away, so passing 6.5 m takes a real retreat; half the shooting
    // distance is 7 m. Only x and z are measured, which leaves out the height offset.
    EXPECT_GT(std::hypot(gap.x, gap.z), 6.5f) << "it backed off";
    EXPECT_EQ(framesUnseen, 0) << "it never turned its back on the player";
    EXPECT_LT(widestLater, 10.0f) << "after a second it faces him squarely";
    // Whole division turns lost health into shots: 40 points give 5, 39 give 4. `full` was read
    // before the enemy saw the player, so a shot fired before the loop counts too.
    EXPECT_GE((full - health.Health()) / 8, 5);
}

TEST_F(EnemySandboxTest, AnEnemysFeetStandOnTheGroundNotOnItsOwnLegs) {
    // The area's floor has its top at the area's height; the feet goals sit offsetY (0.04)
    // above what the foot rays find.
    const float ground = kAreaAt.y;
    for (AIBehaviour* enemy : Enemies()) {
        enemy->GetComponent<engine::NavMeshAgent>()->SetSpeed(0.0f);
    }
    game->RunFrames(3);
    for (AIBehaviour* enemy : Enemies()) {
        auto* animator = enemy->GetComponent<engine::Animator>();
        for (const auto goal : {engine::AvatarIKGoal::LeftFoot, engine::AvatarIKGoal::RightFoot}) {
            // A foot ray that stopped on the enemy's own leg would report a point above the floor
            // and lift the goal out of the 1 cm tolerance.
            EXPECT_NEAR(animator->GetIKPosition(goal).y, ground + 0.04f, 0.01f)
                << enemy->GetGameObject().Name() << " foot " << static_cast<int>(goal);
        }
    }
}

TEST_F(EnemySandboxTest, TheRigidBodyPlayerIsSeenAndShotLikeTheOther) {
    // The tester swaps to the rigid-body player with B.
    engine::GameObject& walker = Player();
    // A tap: the key is down for one frame and up for the next, so the swap is not asked for again
    // while the checks run.
    game->Device().KeyDown(engine::KeyCode::B);
    game->Frame();
    game->Device().KeyUp(engine::KeyCode::B);
    game->Frame();
    engine::GameObject* body = engine::GameObject::Find("Rigidbody Player");
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->ActiveInHierarchy());
    ASSERT_FALSE(walker.ActiveInHierarchy());
    // Looked up by interface, so the test does not fix which class gives this player its health.
    IHealth* health = body->GetComponent<IHealth>();
    ASSERT_NE(health, nullptr) << "a body that can be hurt";
    const int32_t full = health->Health();
    ASSERT_GT(full, 0);

    AIBehaviour& enemy = *Enemies().front();
    enemy.GetComponent<engine::NavMeshAgent>()->SetSpeed(0.0f);
    const engine::Transform& e = enemy.GetTransform();
    body->GetTransform().SetPosition(e.Position() + e.Forward() * 9.0f + Vector3{0, 0.9f, 0});
    engine::Physics::SyncTransforms();
    // The target has to be the new body and not the walker, which is inactive by now.
    ASSERT_TRUE(game->Scene().RunUntil([&] { return enemy.Target() == &body->GetTransform(); }, 60))
        << "the enemy sees the rigid-body player within a few searches";
    game->RunSeconds(2.0);
    EXPECT_LT(health->Health(), full) << "and shoots him";
    EXPECT_EQ(game->Log().CountOf(engine::LogLevel::Error), 0)
        << (game->Log().Messages(engine::LogLevel::Error).empty()
                ? ""
                : game->Log().Messages(engine::LogLevel::Error)[0]);
}

TEST_F(EnemySandboxTest, ThePlayersPistolHurtsAnEnemy) {
    AIBehaviour& enemy = *Enemies().front();
    enemy.GetComponent<engine::NavMeshAgent>()->SetSpeed(0.0f);
    enemy.GetComponent<AIFieldOfView>()->ViewRadius(0.0f);  // a target that does not fight back
    game->RunFrames(2);
    // The player looks along +z from the start; stand him 8 m short of the enemy on that line.
    Player().GetTransform().SetPosition(enemy.GetTransform().Position() + Vector3{0, 0.92f, -8});
    engine::Physics::SyncTransforms();
    game->RunFrames(5);
    auto& health = *enemy.GetComponent<AIHealth>();
    const int32_t full = health.Health();
    game->Device().KeyDown(engine::KeyCode::Mouse0);
    // The button stays down for a whole second, and one hit within it is enough.
    game->RunSeconds(1.0);
    game->Device().KeyUp(engine::KeyCode::Mouse0);
    game->Frame();
    // Tells two failures apart: without a log entry the pistol did not fire, with one but
    // unchanged health it did not hurt the enemy.
    EXPECT_GT(game->Log().CountOf("fire"), 0);
    EXPECT_LT(health.Health(), full);
}

}  // namespace
}  // namespace Korvex::AI::testing
