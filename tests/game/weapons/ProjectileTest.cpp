/*
 * Checks when fired, thrown and swung objects deal damage, how often, and when they disappear. A
 * test places targets from templates, spawns a rocket, grenade or blade, runs the scene and reads
 * the list of blows that TestHealth has recorded. The length of that list matters as much as its
 * values, since a direct hit, a blast and a renewed contact each add an entry. Several tests work
 * at z -6, away from the player's own collider.
 */
#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/weapons/Grenade.h"
#include "game/weapons/PhysicsBullet.h"

namespace Korvex::testing {
namespace {

using engine::GameObject;

class ProjectileTest : public ::testing::Test {
protected:
    GameObject* Spawn(const char* path, engine::Vector3 at) {
        auto prefab = engine::Resources::Load<engine::Prefab>(path);
        return engine::Instantiate(*prefab, at, engine::Quaternion::Identity());
    }
    WeaponRange range;
};

TEST_F(ProjectileTest, ABulletWithNoLifetimeIsRemovedOneFrameAfterItStarts) {
    GameObject* rocket = Spawn("Templates/Rocket", {0, 5, 0});
    // Set before the first frame, because that frame starts the bullet: it is still present after
    // frame one and gone after frame two.
    rocket->GetComponent<PhysicsBullet>()->Lifetime(0.0f);
    range.Frame();  // starts
    EXPECT_NE(range.Find("Rocket(Clone)"), nullptr);
    range.Frame();
    EXPECT_EQ(range.Find("Rocket(Clone)"), nullptr);
}

TEST_F(ProjectileTest, ABulletDamagesWhatItStrikesAndAgainInItsBlast) {
    GameObject& post = range.Place("Templates/Post", {0, 1, 3});
    GameObject* rocket = Spawn("Templates/Rocket", {0, 1, 1});
    rocket->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
    // The rocket covers the 2 units from z 1 to z 3 at 10 per second, at most about 0.2 s. One 7
    // comes from the direct hit and one from the blast; both are already recorded when the wait
    // ends.
    ASSERT_TRUE(range.Game().Scene().RunUntil(
        [&] { return !post.GetComponent<TestHealth>()->blows.empty(); }, 100));
    EXPECT_EQ(post.GetComponent<TestHealth>()->blows, (std::vector<int32_t>{7, 7}));
    range.Frame();
    EXPECT_EQ(range.Find("Rocket(Clone)"), nullptr);  // destroyOnHit
}

TEST_F(ProjectileTest, AGrenadeExplodesAfterItsFuseDamagingOncePerCollider) {
    GameObject& crowd = range.Place("Templates/Crowd", {1, 0.5f, 0});
    Spawn("Templates/Grenade", {0, 0.06f, 0});
    // The fuse is bracketed: no blow and the grenade still there at 1.9 s, exploded by 1.9 + 0.15
    // = 2.05 s.
    range.RunSeconds(1.9);
    EXPECT_TRUE(crowd.GetComponent<TestHealth>()->blows.empty());
    EXPECT_NE(range.Find("Grenade(Clone)"), nullptr);
    range.RunSeconds(0.15);
    // Three colliders on the one damageable object: three blows.
    EXPECT_EQ(crowd.GetComponent<TestHealth>()->blows, (std::vector<int32_t>{5, 5, 5}));
    EXPECT_EQ(range.Find("Grenade(Clone)"), nullptr);
    GameObject* boom = range.Find("Boom(Clone)");
    ASSERT_NE(boom, nullptr);
    EXPECT_TRUE(boom->GetComponent<engine::ParticleSystem>()->IsPlaying());
}

// Columns: what stands halfway between the grenade and a floating drum 2 m away (or nothing),
// whether the blast hurts and pushes the drum.
struct CoverCase {
    const char* cover;
    bool reached;
};

class GrenadeCoverTest : public ProjectileTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(GrenadeCoverTest, SolidCoverShieldsWhatStandsBehindIt) {
    const CoverCase& c = GetParam();
    // Away from the player, whose own collider would sit in the blast.
    const engine::Vector3 at{0, 0.06f, -6};
    if (c.cover) {
        // Along x the grenade is at 0, the cover at 1 and the drum at 2. Taking off 0.06 puts the
        // cover's origin at y 0, and 0.06 + 0.54 puts the drum at y 0.6.
        range.Place(c.cover, at + engine::Vector3{1, -0.06f, 0});
    }
    GameObject& drum = range.Place("Templates/Drum", at + engine::Vector3{2, 0.54f, 0});
    Spawn("Templates/Grenade", at);
    range.RunSeconds(2.1);
    ASSERT_EQ(range.Find("Grenade(Clone)"), nullptr) << "exploded";
    const auto& blows = drum.GetComponent<TestHealth>()->blows;
    const float speed = drum.GetComponent<engine::Rigidbody>()->Velocity().Magnitude();
    if (c.reached) {
        EXPECT_EQ(blows, (std::vector<int32_t>{5}));
        EXPECT_GT(speed, 0.01f);
    } else {
        EXPECT_TRUE(blows.empty());
        // Exact zero can be asked for because the drum floats: without a push from the blast, it
        // is not falling either.
        EXPECT_EQ(speed, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cover, GrenadeCoverTest,
                         ::testing::Values(CoverCase{nullptr, true},
                                           CoverCase{"Templates/Wall", false},
                                           // Waist-high: the drum's top shows above it.
                                           CoverCase{"Templates/LowWall", true},
                                           // A trigger is no cover.
                                           CoverCase{"Templates/WaterVolume", true}),
                         [](const auto& info) {
                             // Drops the ten characters of the folder prefix, so Templates/LowWall
                             // becomes LowWall; a slash is not allowed in a test name. A null
                             // cover cannot be made into a string, hence the separate name.
                             return info.param.cover ? std::string(info.param.cover).substr(10)
                                                     : std::string("Open");
                         });

TEST_F(ProjectileTest, ABodyIsNoCoverForItsOwnParts) {
    // Two boxes of one body in a row: the near one hides the far one from the grenade.
    GameObject& tandem = range.Place("Templates/Tandem", {1, 0.16f, -6});
    Spawn("Templates/Grenade", {0, 0.06f, -6});
    range.RunSeconds(2.1);
    ASSERT_EQ(range.Find("Grenade(Clone)"), nullptr) << "exploded";
    // The body and its Tail have separate health components, and each gets exactly one blow: the
    // near box does not shield the far one, and neither is damaged twice.
    EXPECT_EQ(tandem.GetComponent<TestHealth>()->blows, (std::vector<int32_t>{5}));
    EXPECT_EQ(tandem.GetTransform().Find("Tail")->GetGameObject().GetComponent<TestHealth>()->blows,
              (std::vector<int32_t>{5}));
}

TEST_F(ProjectileTest, ABulletBlastOnAWallSparesWhatStandsBehindIt) {
    GameObject& wall = range.Place("Templates/Wall", {1, 0, -6});
    wall.AddComponent<TestHealth>();
    GameObject& drum = range.Place("Templates/Drum", {2, 0.6f, -6});
    GameObject* rocket = Spawn("Templates/Rocket", {0, 0.6f, -6});
    rocket->GetComponent<engine::Rigidbody>()->SetVelocity({10, 0, 0});
    ASSERT_TRUE(range.Game().Scene().RunUntil(
        [&] { return !wall.GetComponent<TestHealth>()->blows.empty(); }, 100));
    range.RunFrames(2);
    // The wall is struck and caught in the blast; the drum 1 m behind it is neither.
    EXPECT_EQ(wall.GetComponent<TestHealth>()->blows, (std::vector<int32_t>{7, 7}));
    EXPECT_TRUE(drum.GetComponent<TestHealth>()->blows.empty());
    EXPECT_EQ(drum.GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 0.0f);
}

TEST_F(ProjectileTest, AGrenadeSwitchedOffBeforeItsFuseEndsNeverExplodes) {
    GameObject& crowd = range.Place("Templates/Crowd", {1, 0.5f, 0});
    GameObject* grenade = Spawn("Templates/Grenade", {0, 0.06f, 0});
    range.RunSeconds(1.0);
    // Off from 1.0 s to 2.5 s, so the fuse of about 2 s would have ended meanwhile. The last 2.5 s
    // are longer than a full fuse, which shows that switching it on again neither resumes nor
    // restarts the countdown.
    grenade->SetActive(false);
    range.RunSeconds(1.5);
    grenade->SetActive(true);
    range.RunSeconds(2.5);
    EXPECT_TRUE(crowd.GetComponent<TestHealth>()->blows.empty());
}

TEST_F(ProjectileTest, AMeleeBladeDamagesOncePerNewContact) {
    GameObject& post = range.Place("Templates/Post", {0, 1, 2});
    GameObject* blade = Spawn("Templates/Blade", {0, 1, 1});
    auto* body = blade->GetComponent<engine::Rigidbody>();
    auto& blows = post.GetComponent<TestHealth>()->blows;
    body->SetVelocity({0, 0, 2});
    ASSERT_TRUE(range.Game().Scene().RunUntil([&] { return !blows.empty(); }, 100));
    // Resting against the post is one contact.
    for (int i = 0; i < 20; ++i) {
        // The push is renewed each frame so that the blade stays against the post for 20 frames; a
        // blow per frame would give far more than the single 4 expected.
        body->SetVelocity({0, 0, 0.5f});
        range.Frame();
    }
    EXPECT_EQ(blows, (std::vector<int32_t>{4}));
    // Backing off for 0.3 s at 2 per second moves the blade about 0.6 units away, so the next
    // touch is a new contact.
    body->SetVelocity({0, 0, -2});
    range.RunSeconds(0.3);
    body->SetVelocity({0, 0, 2});
    ASSERT_TRUE(range.Game().Scene().RunUntil([&] { return blows.size() == 2; }, 100));
    EXPECT_EQ(blows, (std::vector<int32_t>{4, 4}));
}

}  // namespace
}  // namespace Korvex::testing
