// Index of this file:
//   [SECTION] 20 m rays into 1,000 static boxes: ours against Bullet's own
//   [SECTION] a busy frame: 100 hit-scan rays into a level of 100 colliders
//   [SECTION] a character walking among 1,000 boxes
//   [SECTION] one step with 1,000 bodies in motion
//   [SECTION] sphere overlaps past bodies on a layer they do not ask for
//   [SECTION] a step of a level whose static colliders never move

// Physics costs: ray casts against raw Bullet on the same world, a busy frame of gameplay rays,
// character controller moves among many boxes, a step of many active bodies, sphere overlaps
// past many bodies on another layer, and the step of a level full of static colliders.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr int kBoxes = 1000;
constexpr int kRays = 4096;

struct BoxPlacement {
    Vector3 position;
    Vector3 size;
};

// 1,000 boxes of 1 to 3 m in a 100 × 10 × 100 m block, the same for every benchmark.
std::vector<BoxPlacement> BoxField(bool onGround) {
    RandomGenerator random(42);
    std::vector<BoxPlacement> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        BoxPlacement b;
        b.size = {random.Range(1.0f, 3.0f), random.Range(1.0f, 3.0f), random.Range(1.0f, 3.0f)};
        b.position = {random.Range(-50.0f, 50.0f),
                      onGround ? b.size.y * 0.5f : random.Range(0.0f, 10.0f),
                      random.Range(-50.0f, 50.0f)};
        boxes.push_back(b);
    }
    return boxes;
}

struct RayLine {
    Vector3 origin;
    Vector3 direction;
};

std::vector<RayLine> Rays(Vector3 lo, Vector3 hi, uint64_t seed) {
    RandomGenerator random(seed);
    std::vector<RayLine> rays;
    for (int i = 0; i < kRays; ++i) {
        rays.push_back(
            {{random.Range(lo.x, hi.x), random.Range(lo.y, hi.y), random.Range(lo.z, hi.z)},
             random.OnUnitSphere()});
    }
    return rays;
}

// A runtime on the simulated clock with the physics module.
struct Engine {
    Engine() {
        Log::SetConsoleEnabled(false);
        RuntimeOptions o;
        o.loadSettings = false;
        o.dataDir = "/tmp/sr-bench-physics";
        o.clock = std::make_unique<SimulatedClock>();
        rt = std::make_unique<Runtime>(std::move(o));
        world = static_cast<PhysicsWorld*>(
            &rt->AddModule(std::make_unique<PhysicsWorld>(*rt, PhysicsSettings{})));
    }
    BoxCollider* Box(const BoxPlacement& b) {
        GameObject* go = GameObject::Create("Box");
        go->GetTransform().SetPosition(b.position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(b.size);
        return box;
    }
    std::unique_ptr<Runtime> rt;
    PhysicsWorld* world = nullptr;
};

// The same boxes straight in Bullet.
struct RawBullet {
    RawBullet() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setForceUpdateAllAabbs(false);
    }
    ~RawBullet() {
        for (auto& o : objects) {
            world.removeCollisionObject(o.get());
        }
    }
    void Box(const BoxPlacement& b) {
        shapes.push_back(std::make_unique<btBoxShape>(
            btVector3(b.size.x * 0.5f, b.size.y * 0.5f, b.size.z * 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(b.position.x, b.position.y, b.position.z)));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// =================================================================================================
// [SECTION] 20 m rays into 1,000 static boxes: ours against Bullet's own

void RayRawBullet1000Boxes(benchmark::State& state) {
    RawBullet raw;
    for (const BoxPlacement& b : BoxField(false)) {
        raw.Box(b);
    }
    const auto rays = Rays({-50, 0, -50}, {50, 10, 50}, 7);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const RayLine& r = rays[i++ % rays.size()];
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        const btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * 20.0f;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        raw.world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(i);
    state.SetItemsProcessed(static_cast<int64_t>(i));
}
BENCHMARK(RayRawBullet1000Boxes);

void RayEngine1000Boxes(benchmark::State& state) {
    Engine e;
    for (const BoxPlacement& b : BoxField(false)) {
        e.Box(b);
    }
    const auto rays = Rays({-50, 0, -50}, {50, 10, 50}, 7);
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const RayLine& r = rays[i++ % rays.size()];
        hits += Physics::Raycast(r.origin, r.direction, hit, 20.0f);
        benchmark::DoNotOptimize(hit.point);
    }
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(i);
    state.SetItemsProcessed(static_cast<int64_t>(i));
}
BENCHMARK(RayEngine1000Boxes);

// =================================================================================================
// [SECTION] a busy frame: 100 hit-scan rays into a level of 100 colliders

void HundredGameplayRays(benchmark::State& state) {
    Engine e;
    RandomGenerator random(3);
    // A 30 × 30 m range: walls, targets, bottles, triggers and a few loose bodies.
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create("Thing");
        go->GetTransform().SetPosition(
            {random.Range(-15.0f, 15.0f), random.Range(0.0f, 3.0f), random.Range(-15.0f, 15.0f)});
        switch (i % 5) {
            case 0:
            case 1:
                go->AddComponent<BoxCollider>()->SetSize({random.Range(0.5f, 4.0f), 2.0f, 0.3f});
                break;
            case 2:
                go->AddComponent<SphereCollider>()->SetRadius(0.2f);
                go->SetLayer(9);
                break;
            case 3:
                go->AddComponent<CapsuleCollider>();
                go->AddComponent<Rigidbody>()->SetIsKinematic(true);
                break;
            default:
                go->AddComponent<BoxCollider>()->SetIsTrigger(true);
                go->SetLayer(i % 10 == 4 ? 2 : 0);
                break;
        }
    }
    const auto rays = Rays({-1, 1.4f, -1}, {1, 1.8f, 1}, 11);
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        for (int n = 0; n < 100; ++n) {
            const RayLine& r = rays[i++ % rays.size()];
            benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, 100.0f));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(i));
}
BENCHMARK(HundredGameplayRays)->Unit(benchmark::kMicrosecond);

