// The shipped Sandbox with each of its two players walking, headless on the simulated clock:
// the whole frame (the null renderer) while "W" is held, the view turning a little each frame.
//   - SandboxWalkingFrame/0: the character-collider first-person player;
//   - SandboxWalkingFrame/1: the rigid-body player the switch key hands the view to.
#include <benchmark/benchmark.h>

#include <memory>

#include "EngineSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/KeyCode.h"
#include "game/player/PlayerBodySwitch.h"

namespace {

using namespace engine;

void SandboxWalkingFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    range::RegisterAllTypes();
    RuntimeOptions o;
    o.contentDir = SR_BENCH_CONTENT_DIR;
    o.dataDir = "/tmp/sr-bench-sandbox";
    o.clock = std::make_unique<SimulatedClock>();
    auto* clock = static_cast<SimulatedClock*>(o.clock.get());
    auto rt = std::make_unique<Runtime>(std::move(o));
    range::InstallModules(*rt, true);
    DeviceInput* input = rt->GetModule<DeviceInput>();
    auto frame = [&] {
        clock->Advance(1.0 / 60.0);
        rt->Tick();
    };
    if (!rt->Scenes().LoadNow(rt->Settings().SceneIndexOf("Scenes/Sandbox"))) {
        state.SkipWithError("the Sandbox did not load");
        return;
    }
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    if (state.range(0) == 1) {
        input->KeyDown(KeyCode::B);
        frame();
        input->KeyUp(KeyCode::B);
        frame();
        auto* bodies = FindObjectOfType<Korvex::PlayerBodySwitch>();
        if (!bodies || bodies->bodies.size() < 2 || !bodies->bodies[1] ||
            !bodies->bodies[1]->ActiveSelf()) {
            state.SkipWithError("no rigid-body player came in");
            return;
        }
    }
    input->KeyDown(KeyCode::W);
    int i = 0;
    for (auto _ : state) {
        // A slow turn, so the walk goes round in circles on open ground.
        input->MouseMovedBy({(++i % 2) ? 2.0f : 1.0f, 0.0f});
        frame();
    }
    input->KeyUp(KeyCode::W);
    rt.reset();
}
BENCHMARK(SandboxWalkingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
