// The level scene of the shipped content during play, headless on the simulated clock, with the
// player taken out (no weapon, no camera): the run controller's counters and labels, the
// countdown and its clock warning, the six windows' tests and the interface.
//   - BM_LevelFramePlaying/<level>: a whole frame while the countdown runs, the range of the
//     level included (0: the range taken out too, the scene's own frame);
//   - BM_LevelFrameWarning: level 1 in the last ten seconds (clock pulse and tick running);
//   - BM_LevelLogicStep: the level's own work of a frame alone (the controller's step and one
//     countdown step);
//   - BM_LevelLoad/<level>: from the level select to the level's first frame, content already
//     in the cache (every load after the first);
//   - BM_FirstLevelLoad/<level>: the first level a player starts after launching the game: a
//     fresh runtime that has shown the home screen and the level select for half a second
//     each, so only what those screens share with the level is cached; loaded at once;
//   - BM_FirstLevelLoadLongestFrame/<level>: the same load in the background over frames, as
//     the game does it: the longest of those frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "EngineSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponTypesRegistration.h"

namespace {

using namespace engine;

struct LevelScene {
    // `level` 0 plays level 1 with its range taken out.
    explicit LevelScene(int level) {
        Log::SetConsoleEnabled(false);
        range::RegisterAllTypes();
        Korvex::RegisterWeaponTypes(TypeRegistry::Get());
        RuntimeOptions o;
        o.contentDir = SR_BENCH_CONTENT_DIR;
        o.dataDir = "/tmp/sr-bench-level";
        o.clock = std::make_unique<SimulatedClock>();
        clock = static_cast<SimulatedClock*>(o.clock.get());
        rt = std::make_unique<Runtime>(std::move(o));
        range::InstallModules(*rt, true);
        rt->Scenes().LoadNow(rt->Settings().SceneIndexOf("Scenes/Home"));
        Frame();
        range::Utils_::Level = level == 0 ? 1 : level;
        rt->Scenes().LoadNow(rt->Settings().SceneIndexOf("Scenes/Level"));
        Frame();
        Destroy(GameObject::Find("Player"));
        ui = FindObjectOfType<range::Ui_Man>();
        if (level == 0) {
            Destroy(ui->level.Get());
        }
        countdown = FindObjectOfType<range::TimeCount>();
        ui->info_ok();
        for (int i = 0; i < 60; ++i) {
            Frame();
        }
    }
    void Frame() {
        clock->Advance(1.0 / 60.0);
        rt->Tick();
    }
    // Keeps the run going: time never runs out and no window opens while it is measured.
    void Hold(float seconds) {
        countdown->timer = seconds;
        ui->Total_buttlets = 30;
        ui->Total_target = 24;
    }

    SimulatedClock* clock = nullptr;
    std::unique_ptr<Runtime> rt;
    range::Ui_Man* ui = nullptr;
    range::TimeCount* countdown = nullptr;
};

// One runtime at a time: the scene of the last level asked for. Released before main returns,
// while the registry and the log it uses at shutdown still exist.
std::unique_ptr<LevelScene> scene;
int loaded = -1;

LevelScene& TheLevel(int level) {
    if (loaded != level) {
        scene.reset();
        scene = std::make_unique<LevelScene>(level);
        loaded = level;
    }
    return *scene;
}

void BM_LevelFramePlaying(benchmark::State& state) {
    LevelScene& s = TheLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.Hold(45.0f);
        s.Frame();
    }
}
BENCHMARK(BM_LevelFramePlaying)->Arg(0)->Arg(1)->Arg(7)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWarning(benchmark::State& state) {
    LevelScene& s = TheLevel(1);
    for (auto _ : state) {
        s.Hold(8.0f);
        s.Frame();
    }
}
BENCHMARK(BM_LevelFrameWarning)->Unit(benchmark::kMicrosecond);

