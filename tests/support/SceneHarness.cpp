/*
 * Runs a Runtime on a simulated clock, so that time moves only when a frame is asked for. The
 * constructor picks the data folder, builds the runtime, adds meshes and the null renderer, and
 * then calls the caller's setup. The run methods all go through Frame, which advances the clock
 * and then ticks.
 */
#include "support/SceneHarness.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTypes.h"

namespace engine::testing {

SceneHarness::SceneHarness(HarnessOptions options) : m_frameSeconds(options.frameSeconds) {
    Log::SetConsoleEnabled(options.consoleLog);
    RegisterRenderTypes(TypeRegistry::Get());
    if (options.dataDir.empty()) {
        m_tempDir = std::make_unique<TempDir>();
        m_dataDir = m_tempDir->Path();
    } else {
        m_dataDir = options.dataDir;
    }
    RuntimeOptions ro;
    ro.contentDir = options.contentDir;
    ro.dataDir = m_dataDir;
    ro.seed = options.seed;
    ro.loadSettings = options.loadSettings;
    ro.settings = std::move(options.settings);
    auto clock = std::make_unique<SimulatedClock>();
    // The runtime takes ownership of the clock below; this plain pointer is kept to advance it and
    // is valid only while the runtime lives.
    m_clock = clock.get();
    ro.clock = std::move(clock);
    ro.urlOpener = std::make_unique<RecordingUrlOpener>();
    m_runtime = std::make_unique<Runtime>(std::move(ro));
    AddBuiltinMeshes(m_runtime->GetResources());
    m_runtime->AddModule(std::make_unique<NullRenderer>(m_runtime->GetWorld()));
    if (options.setup) {
        options.setup(*m_runtime);
    }
}

SceneHarness::~SceneHarness() {
    // The runtime is torn down before the console is switched back on, so its shutdown still
    // follows the consoleLog option.
    m_runtime.reset();
    Log::SetConsoleEnabled(true);
}

bool SceneHarness::LoadScene(int buildIndex) {
    return m_runtime->Scenes().LoadNow(buildIndex);
}

bool SceneHarness::LoadScene(std::string_view name) {
    const int index = m_runtime->Settings().SceneIndexOf(name);
    return index >= 0 && LoadScene(index);
}

GameObject* SceneHarness::Spawn(std::string_view templatePath) {
    auto prefab = Resources::Load<Prefab>(templatePath);
    return prefab ? Instantiate(*prefab) : nullptr;
}

void SceneHarness::Frame(double seconds) {
    // A negative length means the default frame; zero still ticks, with no time passing.
    m_clock->Advance(seconds < 0.0 ? m_frameSeconds : seconds);
    m_runtime->Tick();
}

void SceneHarness::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

void SceneHarness::RunSeconds(double seconds) {
    // The small margin absorbs rounding: 0.1 s at 0.02 s a frame stays five frames even if the sum
    // lands just under 0.1.
    const double end = m_clock->Now() + seconds - 1e-9;
    while (m_clock->Now() < end) {
        Frame();
    }
}

bool SceneHarness::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        Frame();
    }
    // Checks once more, since the last frame may have met the condition.
    return done();
}

}  // namespace engine::testing
