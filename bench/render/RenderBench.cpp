// Frames of the range scene (meshes, glass, a weapon camera, a HUD canvas) at 1280 × 720 on
// whatever GL the machine has; under Mesa's software renderer this is the figure the README
// reports as frames per second (1 / time per frame).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/core/CoreTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace engine;

void BM_LevelSceneFrame1280x720(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    }
    std::string error;
    WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.hidden = true;
    wo.vsync = false;
    auto window = SdlWindow::Create(wo, error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    RegisterCoreTypes(TypeRegistry::Get());
    RegisterRenderTypes(TypeRegistry::Get());
    RegisterUiTypes(TypeRegistry::Get());
    RuntimeOptions o;
    o.contentDir = SR_RENDER_BENCH_CONTENT;
    o.dataDir = "/tmp/sr-bench-render";
    auto clock = std::make_unique<SimulatedClock>();
    SimulatedClock* sim = clock.get();
    o.clock = std::move(clock);
    {
        Runtime rt(std::move(o));
        AddBuiltinMeshes(rt.GetResources());
        AddBuiltinUiAssets(rt.GetResources());
        rt.App().screenWidth = 1280;
        rt.App().screenHeight = 720;
        rt.AddModule(std::make_unique<DeviceInput>());
        rt.AddModule(std::make_unique<UiSystem>());
        rt.AddModule(std::make_unique<ImmediateOverlay>());
        auto* renderer = static_cast<gl::GlRenderer*>(
            &rt.AddModule(std::make_unique<gl::GlRenderer>(rt.GetWorld())));
        if (!renderer->Ok() || !rt.Scenes().LoadNow(rt.Settings().SceneIndexOf("Level"))) {
            state.SkipWithError("the level scene did not load");
            return;
        }
        // The software renderer compiles each shader on its first use; keep that out.
        for (int i = 0; i < 10; ++i) {
            sim->Advance(1.0 / 60.0);
            rt.Tick();
        }
        glFinish();
        for (auto _ : state) {
            sim->Advance(1.0 / 60.0);
            rt.Tick();
            glFinish();
        }
        state.SetLabel(renderer->DeviceName());
    }
}
BENCHMARK(BM_LevelSceneFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
