// Frames of the shipped levels in play, drawn by the GL renderer on whatever GL the machine has
// (Mesa's software renderer here and in CI): the player at the firing line with the pistol, the
// HUD, a finger circling on the view (bench/support/PlayerLevel.h).
//   BM_LevelRender/<level>/<width>/<height>/<shadows>: one frame, the game's logic included,
// timed to the end of its drawing (glFinish). Counters per frame: `draw_calls` (the renderer's
// own count), `fps` (frames per second of wall time) and `gpu_ms` (GL's time-elapsed query over
// the frame). The content folder can be given by SR_BENCH_CONTENT, so that one build measures
// another tree's content, and the multisampling by SR_BENCH_SAMPLES (default 4, as the game), to
// weigh what anti-aliasing costs.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/gl/GlRenderer.h"
#include "support/PlayerLevel.h"

namespace {

using namespace engine;

std::filesystem::path ContentDir() {
    const char* given = std::getenv("SR_BENCH_CONTENT");
    return given && *given ? std::filesystem::path(given)
                           : std::filesystem::path(SR_BENCH_CONTENT_DIR);
}

void BM_LevelRender(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    const bool shadows = state.range(3) != 0;
    if (!std::getenv("DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    }
    std::string error;
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    wo.vsync = false;
    auto window = SdlWindow::Create(wo, error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / "sr-bench-render-levels";
    std::filesystem::remove_all(data);
    gl::GlRenderer* renderer = nullptr;
    bench::PlayerLevel s(level, true, ContentDir(), data, [&](Runtime& rt) {
        rt.App().screenWidth = width;
        rt.App().screenHeight = height;
        QualitySettings::SetShadows(shadows);
        const char* samples = std::getenv("SR_BENCH_SAMPLES");
        auto r = std::make_unique<gl::GlRenderer>(rt.GetWorld(), samples ? std::atoi(samples) : 4);
        renderer = r.get();
        rt.AddModule(std::move(r));
    });
    if (!renderer || !renderer->Ok()) {
        state.SkipWithError("the GL renderer did not start");
        return;
    }
    // The software renderer compiles each shader variant on its first use; keep that out.
    int i = 0;
    for (int warm = 0; warm < 30; ++warm) {
        s.LookFrame(++i);
    }
    glFinish();
    GLuint query = 0;
    glGenQueries(1, &query);
    double gpuNanoseconds = 0.0;
    double drawCalls = 0.0;
    for (auto _ : state) {
        glBeginQuery(GL_TIME_ELAPSED, query);
        s.LookFrame(++i);
        glEndQuery(GL_TIME_ELAPSED);
        glFinish();
        GLuint64 elapsed = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &elapsed);
        gpuNanoseconds += static_cast<double>(elapsed);
        drawCalls += static_cast<double>(renderer->LastDrawCalls());
    }
    glDeleteQueries(1, &query);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["gpu_ms"] = gpuNanoseconds / frames / 1e6;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.SetLabel(renderer->DeviceName());
}

// columns: level, width, height, shadows
void Cases(benchmark::internal::Benchmark* b) {
    for (const int level : {1, 7, 15}) {
        for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
            for (const int shadows : {0, 1}) {
                b->Args({level, w, h, shadows});
            }
        }
    }
}
BENCHMARK(BM_LevelRender)
    ->Apply(Cases)
    ->ArgNames({"level", "w", "h", "shadows"})
    ->Iterations(40)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