// =================================================================================================
// [SECTION] a character walking among 1,000 boxes

void ControllerMove1000Boxes(benchmark::State& state) {
    Engine e;
    e.Box({{0, -0.5f, 0}, {120, 1, 120}});
    for (const BoxPlacement& b : BoxField(true)) {
        e.Box(b);
    }
    GameObject* player = GameObject::Create("Player");
    player->GetTransform().SetPosition({0.5f, 3.0f, 0.5f});
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    RandomGenerator random(5);
    Vector3 heading{1, 0, 0};
    int n = 0;
    for (auto _ : state) {
        if (++n % 50 == 0) {
            const Vector2 d = random.InsideUnitCircle().Normalized();
            heading = {d.x, 0, d.y};
            if (player->GetTransform().Position().Magnitude() > 45.0f) {
                heading = -player->GetTransform().Position().Normalized();
                heading.y = 0;
            }
        }
        benchmark::DoNotOptimize(cc->Move(heading * 0.1f + Vector3{0, -0.2f, 0}));
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(ControllerMove1000Boxes)->Unit(benchmark::kMicrosecond);

// =================================================================================================
// [SECTION] one step with 1,000 bodies in motion

// 100 stacks of ten 0.9 m boxes on a floor, kept awake.
void Step1000ActiveBodies(benchmark::State& state) {
    Engine e;
    e.Box({{0, -0.5f, 0}, {200, 1, 200}});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* go = GameObject::Create("Body");
        go->GetTransform().SetPosition({static_cast<float>(i % 10) * 3.0f,
                                        0.45f + static_cast<float>(i / 100) * 0.95f,
                                        static_cast<float>((i / 10) % 10) * 3.0f});
        go->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f, 0.9f});
        bodies.push_back(go->AddComponent<Rigidbody>());
    }
    for (int i = 0; i < 50; ++i) {
        e.world->OnPhysicsStep(0.02f);
    }
    for (auto _ : state) {
        for (Rigidbody* b : bodies) {
            b->WakeUp();
        }
        e.world->OnPhysicsStep(0.02f);
    }
    int awake = 0;
    for (Rigidbody* b : bodies) {
        awake += !b->IsSleeping();
    }
    state.counters["awake"] = awake;
}
BENCHMARK(Step1000ActiveBodies)->Unit(benchmark::kMillisecond);

void Step1000ActiveBodiesRawBullet(benchmark::State& state) {
    RawBullet raw;
    raw.Box({{0, -0.5f, 0}, {200, 1, 200}});
    btBoxShape shape(btVector3(0.45f, 0.45f, 0.45f));
    btVector3 inertia;
    shape.calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < kBoxes; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(static_cast<float>(i % 10) * 3.0f,
                                                       0.45f + static_cast<float>(i / 100) * 0.95f,
                                                       static_cast<float>((i / 10) % 10) * 3.0f));
        raw.bodies.push_back(std::make_unique<btRigidBody>(info));
        raw.world.addRigidBody(raw.bodies.back().get());
    }
    for (int i = 0; i < 50; ++i) {
        raw.world.stepSimulation(0.02f, 0);
    }
    for (auto _ : state) {
        for (auto& b : raw.bodies) {
            b->activate(true);
        }
        raw.world.stepSimulation(0.02f, 0);
    }
    for (auto& b : raw.bodies) {
        raw.world.removeRigidBody(b.get());
    }
}
BENCHMARK(Step1000ActiveBodiesRawBullet)->Unit(benchmark::kMillisecond);

// =================================================================================================
// [SECTION] sphere overlaps past bodies on a layer they do not ask for

constexpr int kEnemyLayer = 8;
constexpr int kPlayerLayer = 9;

