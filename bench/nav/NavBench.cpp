// Navigation costs: a crowd of 500 agents through NavMeshAgent against raw DetourCrowd on the
// same mesh and the same errands in one run, and the bake of a level-sized mesh.
//
// The level: 100 x 100 m of ground with 150 boxes of 1 to 4 m and 20 ramps, placed by a seeded
// generator. Agents walk to random points and pick a new one on arrival; both crowds use the
// same agent settings (radius 0.5, speed 3.5, high-quality obstacle avoidance).
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderShape.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Sizes the raw crowd's pool, its target list and the loops over both crowds. RawDetourCrowdOf100
// also starts from this many agents and removes the rest.
constexpr int kAgents = 500;
// Half the side of the ground, in metres: the slab is 2 * 50 = 100 wide, and random points are
// drawn from -50 to 50 on x and z.
constexpr float kHalf = 50.0f;
// Both crowds advance by this fixed step however long a frame really takes, so the simulated work
// does not depend on the speed of the machine.
constexpr float kDt = 1.0f / 60.0f;

// `euler` is in degrees and `size` holds full edge lengths, not half extents.
struct Box {
    Vector3 position;
    Vector3 euler;
    Vector3 size;
};

// The fixed seed makes each call return the same 171 boxes (ground, 150 boxes, 20 ramps), which
// lets AgentCrowd and LevelGeometry build the same level separately. Adding or reordering a draw
// changes every box after it.
std::vector<Box> Level() {
    RandomGenerator rng(42);
    std::vector<Box> boxes;
    // Centred at -0.1 with a thickness of 0.2, so the top of the ground lies at y = 0.
    boxes.push_back({{0, -0.1f, 0}, {}, {2 * kHalf, 0.2f, 2 * kHalf}});
    for (int i = 0; i < 150; ++i) {
        // One draw gives both width and height, and half of it is the centre's height, so the box
        // stands on the ground: 3 m gives a centre at 1.5 and a span from 0 to 3.
        const float s = rng.Range(1.0f, 4.0f);
        boxes.push_back({{rng.Range(-45.0f, 45.0f), s * 0.5f, rng.Range(-45.0f, 45.0f)},
                         {0, rng.Range(0.0f, 90.0f), 0},
                         {s, s, rng.Range(1.0f, 4.0f)}});
    }
    // A ramp is an 8 m plank tilted about its x axis with its centre at 0.5. At 20 degrees its
    // ends lie about 1.37 m above and below the centre, so the lower end sinks into the ground and
    // leaves no step to climb there.
    for (int i = 0; i < 20; ++i) {
        boxes.push_back({{rng.Range(-40.0f, 40.0f), 0.5f, rng.Range(-40.0f, 40.0f)},
                         {rng.Range(10.0f, 25.0f), rng.Range(0.0f, 360.0f), 0},
                         {3, 0.3f, 8}});
    }
    return boxes;
}

// The level as plain geometry, with no runtime or scene objects, so the bake can be timed alone.
// The scale stays one because the shape already carries the size.
NavMeshGeometry LevelGeometry() {
    NavMeshGeometry g;
    for (const Box& b : Level()) {
        ColliderShape s;
        s.size = b.size;
        g.AddShape(s, Matrix4x4::TRS(b.position, Quaternion::Euler(b.euler), Vector3::One()),
                   NavMeshArea::Walkable);
    }
    return g;
}

// The runtime side: the level as static colliders under a surface, agents as components.
struct AgentCrowd {
    AgentCrowd() {
        Log::SetConsoleEnabled(false);
        RegisterNavigationTypes(TypeRegistry::Get());
        RuntimeOptions o;
        o.loadSettings = false;
        o.dataDir = "/tmp/sr-bench-data";
        o.clock = std::make_unique<SimulatedClock>();
        rt = std::make_unique<Runtime>(std::move(o));
        // The runtime takes ownership of the module; `nav` only borrows it and is valid as long as
        // `rt` lives.
        nav = static_cast<NavigationModule*>(&rt->AddModule(std::make_unique<NavigationModule>()));
        GameObject* level = GameObject::Create("Level");
        level->AddComponent<NavMeshSurface>();
        for (const Box& b : Level()) {
            GameObject* go = GameObject::Create("Box");
            go->GetTransform().SetParent(&level->GetTransform());
            go->GetTransform().SetPositionAndRotation(b.position, Quaternion::Euler(b.euler));
            go->AddComponent<BoxCollider>()->SetSize(b.size);
        }
        // Asked for only once all the boxes are children of the surface. The crowds dereference
        // this pointer directly, so a mesh must exist by now.
        mesh = nav->CurrentMesh();
    }
    std::unique_ptr<Runtime> rt;
    NavigationModule* nav = nullptr;
    const NavMeshData* mesh = nullptr;
};

