/*
 * Does two jobs without a window: checks a content folder, and plays the game on a simulated clock
 * and prints a summary. A run reads the replay into the options, builds the runtime, installs
 * modules, sets up the calendar and network, loads the scene, attaches input and then steps frames
 * through RunSession. The runtime is destroyed before the log and the stored settings are hashed,
 * so that what shutdown writes is counted as well.
 */
#include "HeadlessRunner.h"

#include "EngineSetup.h"

#include <cstdio>
#include <map>
#include <memory>

#include "RunSession.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/LogSinks.h"
#include "engine/core/ReadFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/DeviceInput.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTypes.h"

namespace range {

// Problems from the settings file and from the content files go into one list, so a bad settings
// file does not hide the others. The exit code is 0 only when that list is empty.
int CheckContentFolder(const std::filesystem::path& contentDir) {
    RegisterAllTypes();
    engine::ProjectSettings settings;
    std::vector<engine::ContentError> errors;
    engine::LoadProjectSettings(contentDir / "settings.json", settings, errors);
    engine::ResourceCache cache(contentDir, settings);
    AddBuiltinAssets(cache);
    for (const auto& e : engine::CheckContent(cache)) {
        errors.push_back(e);
    }
    for (const auto& e : errors) {
        std::fprintf(stderr, "%s\n", e.ToString().c_str());
    }
    const size_t files = cache.ListContent().size();
    std::printf("content check: %zu files in %s, %zu problems\n", files,
                contentDir.string().c_str(), errors.size());
    return errors.empty() ? 0 : 1;
}

void RunDigest::Add(std::string_view bytes) {
    // FNV-1a: stable across runs and platforms.
    for (unsigned char c : bytes) {
        // The hash carries on from call to call, so adding "ab" equals adding "a" and then "b".
        // The product wraps modulo 2^64, which unsigned arithmetic defines, and reading bytes as
        // unsigned char keeps values from 128 up from being sign-extended.
        m_hash = (m_hash ^ c) * 1099511628211ull;
    }
}

int RunHeadless(const LaunchOptions& given) {
    // A copy, because reading the replay overwrites the seed and may fill in the scene.
    LaunchOptions options = given;
    RunSession session;
    if (!session.ReadReplay(options)) {
        return 2;
    }
    engine::CaptureLogSink log;
    RegisterAllTypes();
    engine::RuntimeOptions ro;
    ro.contentDir = options.contentDir;
    ro.dataDir = options.dataDir;
    ro.seed = options.seed;
    auto clock = std::make_unique<engine::SimulatedClock>();
    // The runtime takes ownership of the clock below; this plain pointer stays usable for stepping
    // only until the runtime is reset.
    engine::SimulatedClock* sim = clock.get();
    ro.clock = std::move(clock);
    ro.urlOpener = std::make_unique<engine::RecordingUrlOpener>();
    // Held so that it can be shut down (its last save included) before the summary counts.
    auto runtime = std::make_unique<engine::Runtime>(std::move(ro));
    engine::Runtime& rt = *runtime;
    for (const auto& e : rt.StartupErrors()) {
        engine::Log::Error(e.ToString());
    }
    if (!rt.StartupErrors().empty()) {
        return 2;
    }
    InstallModules(rt, true);
    session.SetUpWorld(rt, options);

    // Without a named scene, index 0 loads the first one in the build list.
    int index = 0;
    if (!options.scene.empty()) {
        index = rt.Settings().SceneIndexOf(options.scene);
        if (index < 0) {
            engine::Log::Error(
                engine::Format("Scene '{0}' is not in the build list", options.scene));
            return 2;
        }
    }
    if (!rt.Scenes().LoadNow(index)) {
        return 1;
    }
    engine::DeviceInput& device = *rt.GetModule<engine::DeviceInput>();
    if (const int code = session.StartInput(rt, device, options); code != 0) {
        return code;
    }
    int frames = 0;
    // Step comes last in the condition, so no frame runs after a quit request, and a frame the
    // autoplay player declines is not counted.
    while (frames < session.FrameCount() && !rt.App().quitRequested &&
           session.Step(rt, *sim, frames)) {
        ++frames;
    }
    session.Finish(device);
    // Everything the summary needs is copied out here, because the runtime is gone before it is
    // printed.
    const double seconds = rt.GetTime().realtimeSinceStartup;
    const std::string scene = rt.Scenes().Active().name;
    const size_t objects = rt.GetWorld().ObjectCount();
    const std::filesystem::path storeFile = rt.Store().File();
    runtime.reset();
    RunDigest digest;
    for (const engine::LogEntry& e : log.Entries()) {
        digest.Add(e.message);
        // The separator keeps message boundaries in the hash: "ab", "c" and "a", "bc" give
        // different digests.
        digest.Add("\n");
    }
    // A file that cannot be read gives no bytes (the store has already reported it).
    const engine::FileContents stored = engine::ReadFile(storeFile);
    digest.Add(stored.bytes);
    std::printf(
        "frames: %d\nsimulated seconds: %.3f\nscene: %s\nobjects: %zu\n"
        "log: %llu info, %llu warnings, %llu errors\nstate: %016llx\n",
        frames, seconds, scene.c_str(), objects,
        static_cast<unsigned long long>(engine::Log::Count(engine::LogLevel::Info)),
        static_cast<unsigned long long>(engine::Log::Count(engine::LogLevel::Warning)),
        static_cast<unsigned long long>(engine::Log::Count(engine::LogLevel::Error)),
        static_cast<unsigned long long>(digest.Value()));
    // A run that played all its frames still returns 1 if a single error was logged.
    return engine::Log::Count(engine::LogLevel::Error) == 0 ? 0 : 1;
}

}  // namespace range