// Enemies' sight checks: 42 overlaps of 30 m a frame for the player's layer, in a 100 x 100 m
// range holding the player, 24 targets and, with argument 1, 500 kinematic bodies on another
// layer of 11 colliders each (a capsule and ten hit boxes). The bodies' share is the ratio of
// the two runs.
void OverlapsPastKinematicBodies(benchmark::State& state) {
    Engine e;
    RandomGenerator random(17);
    e.Box({{0, -0.5f, 0}, {120, 1, 120}});
    auto onPlayerLayer = [&](Vector3 at) {
        GameObject* go = GameObject::Create("Mark");
        go->SetLayer(kPlayerLayer);
        go->GetTransform().SetPosition(at);
        go->AddComponent<CapsuleCollider>();
    };
    onPlayerLayer({0, 1, 0});
    for (int i = 0; i < 24; ++i) {
        onPlayerLayer({random.Range(-50.0f, 50.0f), 1, random.Range(-50.0f, 50.0f)});
    }
    std::vector<Vector3> centers;
    for (int i = 0; i < 42; ++i) {
        centers.push_back({random.Range(-50.0f, 50.0f), 1.5f, random.Range(-50.0f, 50.0f)});
    }
    if (state.range(0) != 0) {
        for (int i = 0; i < 500; ++i) {
            GameObject* enemy = GameObject::Create("Enemy");
            enemy->SetLayer(kEnemyLayer);
            enemy->GetTransform().SetPosition(
                {random.Range(-50.0f, 50.0f), 0, random.Range(-50.0f, 50.0f)});
            auto* capsule = enemy->AddComponent<CapsuleCollider>();
            capsule->SetCenter({0, 0.95f, 0});
            capsule->SetRadius(0.35f);
            capsule->SetHeight(1.9f);
            for (int part = 0; part < 10; ++part) {
                GameObject* box = GameObject::Create("HitBox");
                box->SetLayer(kEnemyLayer);
                box->GetTransform().SetParent(&enemy->GetTransform(), false);
                box->GetTransform().SetLocalPosition(
                    {(part % 2 == 0 ? -0.2f : 0.2f), 0.2f + 0.17f * static_cast<float>(part), 0});
                box->AddComponent<BoxCollider>()->SetSize({0.2f, 0.3f, 0.2f});
            }
            enemy->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
    }
    e.world->OnPhysicsStep(0.02f);
    size_t found = 0;
    for (auto _ : state) {
        for (const Vector3& c : centers) {
            found += Physics::OverlapSphere(c, 30.0f, 1 << kPlayerLayer).size();
        }
    }
    state.counters["found_per_frame"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}
// Medians of several runs: bench/run compares the two arguments.
BENCHMARK(OverlapsPastKinematicBodies)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// =================================================================================================
// [SECTION] a step of a level whose static colliders never move

// A 100 x 100 m level of N static boxes (walls, props, plates) with a floor, ten crates kept
// awake on it and a kinematic target sliding back and forth: one physics step. The statics'
// share is the ratio of N = 2,000 to N = 20.
void StepOfStaticLevel(benchmark::State& state) {
    Engine e;
    RandomGenerator random(23);
    e.Box({{0, -0.5f, 0}, {120, 1, 120}});
    for (int i = 0; i < state.range(0); ++i) {
        const Vector3 size{random.Range(0.3f, 3.0f), random.Range(0.3f, 3.0f),
                           random.Range(0.3f, 3.0f)};
        e.Box({{random.Range(-50.0f, 50.0f), size.y * 0.5f + random.Range(0.0f, 4.0f),
                random.Range(-50.0f, 50.0f)},
               size});
    }
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 10; ++i) {
        GameObject* go = GameObject::Create("Crate");
        go->GetTransform().SetPosition({static_cast<float>(i) * 2.0f - 10.0f, 0.5f, -56.0f});
        go->AddComponent<BoxCollider>();
        crates.push_back(go->AddComponent<Rigidbody>());
    }
    GameObject* target = GameObject::Create("Target");
    target->GetTransform().SetPosition({0, 1, -54});
    target->AddComponent<BoxCollider>()->SetSize({1, 2, 0.1f});
    target->AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (int i = 0; i < 50; ++i) {
        e.world->OnPhysicsStep(0.02f);
    }
    int n = 0;
    float lowest = 1e9f;
    for (auto _ : state) {
        for (Rigidbody* c : crates) {
            c->WakeUp();
        }
        target->GetTransform().SetPosition(
            {std::sin(static_cast<float>(++n) * 0.05f) * 5.0f, 1.0f, -54.0f});
        e.world->OnPhysicsStep(0.02f);
    }
    for (Rigidbody* c : crates) {
        lowest = std::min(lowest, c->GetTransform().Position().y);
    }
    // The crates rest on the floor the whole time.
    state.counters["lowest_crate_y"] = lowest;
}
BENCHMARK(StepOfStaticLevel)
    ->Arg(20)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
