#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/LoadContext.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

class World;

struct RuntimeOptions {
    std::filesystem::path contentDir;
    // Empty: the product's XDG data folder.
    std::filesystem::path dataDir;
    // Null: the real clock.
    std::unique_ptr<Clock> clock;
    uint64_t seed = 1;
    // Read `contentDir`/settings.json; otherwise `settings` is used as given.
    bool loadSettings = true;
    ProjectSettings settings;
    // Null: the system browser.
    std::unique_ptr<UrlOpener> urlOpener;
};

// One running game: its world, clocks, routines, scenes, content and stored settings, and the
// modules that plug into the frame loop. One runtime exists at a time; the static facades
// (Time, Random, Prefs, SceneManager, Resources, Application) reach it through Current().
//
// A frame (Tick): main-thread work → device input → physics steps (each: Start of new
// components, physics steps of components, simulation with trigger and contact callbacks,
// routines waiting for the physics step) → Start → frame steps → routines waiting a frame,
// seconds or a condition → animation → late steps → rendering and the overlay pass →
// routines waiting for the end of the frame → destroys → a pending scene load.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();
    // Never the same for two runtimes of one process, so state kept outside a runtime (per-type
    // singletons, say) can tell that a new runtime has started.
    uint64_t Serial() const { return m_serial; }

    // Problems of the settings file; a runtime with any cannot start a scene.
    const std::vector<ContentError>& StartupErrors() const { return m_startupErrors; }

    void Tick();

    // The runtime's parts; each reference is valid as long as the runtime.
    World& GetWorld() { return *m_world; }
    TimeState& GetTime() { return m_time; }
    const TimeState& GetTime() const { return m_time; }
    RoutineScheduler& Scheduler() { return *m_scheduler; }
    SceneLoader& Scenes() { return *m_scenes; }
    ResourceCache& GetResources() { return *m_resources; }
    KeyValueStore& Store() { return *m_store; }
    RandomGenerator& GetRandom() { return m_random; }
    const ProjectSettings& Settings() const { return m_settings; }
    ApplicationState& App() { return m_app; }
    MainThreadQueue& MainThread() { return m_mainThread; }
    Clock& GetClock() { return *m_clock; }

    // A routine owned by the runtime itself; it ends only when it finishes or is stopped.
    RoutineHandle StartRoutine(Routine routine);

    RuntimeModule& AddModule(std::unique_ptr<RuntimeModule> module);
    // In the order they were added, which is the order they are stepped in.
    const std::vector<std::unique_ptr<RuntimeModule>>& Modules() const { return m_modules; }
    template <typename M>
    M* GetModule() const {
        for (const auto& m : m_modules) {
            if (auto* typed = dynamic_cast<M*>(m.get())) {
                return typed;
            }
        }
        return nullptr;
    }

private:
    std::unique_ptr<Clock> m_clock;
    ProjectSettings m_settings;
    std::vector<ContentError> m_startupErrors;
    TimeState m_time;
    RandomGenerator m_random;
    ApplicationState m_app;
    MainThreadQueue m_mainThread;
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<ResourceCache> m_resources;
    std::unique_ptr<RoutineScheduler> m_scheduler;
    std::unique_ptr<World> m_world;
    std::unique_ptr<SceneLoader> m_scenes;
    std::vector<std::unique_ptr<RuntimeModule>> m_modules;
    double m_startClock = 0.0;
    double m_lastClock = 0.0;
    uint64_t m_serial = 0;
};

// Reads the product's settings file ({"kind": "Settings", ...}) into `out`.
bool LoadProjectSettings(const std::filesystem::path& file, ProjectSettings& out,
                         std::vector<ContentError>& errors);

}  // namespace engine
