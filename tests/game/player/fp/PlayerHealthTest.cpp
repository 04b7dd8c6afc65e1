#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FpTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/device/KeyCode.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/player/PlayerHealth.h"

namespace Korvex::testing {
namespace {

using engine::Vector3;

// The yard's player with a damage image, a kill camera, a ragdoll model and a first-person
// body, and a listener of its death event.
struct Patient {
    FpWorld world{"Templates/Patient"};
    PlayerHealth& health = *world.Player().GetComponent<PlayerHealth>();

    Patient() { world.Settle(); }
    engine::GameObject& Part(std::string_view path) {
        return world.Player().GetTransform().Find(path)->GetGameObject();
    }
    int Deaths() { return world.Player().GetComponent<DeathCounter>()->count; }
    void Regenerate(float time, int32_t value, float interval) {
        SetField(health, "useRegeniration", true);
        SetField(health, "regenerationSettings", RegenirationSettings{interval, value, time});
    }
    // Runs until `seconds` after the start of the test's clock.
    void RunTo(double seconds) {
        world.RunFrames(static_cast<int>((seconds - elapsed) / FpWorld::kFrame + 0.5));
        elapsed = seconds;
    }
    double elapsed = 0.0;
};

// --- regeneration --------------------------------------------------------------------------------

TEST(PlayerHealthRegeneration, DamageDuringAWaitSendsItBackToTheFullQuietPeriod) {
    Patient p;
    p.Regenerate(3.0f, 10, 1.0f);
    p.health.TakeDamage(30);
    p.RunTo(2.5);
    EXPECT_EQ(p.health.Health(), 70);
    // Damage during the quiet period: at its end the change is seen and it starts over.
    p.health.TakeDamage(5);
    p.RunTo(5.9);
    EXPECT_EQ(p.health.Health(), 65);
    p.RunTo(6.1);
    EXPECT_EQ(p.health.Health(), 75);
    // Damage during an interval: back to the full quiet period as well.
    p.RunTo(6.5);
    p.health.TakeDamage(10);
    p.RunTo(9.9);
    EXPECT_EQ(p.health.Health(), 65);
    p.RunTo(10.1);
    EXPECT_EQ(p.health.Health(), 75);
    p.RunTo(11.1);
    EXPECT_EQ(p.health.Health(), 85);
}

TEST(PlayerHealthRegeneration, AStepLargerThanTheMissingHealthEndsExactlyAtTheMaximum) {
    Patient p;
    p.Regenerate(1.0f, 10, 0.5f);
    p.health.TakeDamage(4);
    p.RunTo(1.2);
    EXPECT_EQ(p.health.Health(), 100);
    p.RunTo(3.0);
    EXPECT_EQ(p.health.Health(), 100);
    // The routine ended at the maximum: new damage starts a new one.
    p.health.TakeDamage(1);
    p.RunTo(4.2);
    EXPECT_EQ(p.health.Health(), 100);
}

TEST(PlayerHealthRegeneration, WithoutTheSwitchNothingComesBack) {
    Patient p;
    p.health.TakeDamage(30);
    p.RunTo(10.0);
    EXPECT_EQ(p.health.Health(), 70);
}

// --- fall damage ---------------------------------------------------------------------------------

struct FallCase {
    const char* what;
    std::vector<FallDamage> bands;
    float fall;
    int32_t damage;
};

class FallBands : public ::testing::TestWithParam<FallCase> {};

const std::vector<FallDamage> kBands{{2.0f, 5.0f, 10}, {5.0f, 10.0f, 40}};

// Columns: case, the bands (min, max, damage), the height fallen, the damage taken.
INSTANTIATE_TEST_SUITE_P(Table, FallBands,
                         ::testing::Values(FallCase{"exactly_the_lowest_min", kBands, 2.0f, 0},
                                           FallCase{"inside_the_first", kBands, 3.0f, 10},
                                           FallCase{"exactly_between_two_bands", kBands, 5.0f, 0},
                                           FallCase{"inside_the_second", kBands, 7.5f, 40},
                                           FallCase{"exactly_the_highest_max", kBands, 10.0f, 0},
                                           FallCase{"short", kBands, 1.0f, 0},
                                           FallCase{"overlapping_bands_both_charge",
                                                    {{1.0f, 4.0f, 5}, {2.0f, 6.0f, 7}},
                                                    3.0f,
                                                    12}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(FallBands, AFallCostsTheBandsItIsStrictlyInside) {
    const FallCase& c = GetParam();
    Patient p;
    SetField(p.health, "fallDamages", c.bands);
    engine::Transform& body = p.world.Player().GetTransform();
    // Straight calls between frames: the peak in the air, then the ground.
    body.SetPosition({0.0f, 20.0f, 0.0f});
    p.health.FallDamage(false);
    body.SetPosition({0.0f, 20.0f - c.fall, 0.0f});
    p.health.FallDamage(true);
    EXPECT_EQ(p.health.Health(), 100 - c.damage);
}

// Every landing ends the fall, charged or not: going on down while on the ground is no fall.
TEST(PlayerHealthFall, EveryLandingEndsTheFall) {
    Patient p;
    SetField(p.health, "fallDamages", kBands);
    engine::Transform& body = p.world.Player().GetTransform();
    body.SetPosition({0.0f, 20.0f, 0.0f});
    p.health.FallDamage(false);
    body.SetPosition({0.0f, 19.0f, 0.0f});
    p.health.FallDamage(true);
    EXPECT_EQ(p.health.Health(), 100);
    // Down a slope on the ground, 2.5 below the peak: no fall.
    body.SetPosition({0.0f, 17.5f, 0.0f});
    p.health.FallDamage(true);
    EXPECT_EQ(p.health.Health(), 100);
    // A real fall from there is measured from there.
    body.SetPosition({0.0f, 17.5f, 0.0f});
    p.health.FallDamage(false);
    body.SetPosition({0.0f, 14.0f, 0.0f});
    p.health.FallDamage(true);
    EXPECT_EQ(p.health.Health(), 90);
}

// Walking down a staircase, with or without a hop at its top first: each step walked onto ends
// the fall, so 2 m of stairs cost nothing.
TEST(PlayerHealthFall, WalkingDownStairsAfterAHopCostsNothing) {
    for (const bool hop : {false, true}) {
        Patient p;
        SetField(p.health, "fallDamages", kBands);
        p.world.Place("Templates/Stairs", {0.0f, 0.0f, 0.0f});
        p.world.Player().GetTransform().SetPosition({0.0f, 2.0f + FpWorld::kStandingY, -1.5f});
        p.world.Settle();
        if (hop) {
            p.world.Tap(engine::KeyCode::Space);
            ASSERT_TRUE(p.world.RunUntil([&] { return !p.world.Body().IsGrounded(); }, 20));
            ASSERT_TRUE(p.world.RunUntil([&] { return p.world.Body().IsGrounded(); }, 200));
        }
        p.world.Stick(0.0f, 1.0f);
        ASSERT_TRUE(p.world.RunUntil(
            [&] { return p.world.Player().GetTransform().Position().z > 5.0f; }, 1000));
        p.world.Stick(0.0f, 0.0f);
        p.world.RunFrames(20);
        EXPECT_NEAR(p.world.Player().GetTransform().Position().y, FpWorld::kStandingY, 0.05f)
            << "down on the ground";
        EXPECT_EQ(p.health.Health(), 100) << (hop ? "after a hop" : "walking");
    }
}

// Up a ladder against its wall and back down it: the climb down is no fall.
TEST(PlayerHealthFall, ClimbingDownALadderIsNoFall) {
    Patient p;
    SetField(p.health, "fallDamages", kBands);
    p.world.Place("Templates/LadderWall", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(p.world.Controller().FPClimb().OnLadder());
    p.world.Stick(0.0f, 1.0f);
    p.world.RunSeconds(3.0);
    ASSERT_GT(p.world.Player().GetTransform().Position().y, 5.0f);
    // Looking down past the threshold, forward climbs down.
    p.world.Eye().SetLocalRotation(engine::Quaternion::Euler(40.0f, 0.0f, 0.0f));
    ASSERT_TRUE(p.world.RunUntil([&] { return p.world.Body().IsGrounded(); }, 1000));
    p.world.Stick(0.0f, 0.0f);
    p.world.RunFrames(20);
    EXPECT_NEAR(p.world.Player().GetTransform().Position().y, FpWorld::kStandingY, 0.05f);
    EXPECT_EQ(p.health.Health(), 100);
}

TEST(PlayerHealthFall, DroppingFromALedgeHurts) {
    Patient p;
    SetField(p.health, "fallDamages", kBands);
    p.world.Player().GetTransform().SetPosition({0.0f, 4.0f + FpWorld::kStandingY, 0.0f});
    ASSERT_TRUE(p.world.RunUntil([&] { return !p.world.Body().IsGrounded(); }, 5));
    ASSERT_TRUE(p.world.RunUntil([&] { return p.world.Body().IsGrounded(); }, 200));
    p.world.Frame();
    EXPECT_EQ(p.health.Health(), 90);
}

TEST(PlayerHealthFall, ARespawnBelowTheLastPeakIsNoFall) {
    Patient p;
    SetField(p.health, "fallDamages", std::vector<FallDamage>{{2.0f, 100.0f, 40}});
    engine::Transform& body = p.world.Player().GetTransform();
    const Vector3 ground = body.Position();
    // Up on a tower (the peak of a climb), killed there.
    body.SetPosition(ground + Vector3{0.0f, 12.0f, 0.0f});
    p.health.FallDamage(false);
    p.health.TakeDamage(150);
    p.world.RunFrames(5);
    // The respawn: full health, back on the ground far below.
    body.SetPosition(ground);
    p.health.Health(100);
    p.world.RunFrames(10);
    EXPECT_EQ(p.health.Health(), 100);
    EXPECT_TRUE(p.health.IsAlive());
    // Falls after the respawn still count.
    body.SetPosition(ground + Vector3{0.0f, 3.0f, 0.0f});
    p.health.FallDamage(false);
    body.SetPosition(ground);
    p.health.FallDamage(true);
    EXPECT_EQ(p.health.Health(), 60);
}

// --- death and the kill camera
// ---------------------------------------------------------------------

TEST(PlayerHealthDeath, TheDeathEventFiresEveryFrameAndTheKillCameraTakesOver) {
    Patient p;
    p.world.Place("Templates/Post",
                  p.Part("KillCam").GetTransform().Position() + Vector3{0.0f, 0.0f, 0.6f});
    engine::Transform& killCam = p.Part("KillCam").GetTransform();
    auto* torso = p.Part("Model/Torso").GetComponent<engine::Rigidbody>();
    const Vector3 camStart = killCam.Position();
    p.health.TakeDamage(120);
    EXPECT_FALSE(p.health.IsAlive());
    p.world.RunFrames(10);
    EXPECT_EQ(p.Deaths(), 10);
    EXPECT_TRUE(p.world.Controller().lockMovement);
    EXPECT_FALSE(p.world.Body().Enabled());
    EXPECT_FALSE(p.Part("Body").ActiveSelf());
    EXPECT_FALSE(p.world.Eye().GetGameObject().ActiveSelf());
    EXPECT_TRUE(p.Part("KillCam").ActiveSelf());
    EXPECT_TRUE(p.Part("Model").ActiveSelf());
    EXPECT_FALSE(torso->IsKinematic());
    // Away from the post behind it, while the ragdoll falls.
    EXPECT_LT(killCam.Position().z, camStart.z - 0.5f);
    EXPECT_LT(torso->Velocity().y, 0.0f);

    // A health above 0 (a respawn) undoes it all, once.
    p.health.Health(100);
    p.world.Frame();
    EXPECT_FALSE(p.world.Controller().lockMovement);
    EXPECT_TRUE(p.world.Body().Enabled());
    EXPECT_TRUE(p.Part("Body").ActiveSelf());
    EXPECT_TRUE(p.world.Eye().GetGameObject().ActiveSelf());
    EXPECT_FALSE(p.Part("KillCam").ActiveSelf());
    EXPECT_FALSE(p.Part("Model").ActiveSelf());
    EXPECT_TRUE(torso->IsKinematic());
    p.world.RunFrames(5);
    EXPECT_EQ(p.Deaths(), 10);
}

TEST(PlayerHealthDeath, MovementIsLockedWhileDead) {
    Patient p;
    p.health.TakeDamage(100);
    // The physics step of the next frame comes before the health's frame step notices.
    p.world.Frame();
    const Vector3 start = p.world.Player().GetTransform().Position();
    p.world.Stick(0.0f, 1.0f);
    p.world.RunFrames(20);
    EXPECT_EQ(p.world.Player().GetTransform().Position(), start);
}

// Only a respawn brings a dead player back: a regeneration running at the moment of death
// stops there, and the player stays dead.
TEST(PlayerHealthDeath, RegenerationRunningAtDeathStopsThere) {
    Patient p;
    p.Regenerate(1.0f, 30, 0.5f);
    // A first hit starts the regeneration; the second kills.
    p.health.TakeDamage(10);
    p.RunTo(0.5);
    p.health.TakeDamage(140);
    p.RunTo(5.0);
    EXPECT_EQ(p.health.Health(), -50);
    EXPECT_TRUE(p.world.Controller().lockMovement);
    EXPECT_TRUE(p.Part("KillCam").ActiveSelf());
    // Brought back at full health, it regenerates again after the next hit.
    p.health.Health(p.health.MaxHealth());
    p.RunTo(5.5);
    p.health.TakeDamage(40);
    p.RunTo(6.8);
    EXPECT_EQ(p.health.Health(), 90);
}

TEST(PlayerHealthDeath, WithoutARunningRegenerationADeadPlayerStaysDead) {
    Patient p;
    p.Regenerate(1.0f, 30, 0.5f);
    // From full health straight to death: regeneration only starts while alive.
    p.health.TakeDamage(150);
    p.RunTo(5.0);
    EXPECT_EQ(p.health.Health(), -50);
}

// --- damage tint ---------------------------------------------------------------------------------

struct TintCase {
    const char* what;
    int32_t health;
    int32_t maxHealth;
    float startAlpha;
    int frames;
    float alpha;
};

class DamageTint : public ::testing::TestWithParam<TintCase> {};

// Columns: case, health, maxHealth, opacity before, frames of 0.02 s, opacity after. The tint
// moves 10 opacity units a second towards (100 - health) / 100.
INSTANTIATE_TEST_SUITE_P(
    Table, DamageTint,
    ::testing::Values(TintCase{"full_health_fades", 100, 100, 1.0f, 2, 0.6f},
                      TintCase{"full_health_transparent", 100, 100, 1.0f, 6, 0.0f},
                      TintCase{"no_health_opaque", 0, 100, 0.0f, 6, 1.0f},
                      TintCase{"partly_hurt", 37, 100, 0.0f, 6, 0.63f},
                      TintCase{"below_zero_beyond_opaque", -50, 100, 0.0f, 10, 1.5f},
                      TintCase{"fixed_hundred_point_scale", 150, 200, 0.0f, 10, -0.5f}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(DamageTint, TheTintFollowsTheMissingHealth) {
    const TintCase& c = GetParam();
    Patient p;
    auto* image = p.Part("Hud/Damage").GetComponent<engine::Image>();
    image->color.a = c.startAlpha;
    p.health.MaxHealth(c.maxHealth);
    p.health.Health(c.health);
    p.world.RunFrames(c.frames);
    EXPECT_NEAR(image->color.a, c.alpha, 1e-4f);
    EXPECT_FLOAT_EQ(image->color.r, 1.0f);
}

TEST(PlayerHealthTest, HealthPercentOfTheMaximum) {
    Patient p;
    p.health.MaxHealth(200);
    p.health.Health(50);
    EXPECT_FLOAT_EQ(p.health.HealthPercent(), 25.0f);
}

}  // namespace
}  // namespace Korvex::testing