// A random point on the mesh, the same sequence for both crowds.
Vector3 RandomPoint(const NavMeshData& mesh, RandomGenerator& rng) {
    // Draws again until a point has mesh near it, so the number of draws per point varies. Two
    // generators stay in step only with the same seed and the same mesh. The mesh needs some
    // ground near y = 0, or the loop does not end.
    for (;;) {
        uint64_t poly = 0;
        Vector3 p;
        if (mesh.FindNearest({rng.Range(-kHalf, kHalf), 0, rng.Range(-kHalf, kHalf)}, {1, 2, 1},
                             poly, p)) {
            return p;
        }
    }
}

// The same settings NavMeshAgent gives its crowd agents.
dtCrowdAgentParams RawParams() {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    // With a radius of 0.5 this gives a 6 m neighbour range, and the next line a 15 m path
    // optimization range.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    // Index of the avoidance profile: the last of the four that RawCrowd sets up, {7, 3, 3}.
    p.obstacleAvoidanceType = 3;
    return p;
}

// Owns the dtCrowd but only refers to the mesh, which must outlive it.
struct RawCrowd {
    RawCrowd(const NavMeshData& m, RandomGenerator& rng) : mesh(m) {
        crowd = dtAllocCrowd();
        crowd->init(kAgents + 12, 0.5f, mesh.Mesh());
        dtObstacleAvoidanceParams p;
        // Starts from the crowd's default profile, so the fields the loop below leaves alone keep
        // Detour's values.
        std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof(p));
        const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            p.velBias = 0.5f;
            p.adaptiveDivs = levels[i][0];
            p.adaptiveRings = levels[i][1];
            p.adaptiveDepth = levels[i][2];
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        const dtCrowdAgentParams params = RawParams();
        // A new crowd hands out its slots in order, so agent i sits at index i. Target, Position
        // and `targets` rely on that.
        for (int i = 0; i < kAgents; ++i) {
            const Vector3 at = RandomPoint(mesh, rng);
            crowd->addAgent(&at.x, &params);
        }
    }
    ~RawCrowd() { dtFreeCrowd(crowd); }
    // Detour wants a polygon along with the point, so the point is looked up on the mesh first.
    // The snapped point is stored too, since the arrival test measures against it.
    void Target(int i, Vector3 p) {
        uint64_t poly = 0;
        Vector3 on;
        mesh.FindNearest(p, {1, 2, 1}, poly, on);
        targets[static_cast<size_t>(i)] = on;
        crowd->requestMoveTarget(i, static_cast<dtPolyRef>(poly), &on.x);
    }
    Vector3 Position(int i) const {
        const float* p = crowd->getAgent(i)->npos;
        return {p[0], p[1], p[2]};
    }
    const NavMeshData& mesh;
    dtCrowd* crowd = nullptr;
    std::vector<Vector3> targets = std::vector<Vector3>(kAgents);
};

