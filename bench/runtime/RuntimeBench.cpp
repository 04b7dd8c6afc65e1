// Frame-loop costs of the runtime: an idle frame, frame steps of many components, resuming
// many routines, and copying a template.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

// Overrides Update, so every frame has work to do for each instance, and the counter gives that
// work a visible effect.
class Ticker : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Idle : public Component {
public:
    int value = 0;
};

struct Bench {
    explicit Bench() {
        Log::SetConsoleEnabled(false);
        TypeRegistry::Get().Component<Ticker>("Ticker").Field("ticks", &Ticker::ticks);
        TypeRegistry::Get().Component<Idle>("Idle").Field("value", &Idle::value);
        RuntimeOptions o;
        o.loadSettings = false;
        o.dataDir = "/tmp/sr-bench-data";
        auto clock = std::make_unique<SimulatedClock>();
        // The raw pointer is taken before the clock is moved into the options and on into the
        // runtime. It owns nothing and must not be used once `rt` is gone.
        sim = clock.get();
        o.clock = std::move(clock);
        rt = std::make_unique<Runtime>(std::move(o));
    }
    // Time has to advance before the tick, so that the tick sees a step of 1/60 simulated second
    // however long the frame really takes.
    void Frame() {
        sim->Advance(1.0 / 60.0);
        rt->Tick();
    }
    SimulatedClock* sim = nullptr;
    std::unique_ptr<Runtime> rt;
};

void IdleFrameOf20Objects(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < 20; ++i) {
        GameObject::Create("Object")->AddComponent<Idle>();
    }
    for (auto _ : state) {
        b.Frame();
    }
}
BENCHMARK(IdleFrameOf20Objects);

void FrameOf1000Tickers(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < 1000; ++i) {
        GameObject::Create("Object")->AddComponent<Ticker>();
    }
    // One untimed frame absorbs the first-frame work of the new components, so the loop measures
    // the steady state.
    b.Frame();
    for (auto _ : state) {
        b.Frame();
    }
}
BENCHMARK(FrameOf1000Tickers)->Repetitions(5)->ReportAggregatesOnly(true);

// Components without a frame step must cost what an empty scene costs.
void FrameOf1000IdleComponents(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < 1000; ++i) {
        GameObject::Create("Object")->AddComponent<Idle>();
    }
    b.Frame();
    for (auto _ : state) {
        b.Frame();
    }
}
BENCHMARK(FrameOf1000IdleComponents);

// Never finishes: each wake-up adds one to the caller's counter and waits again. `resumed` must
// stay valid for as long as frames are run.
Routine WaitFrames(int* resumed) {
    for (;;) {
        co_await NextFrame{};
        ++*resumed;
    }
}

void Resume10000Routines(benchmark::State& state) {
    Bench b;
    auto* owner = GameObject::Create("Owner")->AddComponent<Idle>();
    int resumed = 0;
    for (int i = 0; i < 10000; ++i) {
        owner->StartCoroutine(WaitFrames(&resumed));
    }
    for (auto _ : state) {
        b.Frame();
    }
    // A check that the work was really done: with each of the 10000 routines woken once a frame,
    // this reads about 10000.
    state.counters["resumed per frame"] =
        benchmark::Counter(static_cast<double>(resumed) / static_cast<double>(state.iterations()));
}
BENCHMARK(Resume10000Routines)->Unit(benchmark::kMicrosecond);

// A 200-object template (a root, 199 children in two levels) with two components each.
std::shared_ptr<Prefab> MakeTemplate() {
    auto prefab = std::make_shared<Prefab>();
    ObjectStore& store = prefab->Store();
    GameObject* root = store.Create("Root");
    root->AddComponent(ComponentType::Of<Idle>());
    Transform* group = nullptr;
    for (int i = 1; i < 200; ++i) {
        // Starts a group at i = 1, 11, ..., 191, which makes 20 groups; the other 179 objects are
        // items under the latest group, nine each and eight in the last. Since i = 1 is a group,
        // `group` is set before the first item needs it.
        if (i % 10 == 1) {
            group = &store.Create("Group", &root->GetTransform())->GetTransform();
            group->GetGameObject().AddComponent(ComponentType::Of<Idle>());
            continue;
        }
        GameObject* go = store.Create("Item", group);
        go->AddComponent(ComponentType::Of<Idle>());
        go->AddComponent(ComponentType::Of<Ticker>());
    }
    prefab->SetRoot(root);
    return prefab;
}

void Instantiate200ObjectTemplate(benchmark::State& state) {
    Bench b;
    auto prefab = MakeTemplate();
    for (auto _ : state) {
        GameObject* copy = Instantiate(*prefab);
        // Keeps the compiler from treating the copy as an unused result.
        benchmark::DoNotOptimize(copy);
        // Removing the copy and running the frame stay outside the measured time, so the figure
        // covers Instantiate alone.
        state.PauseTiming();
        b.rt->GetWorld().DestroyNow(*copy);
        // A frame between copies, as in a game: it compacts the world's per-type lists, which
        // would otherwise grow with every copy destroyed.
        b.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(Instantiate200ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
