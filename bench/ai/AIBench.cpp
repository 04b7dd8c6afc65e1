// Enemy costs: N enemies (sight searches five times a second, patrol, ranged attacks, crowd
// agents) in a generated arena, one 60 Hz frame of the whole runtime per iteration.
//
// The arena keeps the same density at every N: 28.8 m² of ground per enemy (120 x 120 m at
// 500), a box of cover per 3.3 enemies, one damageable target per 20 enemies standing still, and
// 16 shared patrol points walked at random. Enemies see 20 m in a 110° cone, shoot within
// 14 m every 0.5 s and chase up to 25 m, so at any time some patrol, some chase and some shoot.
// The crowd's share is the time the navigation module's step takes inside the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/AIBehaviour.h"
#include "game/ai/AIFieldOfView.h"
#include "game/ai/AIHealth.h"
#include "game/weapons/IHealth.h"
#include "game/weapons/RayBullet.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kDt = 1.0 / 60.0;
constexpr int kTargetsLayer = 9;
constexpr int kCoverLayer = 0;

// A target that cannot die, so the fights go on for the whole run.
class Dummy final : public Component, public Korvex::IHealth {
public:
    int32_t Health() const override { return 100; }
    void Health(int32_t) override {}
    int32_t MaxHealth() const override { return 100; }
    void MaxHealth(int32_t) override {}
    bool IsAlive() const override { return true; }
    void TakeDamage(int32_t) override { ++hits; }
    int64_t hits = 0;
};

// Stamps the start and the end of the navigation module's step: added just before and just
// after it, its OnAnimate runs on either side of the crowd's update.
class Stopwatch final : public RuntimeModule {
public:
    explicit Stopwatch(bool start, Clock::time_point& mark, double& total)
        : m_start(start), m_mark(mark), m_total(total) {}
    void OnAnimate() override {
        if (m_start) {
            m_mark = Clock::now();
        } else {
            m_total += std::chrono::duration<double>(Clock::now() - m_mark).count();
        }
    }

private:
    bool m_start;
    Clock::time_point& m_mark;
    double& m_total;
};

struct Arena {
    explicit Arena(int enemies) {
        Log::SetConsoleEnabled(false);
        RuntimeOptions o;
        o.loadSettings = false;
        o.dataDir = "/tmp/sr-bench-ai-data";
        auto clock = std::make_unique<SimulatedClock>();
        simulated = clock.get();
        o.clock = std::move(clock);
        o.seed = 11;
        rt = std::make_unique<Runtime>(std::move(o));
        rt->AddModule(std::make_unique<PhysicsWorld>(*rt));
        rt->AddModule(std::make_unique<Stopwatch>(true, mark, crowdSeconds));
        rt->AddModule(std::make_unique<NavigationModule>());
        rt->AddModule(std::make_unique<Stopwatch>(false, mark, crowdSeconds));

        RandomGenerator rng(42);
        const float half = 60.0f * std::sqrt(static_cast<float>(enemies) / 500.0f);
        GameObject* level = GameObject::Create("Arena");
        NavMeshSurface* surface = level->AddComponent<NavMeshSurface>();
        surface->agentRadius = 0.35f;
        Add(*level, {0, -0.1f, 0}, 0.0f, {2 * half, 0.2f, 2 * half});
        for (int i = 0; i < enemies * 3 / 10; ++i) {
            const float s = rng.Range(1.0f, 3.0f);
            Add(*level, {rng.Range(-half + 3, half - 3), s * 0.5f, rng.Range(-half + 3, half - 3)},
                rng.Range(0.0f, 90.0f), {s, s, rng.Range(0.5f, 3.0f)});
        }
        for (int i = 0; i < 16; ++i) {
            GameObject* p = GameObject::Create("Patrol Point");
            p->GetTransform().SetPosition(
                {rng.Range(-half + 2, half - 2), 0, rng.Range(-half + 2, half - 2)});
            points.emplace_back(&p->GetTransform());
        }
        for (int i = 0; i < enemies / 20; ++i) {
            GameObject* t = GameObject::Create("Target");
            t->SetLayer(kTargetsLayer);
            t->GetTransform().SetPosition(
                {rng.Range(-half + 2, half - 2), 0.9f, rng.Range(-half + 2, half - 2)});
            t->AddComponent<CapsuleCollider>();
            targets.push_back(t->AddComponent<Dummy>());
        }
        auto bullet = std::make_shared<Korvex::RayBullet>();
        bullet->Damage(5);
        for (int i = 0; i < enemies; ++i) {
            Enemy({rng.Range(-half + 2, half - 2), 0, rng.Range(-half + 2, half - 2)},
                  rng.Range(0.0f, 360.0f), bullet);
        }
        // Past the start, the bake and the first burst of path plans.
        for (int i = 0; i < 180; ++i) {
            Frame();
        }
        crowdSeconds = 0.0;
    }