// Both crowds in one process: the same starting points and the same sequence of errands.
struct Race {
    // Equal seeds give both crowds the same starting points and first errands. Later errands come
    // from the same sequence, but go to whichever agent arrives next, so the crowds may hand them
    // out differently.
    Race() : rawRng(7), agentRng(7), raw(*side.mesh, rawRng) {
        for (int i = 0; i < kAgents; ++i) {
            GameObject* go = GameObject::Create("Agent");
            go->GetTransform().SetPosition(RandomPoint(*side.mesh, agentRng));
            agents.push_back(go->AddComponent<NavMeshAgent>());
        }
        side.nav->Step(kDt);  // puts them on the mesh
        for (int i = 0; i < kAgents; ++i) {
            raw.Target(i, RandomPoint(*side.mesh, rawRng));
            agents[static_cast<size_t>(i)]->SetDestination(RandomPoint(*side.mesh, agentRng));
        }
    }
    // Replanning on arrival is part of the timed frame, as it is in AgentFrame. An agent counts as
    // arrived within 1 m of its target.
    void RawFrame() {
        raw.crowd->update(kDt, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            if (Vector3::Distance(raw.Position(i), raw.targets[static_cast<size_t>(i)]) < 1.0f) {
                raw.Target(i, RandomPoint(*side.mesh, rawRng));
            }
        }
    }
    void AgentFrame() {
        side.nav->Step(kDt);
        for (NavMeshAgent* a : agents) {
            if (Vector3::Distance(a->NextPosition(), a->Destination()) < 1.0f) {
                a->SetDestination(RandomPoint(*side.mesh, agentRng));
            }
        }
    }
    // Members are built in this order: `raw` needs the mesh from `side` and draws from `rawRng`,
    // so both must come before it. Destruction runs backwards and frees the raw crowd while the
    // mesh still exists.
    AgentCrowd side;
    RandomGenerator rawRng;
    RandomGenerator agentRng;
    RawCrowd raw;
    std::vector<NavMeshAgent*> agents;
};

// The benchmark's own time covers both crowds together; the counters split it. Alternating them
// frame by frame exposes both to the same changes in machine load.
void CrowdOf500AgentsAgainstRawDetourCrowd(benchmark::State& state) {
    Race race;
    for (int i = 0; i < 120; ++i) {  // past the first burst of path plans on both sides
        race.RawFrame();
        race.AgentFrame();
    }
    double rawSeconds = 0.0;
    double agentSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        race.RawFrame();
        const auto t1 = Clock::now();
        race.AgentFrame();
        const auto t2 = Clock::now();
        rawSeconds += std::chrono::duration<double>(t1 - t0).count();
        agentSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Summed seconds become milliseconds per frame: 1.2 s over 600 frames is 2 ms. A ratio above 1
    // means the components cost more than raw Detour.
    const double frames = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = rawSeconds / frames * 1e3;
    state.counters["agents_ms"] = agentSeconds / frames * 1e3;
    state.counters["ratio"] = agentSeconds / rawSeconds;
}
BENCHMARK(CrowdOf500AgentsAgainstRawDetourCrowd)->Unit(benchmark::kMillisecond)->Iterations(600);

void RawDetourCrowdOf100(benchmark::State& state) {
    // Only supplies the mesh here; no agent components are created.
    AgentCrowd side;
    RandomGenerator rng(3);
    RawCrowd raw(*side.mesh, rng);
    // Frees slots 100 to 499, so the remaining agents keep indices 0 to 99 and the loops below can
    // address them directly.
    for (int i = 100; i < kAgents; ++i) {
        raw.crowd->removeAgent(i);
    }
    for (int i = 0; i < 100; ++i) {
        raw.Target(i, RandomPoint(*side.mesh, rng));
    }
    for (int i = 0; i < 60; ++i) {
        raw.crowd->update(kDt, nullptr);
    }
    for (auto _ : state) {
        raw.crowd->update(kDt, nullptr);
        for (int i = 0; i < 100; ++i) {
            if (Vector3::Distance(raw.Position(i), raw.targets[static_cast<size_t>(i)]) < 1.0f) {
                raw.Target(i, RandomPoint(*side.mesh, rng));
            }
        }
    }
}
BENCHMARK(RawDetourCrowdOf100)->Unit(benchmark::kMillisecond)->Iterations(600);

// The argument picks the partition method. The geometry is built once outside the loop, so the
// time covers the bake and the release of its result.
void BakeOfALevel(benchmark::State& state) {
    const NavMeshGeometry geometry = LevelGeometry();
    NavMeshBuildSettings settings;
    settings.partition = static_cast<NavMeshPartition>(state.range(0));
    int polygons = 0;
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMeshData::Bake(geometry, settings, error);
        // A failed bake shows up as -1 in the polygons counter.
        polygons = mesh ? mesh->PolygonCount() : -1;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["triangles"] = static_cast<double>(geometry.TriangleCount());
    state.counters["polygons"] = polygons;
}
BENCHMARK(BakeOfALevel)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
