/*
 * Builds the engine's parts in dependency order, steps them once per Tick and takes them down in a
 * fixed order. Tick first turns the clock reading into the frame's time values, which the world
 * and the scheduler share by reference, then runs the physics steps that are due and the frame's
 * phases. Modules are called between those phases in the order they were added, except at the
 * overlay's end.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Assert.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
std::atomic<uint64_t> g_lastSerial{0};
}  // namespace

Runtime& Runtime::Current() {
    ENGINE_ASSERT(g_current, "no runtime is running");
    return *g_current;
}

Runtime* Runtime::TryCurrent() {
    return g_current;
}

Runtime::Runtime(RuntimeOptions options)
    : m_clock(options.clock ? std::move(options.clock) : std::make_unique<RealClock>()),
      m_settings(std::move(options.settings)),
      m_random(options.seed) {
    ENGINE_ASSERT(!g_current, "only one runtime may run at a time");
    g_current = this;
    m_serial = ++g_lastSerial;
    RegisterCoreTypes(TypeRegistry::Get());
    // Settings come before the data folder because the default folder is derived from the product
    // name.
    if (options.loadSettings) {
        LoadProjectSettings(options.contentDir / "settings.json", m_settings, m_startupErrors);
    }
    m_app.dataDir =
        options.dataDir.empty() ? DefaultDataDir(m_settings.productName) : options.dataDir;
    m_app.urlOpener = std::move(options.urlOpener);
    m_store = std::make_unique<KeyValueStore>(m_app.dataDir / "prefs.json");
    m_resources = std::make_unique<ResourceCache>(options.contentDir, m_settings);
    m_scheduler = std::make_unique<RoutineScheduler>(m_time);
    m_world = std::make_unique<World>(m_time, *m_scheduler, m_settings);
    m_scenes = std::make_unique<SceneLoader>(*this);
    // Read last, so the time spent on construction does not count towards the first frame.
    m_startClock = m_lastClock = m_clock->Now();
}

Runtime::~Runtime() {
    m_store->Flush();
    // Teardown callbacks run while every module is still there to hear them.
    m_world->ClearAll();
    m_scheduler->StopEverything();
    // Removes modules last to first, so a module goes before those added ahead of it.
    while (!m_modules.empty()) {
        m_modules.pop_back();
    }
    m_scenes.reset();
    m_world.reset();
    m_scheduler.reset();
    m_resources.reset();
    m_store.reset();
    // Cleared last, so code running during the teardown above can still reach the runtime through
    // Current().
    g_current = nullptr;
}

RuntimeModule& Runtime::AddModule(std::unique_ptr<RuntimeModule> module) {
    m_modules.push_back(std::move(module));
    return *m_modules.back();
}

RoutineHandle Runtime::StartRoutine(Routine routine) {
    return m_scheduler->Start(std::move(routine), nullptr);
}

void Runtime::Tick() {
    TimeState& t = m_time;
    ++t.frameCount;
    // Queued work sees the new frame number but still the previous frame's times.
    m_mainThread.Drain();

    const double now = m_clock->Now();
    // A clock that steps back gives a frame of zero length, not a negative one. The cap below
    // limits game and unscaled time, while realtimeSinceStartup follows the clock in full: with a
    // maximum of 0.1 and a time scale of 0.5, a 3 second stall adds 0.05 to game time.
    const double raw = std::max(0.0, now - m_lastClock);
    m_lastClock = now;
    t.realtimeSinceStartup = now - m_startClock;
    const double dt = std::min(raw, t.maximumDeltaTime);
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.deltaTime = dt * t.timeScale;
    t.gameTime += t.deltaTime;

    for (auto& m : m_modules) {
        m->OnFrameStart();
    }

    // Fixed steps catch up with game time; a long stall drops what the step cap cannot cover.
    int steps = 0;
    // With steps of 0.02, fixed time 0 and game time 0.05, two steps run and the remaining 0.01
    // carries over to the next frame. The small tolerance keeps rounding from delaying a step that
    // is just due.
    while (t.fixedTime + t.fixedDeltaTime <= t.gameTime + 1e-9) {
        if (steps == t.maxPhysicsStepsPerFrame) {
            // With a cap of 5, steps of 0.02 and 0.2 to cover, five steps reach 0.1 and the other
            // 0.1 is skipped.
            t.fixedTime = t.gameTime;
            break;
        }
        ++steps;
        t.fixedTime += t.fixedDeltaTime;
        const double frameDelta = t.deltaTime;
        // Code that reads deltaTime during a step gets the step's length; the frame's value is put
        // back afterwards.
        t.deltaTime = t.fixedDeltaTime;
        t.inFixedStep = true;
        for (auto& m : m_modules) {
            m->OnPhysicsStepBegin();
        }
        m_world->RunStarts();
        m_world->RunFixedUpdate();
        for (auto& m : m_modules) {
            m->OnPhysicsStep(static_cast<float>(t.fixedDeltaTime));
        }
        m_scheduler->ResumeFixedWaiters();
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
    }

    m_world->RunStarts();
    m_world->RunUpdate();
    m_scheduler->ResumeFrameWaiters();
    for (auto& m : m_modules) {
        m->OnAnimate();
    }
    m_world->RunLateUpdate();
    for (auto& m : m_modules) {
        m->OnRender();
    }
    for (auto& m : m_modules) {
        m->OnOverlayBegin();
    }
    m_world->RunOnGUI();
    // Reverse order makes the overlay calls nest: the module that began first ends last.
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) {
        (*it)->OnOverlayEnd();
    }
    m_scheduler->ResumeEndOfFrameWaiters();
    m_world->ProcessDestroys();
    m_scenes->ProcessPending();
    for (auto& m : m_modules) {
        m->OnFrameEnd();
    }
}

}  // namespace engine
