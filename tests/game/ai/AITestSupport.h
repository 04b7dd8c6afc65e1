#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "game/ai/AIBehaviour.h"
#include "game/ai/AIFieldOfView.h"
#include "game/ai/AIHealth.h"
#include "game/weapons/IHealth.h"
#include "game/weapons/RayBullet.h"
#include "support/GameHarness.h"
#include "support/TestHealth.h"

namespace Korvex::AI::testing {

using Korvex::testing::TestHealth;

// What an enemy of the range is made of. Sight looks for the "Targets" layer and is blocked by
// the "Obstacles" layer; the attack fires one pellet of 10 with no push.
struct EnemySpec {
    engine::Vector3 position;
    bool agent = true;
    float viewRadius = 60.0f;
    float viewAngle = 120.0f;
    // A very long first countdown: a shot attempt shows as a shorter countdown.
    float shootDelay = 100.0f;
};

// The whole game on the test content (tests/game/ai/content): 120 x 120 m of flat ground with
// a navigation mesh, frames of 1/60 s, a seeded random generator. Enemies and targets are
// built in code so each test shows the values that matter to it.
class EnemyRange {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    EnemyRange();

    engine::testing::GameHarness& Game() { return *m_game; }
    void Frame(double seconds = -1.0) { m_game->Frame(seconds); }
    void RunFrames(int n) { m_game->RunFrames(n); }
    void RunSeconds(double s) { m_game->RunSeconds(s); }

    // An enemy standing at `spec.position` facing +z, started (one frame has run).
    AIBehaviour& Enemy(const EnemySpec& spec = {});
    // A damageable box of 1 m on the "Targets" layer; the physics world sees it at once.
    TestHealth& Target(engine::Vector3 position, int32_t health = 100);
    // A plain box (no IHealth) on `layer`.
    engine::GameObject& Box(engine::Vector3 position, int layer, engine::Vector3 size = {1, 1, 1});

    static int TargetsLayer();
    static int ObstaclesLayer();

private:
    std::unique_ptr<engine::testing::GameHarness> m_game;
};

}  // namespace Korvex::AI::testing