void BM_LevelLogicStep(benchmark::State& state) {
    LevelScene& s = TheLevel(1);
    for (auto _ : state) {
        s.Hold(8.0f);
        s.ui->Update();
        s.countdown->FixedUpdate();
    }
}
BENCHMARK(BM_LevelLogicStep)->Unit(benchmark::kMicrosecond);

void LoadLevel(LevelScene& s, int level) {
    range::Utils_::Level = level;
    s.rt->Scenes().LoadNow(s.rt->Settings().SceneIndexOf("Scenes/Level"));
    s.Frame();
}

void BM_LevelLoad(benchmark::State& state) {
    LevelScene& s = TheLevel(1);
    const int level = static_cast<int>(state.range(0));
    const int select = s.rt->Settings().SceneIndexOf("Scenes/LevelSelection");
    for (auto _ : state) {
        state.PauseTiming();
        s.rt->Scenes().LoadNow(select);
        s.Frame();
        state.ResumeTiming();
        LoadLevel(s, level);
    }
    // The next benchmark expects the level it asks for, freshly started.
    loaded = -1;
}
BENCHMARK(BM_LevelLoad)->Arg(1)->Arg(7)->Arg(15)->Unit(benchmark::kMillisecond);

// A fresh runtime that has shown the home screen and the level select for half a second each,
// about as quick as a person taps through them, in real time too: the sounds and pictures
// those screens started making on worker threads are ready by then.
struct JustLaunched {
    JustLaunched() {
        Log::SetConsoleEnabled(false);
        range::RegisterAllTypes();
        Korvex::RegisterWeaponTypes(TypeRegistry::Get());
        RuntimeOptions o;
        o.contentDir = SR_BENCH_CONTENT_DIR;
        o.dataDir = "/tmp/sr-bench-level";
        auto owned = std::make_unique<SimulatedClock>();
        clock = owned.get();
        o.clock = std::move(owned);
        rt = std::make_unique<Runtime>(std::move(o));
        range::InstallModules(*rt, true);
        for (const char* before : {"Scenes/Home", "Scenes/LevelSelection"}) {
            rt->Scenes().LoadNow(rt->Settings().SceneIndexOf(before));
            for (int frame = 0; frame < 30; ++frame) {
                Frame();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    void Frame() {
        clock->Advance(1.0 / 60.0);
        rt->Tick();
    }
    SimulatedClock* clock = nullptr;
    std::unique_ptr<Runtime> rt;
};

void BM_FirstLevelLoad(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    scene.reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<JustLaunched>();
        state.ResumeTiming();
        range::Utils_::Level = level;
        game->rt->Scenes().LoadNow(game->rt->Settings().SceneIndexOf("Scenes/Level"));
        game->Frame();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    loaded = -1;
}
BENCHMARK(BM_FirstLevelLoad)->Arg(1)->Arg(15)->Iterations(10)->Unit(benchmark::kMillisecond);

// The way the game loads a level: in the background over frames, behind the progress bar. The
// time reported is the longest frame of the load, the hitch a player could feel; the counters
// give the frames it took and the whole of their time.
void BM_FirstLevelLoadLongestFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    scene.reset();
    double frames = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        auto game = std::make_unique<JustLaunched>();
        range::Utils_::Level = level;
        const auto op = SceneManager::LoadSceneAsync("Level");
        double longest = 0.0;
        for (int i = 0; i < 600 && op && !op->IsDone() && !op->Failed(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            game->Frame();
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, took);
            total += took;
            ++frames;
        }
        if (!op || !op->IsDone()) {
            state.SkipWithError("the level did not load");
            break;
        }
        state.SetIterationTime(longest);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["total_ms"] =
        benchmark::Counter(total * 1000.0, benchmark::Counter::kAvgIterations);
    loaded = -1;
}
BENCHMARK(BM_FirstLevelLoadLongestFrame)
    ->Arg(1)
    ->Arg(15)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    scene.reset();
    benchmark::Shutdown();
    return 0;
}
