#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FpTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerHealth.h"
#include "game/player/SpawnManager.h"

namespace Korvex::testing {
namespace {

using engine::KeyCode;
using engine::Vector3;

// The yard with an arena: the health test's player at the origin, a respawn manager at
// (10, 2, 5) with a 3 s delay, the key R and a 2 × 4 rectangle, and its countdown panel.
struct Arena {
    FpWorld world{""};
    engine::GameObject& root = world.Place("Templates/Arena", {});
    engine::GameObject& player = root.GetTransform().Find("Player")->GetGameObject();
    PlayerHealth& health = *player.GetComponent<PlayerHealth>();
    SpawnManager& spawner =
        *root.GetTransform().Find("Spawner")->GetGameObject().GetComponent<SpawnManager>();
    engine::GameObject& panel = root.GetTransform().Find("Hud/Panel")->GetGameObject();
    engine::Text& message = *root.GetTransform()
                                 .Find("Hud/Panel/Message")
                                 ->GetGameObject()
                                 .GetComponent<engine::Text>();

    Arena() { world.RunFrames(30); }
    // Runs frames while dead, adding each new text of the message; stops at the respawn.
    std::vector<std::string> Countdown(int maxFrames, std::vector<std::string> texts = {}) {
        for (int i = 0; i < maxFrames && !health.IsAlive(); ++i) {
            world.Frame();
            if (texts.empty() || texts.back() != message.GetText()) {
                texts.push_back(message.GetText());
            }
        }
        return texts;
    }
};

const std::string kPrompt = "Respawn after: Press the \"R\" Key";

TEST(SpawnManagerTest, ManualCountdownThenTheKeyOnlyAfterTheDelay) {
    Arena a;
    a.health.TakeDamage(100);
    std::vector<std::string> texts = a.Countdown(100);  // 2 s
    EXPECT_TRUE(a.panel.ActiveSelf());
    // The key before the delay is over does nothing.
    a.world.Tap(KeyCode::R);
    texts = a.Countdown(60, texts);
    EXPECT_FALSE(a.health.IsAlive());
    const std::vector<std::string> expected{"Respawn after: 3", "Respawn after: 2",
                                            "Respawn after: 1", "Respawn after: ", kPrompt};
    EXPECT_EQ(texts, expected);
    a.world.RunFrames(50);
    EXPECT_FALSE(a.health.IsAlive());
    a.world.Hold(KeyCode::R);
    a.world.Frame();
    EXPECT_TRUE(a.health.IsAlive());
    EXPECT_EQ(a.health.Health(), a.health.MaxHealth());
    a.world.Let(KeyCode::R);
    a.world.Frame();
    EXPECT_FALSE(a.panel.ActiveSelf());
}

TEST(SpawnManagerTest, AutomaticRespawnOnTheFirstFrameAfterTheDelay) {
    Arena a;
    SetField(a.spawner, "autoSpawn", true);
    a.health.TakeDamage(100);
    const int died = a.world.FrameIndex();
    const std::vector<std::string> texts = a.Countdown(400);
    ASSERT_TRUE(a.health.IsAlive());
    // The frame in which the 3 s are over, counted from the first frame that saw the death.
    EXPECT_EQ(a.world.FrameIndex() - died, 151);
    const std::vector<std::string> expected{"Respawn after: 3", "Respawn after: 2",
                                            "Respawn after: 1", "Respawn after: "};
    EXPECT_EQ(texts, expected);
    a.world.Frame();
    EXPECT_FALSE(a.panel.ActiveSelf());
}

TEST(SpawnManagerTest, TheManagerRearmsForTheNextDeath) {
    Arena a;
    SetField(a.spawner, "autoSpawn", true);
    for (int life = 0; life < 2; ++life) {
        a.health.TakeDamage(200);
        ASSERT_TRUE(a.world.RunUntil([&] { return a.health.IsAlive(); }, 200)) << life;
        a.world.RunFrames(3);
        EXPECT_FALSE(a.panel.ActiveSelf());
    }
}

// A turn of the view by a mouse drag: yaw to the right, pitch up, in degrees (0.2 a pixel).
void Turn(FpWorld& w, float yaw, float pitchUp) {
    w.Device().MouseMovedTo({600.0f, 300.0f});
    w.Frame();
    w.Device().KeyDown(KeyCode::Mouse0);
    w.Frame();
    w.Device().MouseMovedTo({600.0f + yaw / 0.2f, 300.0f + pitchUp / 0.2f});
    w.Frame();
    w.Device().KeyUp(KeyCode::Mouse0);
    w.Frame();
}

// The view's pitch in degrees, positive looking down.
float Pitch(const engine::Transform& eye) {
    return std::asin(engine::Mathf::Clamp(-eye.Forward().y, -1.0f, 1.0f)) * engine::Mathf::kRad2Deg;
}

TEST(SpawnManagerTest, TheRespawnedPlayerFacesTheSpawnDirectionAndKeepsItOnTheNextLook) {
    Arena a;
    SetField(a.spawner, "autoSpawn", true);
    Turn(a.world, 40.0f, 20.0f);
    ASSERT_GT(std::fabs(Pitch(a.world.Eye())), 10.0f);
    a.health.TakeDamage(200);
    ASSERT_TRUE(a.world.RunUntil([&] { return a.health.IsAlive(); }, 200));
    a.world.RunFrames(5);
    // The next look turns on from the spawn direction, not from the facing before the death.
    Turn(a.world, 0.4f, 0.0f);
    const Vector3 forward = a.player.GetTransform().Forward();
    EXPECT_LT(Vector3::Angle(forward, Vector3::Right()), 1.0f) << forward.x << " " << forward.z;
    EXPECT_LT(std::fabs(Pitch(a.world.Eye())), 1.0f);
}

TEST(SpawnManagerTest, TheRespawnedPlayerCarriesNoVelocityFromBeforeTheDeath) {
    Arena a;
    SetField(a.spawner, "autoSpawn", true);
    a.world.Tap(KeyCode::Space);
    a.world.RunFrames(3);
    ASSERT_GT(a.player.GetTransform().Position().y, FpWorld::kStandingY + 0.05f) << "jumping";
    a.health.TakeDamage(200);
    ASSERT_TRUE(a.world.RunUntil([&] { return a.health.IsAlive(); }, 200));
    // Put down at the manager's height (2 m), it only falls from there.
    float highest = a.player.GetTransform().Position().y;
    for (int i = 0; i < 100; ++i) {
        a.world.Frame();
        highest = std::max(highest, a.player.GetTransform().Position().y);
    }
    EXPECT_LE(highest, 2.0f + 1e-3f);
    EXPECT_NEAR(a.player.GetTransform().Position().y, FpWorld::kStandingY, 0.05f);
}

// Something other than the manager brings the player back while its routine waits for the
// key: the routine then does nothing, and a later press does not move the player.
TEST(SpawnManagerTest, AWaitingRespawnDoesNothingOnceThePlayerIsAliveAgain) {
    Arena a;
    a.health.TakeDamage(200);
    a.world.RunSeconds(3.5);
    ASSERT_FALSE(a.health.IsAlive());
    a.health.Health(a.health.MaxHealth());
    a.world.RunFrames(5);
    const Vector3 at = a.player.GetTransform().Position();
    a.world.Hold(KeyCode::R);
    a.world.RunFrames(5);
    a.world.Let(KeyCode::R);
    a.world.RunFrames(5);
    EXPECT_LT((a.player.GetTransform().Position() - at).Magnitude(), 0.01f);
    // The next death is handled as ever.
    a.health.TakeDamage(200);
    a.world.RunSeconds(3.5);
    a.world.Hold(KeyCode::R);
    a.world.Frame();
    EXPECT_TRUE(a.health.IsAlive());
}

struct PointCase {
    const char* what;
    SpawnShape shape;
    float maxDx;  // furthest the point may be from the manager along x and z
    float maxDz;
    float maxRadius;
};

class RespawnPoint : public ::testing::TestWithParam<PointCase> {};

// Columns: case, area shape, largest |x − 10| and |z − 5|, largest distance from the manager
// across the ground. The rectangle is 2 wide (x) and 4 long (z), the circle of radius 1.
INSTANTIATE_TEST_SUITE_P(
    Table, RespawnPoint,
    ::testing::Values(PointCase{"rectangle", SpawnShape::Rectangle, 1.0f, 2.0f, 2.3f},
                      PointCase{"circle", SpawnShape::Circle, 1.0f, 1.0f, 1.0f},
                      PointCase{"other_shape", static_cast<SpawnShape>(7), 0.0f, 0.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(RespawnPoint, ThePlayerReappearsInTheAreaAtTheManagersHeight) {
    const PointCase& c = GetParam();
    Arena a;
    SetField(a.spawner, "autoSpawn", true);
    SetField(a.spawner, "shape", c.shape);
    SetField(a.spawner, "radius", 1.0f);
    a.world.Listen(*a.spawner.GetGameObject().GetComponent<engine::AudioSource>());
    std::vector<Vector3> points;
    for (int life = 0; life < 4; ++life) {
        a.health.TakeDamage(200);
        ASSERT_TRUE(a.world.RunUntil([&] { return a.health.IsAlive(); }, 200));
        const engine::Transform& body = a.player.GetTransform();
        points.push_back(body.Position());
        EXPECT_FLOAT_EQ(body.Position().y, 2.0f);
        EXPECT_LT((body.Forward() - Vector3::Right()).Magnitude(), 1e-5f);
        a.world.RunFrames(60);
    }
    for (const Vector3& p : points) {
        EXPECT_LE(std::fabs(p.x - 10.0f), c.maxDx + 1e-5f);
        EXPECT_LE(std::fabs(p.z - 5.0f), c.maxDz + 1e-5f);
        EXPECT_LE(std::hypot(p.x - 10.0f, p.z - 5.0f), c.maxRadius + 1e-5f);
    }
    if (c.maxRadius > 0.0f) {
        EXPECT_NE(points[0], points[1]);
    }
    EXPECT_EQ(a.world.CountHeard("Audio/Chime"), 4);
}

TEST(SpawnManagerTest, WithoutAHealthThePanelStaysHidden) {
    FpWorld w("");
    engine::GameObject& root = w.Place("Templates/Arena", {});
    auto& spawner =
        *root.GetTransform().Find("Spawner")->GetGameObject().GetComponent<SpawnManager>();
    spawner.Health(nullptr);
    root.GetTransform().Find("Hud/Panel")->GetGameObject().SetActive(true);
    w.RunFrames(5);
    EXPECT_FALSE(root.GetTransform().Find("Hud/Panel")->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace Korvex::testing