    void Add(GameObject& level, Vector3 at, float yaw, Vector3 size) {
        GameObject* go = GameObject::Create("Box");
        go->SetLayer(kCoverLayer);
        go->GetTransform().SetParent(&level.GetTransform());
        go->GetTransform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        go->AddComponent<BoxCollider>()->SetSize(size);
    }

    void Enemy(Vector3 at, float yaw, const std::shared_ptr<Korvex::RayBullet>& bullet) {
        GameObject* go = GameObject::Create("Enemy");
        go->GetTransform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        auto* body = go->AddComponent<CapsuleCollider>();
        body->SetCenter({0, 0.95f, 0});
        body->SetRadius(0.35f);
        body->SetHeight(1.9f);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetRadius(0.35f);
        agent->SetSpeed(3.2f);
        auto* health = go->AddComponent<Korvex::AI::AIHealth>();
        health->MaxHealth(100);
        health->Health(100);
        auto* sight = go->AddComponent<Korvex::AI::AIFieldOfView>();
        sight->ViewRadius(20.0f);
        sight->ViewAngle(110.0f);
        sight->TargetMask(1 << kTargetsLayer);
        sight->ObstacleMask(1 << kCoverLayer);
        GameObject* muzzle = GameObject::Create("Muzzle");
        muzzle->GetTransform().SetParent(&go->GetTransform(), false);
        muzzle->GetTransform().SetLocalPosition({0.2f, 1.4f, 0.45f});
        auto* behaviour = go->AddComponent<Korvex::AI::AIBehaviour>();
        behaviour->ShootDistance(14.0f);
        behaviour->MaxFollowDistance(25.0f);
        behaviour->_PatrolSystem()._PatrolType(Korvex::AI::PatrolType::Random);
        behaviour->_PatrolSystem().Points(points);
        behaviour->_PatrolSystem().UpdatePointDistance(1.5f);
        Korvex::AI::AIAttack::Attack shoot;
        shoot.rayBullet = bullet;
        shoot.delay = 0.5f;
        shoot.attackImpulse = 10.0f;
        shoot.attackRange = 40.0f;
        behaviour->Attack().Shoot1(shoot);
        behaviour->Attack().AttackPoint(muzzle);
    }

    void Frame() {
        simulated->Advance(kDt);
        rt->Tick();
    }

    int64_t Hits() const {
        int64_t n = 0;
        for (const Dummy* t : targets) {
            n += t->hits;
        }
        return n;
    }

    std::unique_ptr<Runtime> rt;
    SimulatedClock* simulated = nullptr;
    Clock::time_point mark;
    double crowdSeconds = 0.0;
    std::vector<Ref<Transform>> points;
    std::vector<Dummy*> targets;
};

void EnemiesInAnArena(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    Arena arena(enemies);
    const int64_t hitsBefore = arena.Hits();
    double frameSeconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        arena.Frame();
        frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
    }
    const double perFrame = frameSeconds / static_cast<double>(frames);
    const double crowd = arena.crowdSeconds / static_cast<double>(frames);
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["crowd_ms"] = crowd * 1e3;
    state.counters["crowd_share_pct"] = 100.0 * crowd / perFrame;
    state.counters["us_per_enemy"] = perFrame * 1e6 / enemies;
    state.counters["hits_per_s"] =
        static_cast<double>(arena.Hits() - hitsBefore) / (static_cast<double>(frames) * kDt);
}
BENCHMARK(EnemiesInAnArena)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
