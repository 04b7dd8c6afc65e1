#include "HeadlessRunner.h"

#include "EngineSetup.h"

#include <cstdio>
#include <map>

#include "AutoPlayer.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/LogSinks.h"
#include "engine/core/ReadFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/InputRecording.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/services/CalendarClock.h"
#include "engine/services/DateTime.h"
#include "engine/services/Reachability.h"

namespace range {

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
        m_hash = (m_hash ^ c) * 1099511628211ull;
    }
}

int RunHeadless(const LaunchOptions& given) {
    LaunchOptions options = given;
    engine::Recording replay;
    if (!options.replay.empty()) {
        std::string error;
        if (!engine::Recording::Read(options.replay, replay, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        options.seed = replay.seed;
        if (options.scene.empty()) {
            options.scene = replay.scene;
        }
    }
    engine::CaptureLogSink log;
    RegisterAllTypes();
    engine::RuntimeOptions ro;
    ro.contentDir = options.contentDir;
    ro.dataDir = options.dataDir;
    ro.seed = options.seed;
    auto clock = std::make_unique<engine::SimulatedClock>();
    engine::SimulatedClock* sim = clock.get();
    ro.clock = std::move(clock);
    ro.urlOpener = std::make_unique<engine::RecordingUrlOpener>();
    engine::Runtime rt(std::move(ro));
    for (const auto& e : rt.StartupErrors()) {
        engine::Log::Error(e.ToString());
    }
    if (!rt.StartupErrors().empty()) {
        return 2;
    }
    InstallModules(rt, true);
    // Dates follow the simulated clock from a start instant: now, or the recording's.
    std::map<std::string, std::string> context;
    int64_t calendarStart = engine::DateTime::UtcNow().UtcTicks();
    int64_t localOffset = engine::DateTime::LocalOffsetSeconds(calendarStart);
    if (!options.replay.empty()) {
        try {
            calendarStart = std::stoll(replay.context.at("calendarStart"));
            localOffset = std::stoll(replay.context.at("localOffset"));
        } catch (const std::exception&) {
            // A recording made without them: today's date, as a fresh run would have.
        }
        if (replay.context.count("online") && replay.context.at("online") == "1") {
            engine::Reachability::SetOverride(
                engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        }
    }
    rt.AddModule(std::make_unique<engine::SimulatedCalendar>(calendarStart, localOffset));
    context["calendarStart"] = std::to_string(calendarStart);
    context["localOffset"] = std::to_string(localOffset);
    if (options.autoplay) {
        // A string, not a literal: GCC 12 warns falsely (-Wrestrict) on assigning the literal.
        context["online"] = std::string("1");
    }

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
    std::unique_ptr<engine::InputRecorder> recorder;
    std::unique_ptr<engine::InputReplayer> replayer;
    if (!options.record.empty()) {
        recorder = std::make_unique<engine::InputRecorder>(
            options.record, options.seed, rt.Scenes().Active().name, rt.App(), device, context);
        if (!recorder->Ok()) {
            engine::Log::Error(
                engine::Format("Cannot write the recording '{0}'", options.record.string()));
            return 2;
        }
    }
    if (!options.replay.empty()) {
        replayer = std::make_unique<engine::InputReplayer>(std::move(replay), rt.App());
        device.AddSource(replayer.get());
        options.frames = static_cast<int>(replayer->FrameCount());
    }
    if (recorder) {
        device.AddSource(recorder.get());
    }
    std::unique_ptr<AutoPlayer> player;
    if (options.autoplay) {
        player = StartAutoplay(
            rt, device,
            AutoplayOptions{options.firstLevel, options.lastLevel, options.takeContinues,
                            options.missShots, options.touchOnly});
        if (!options.framesGiven) {
            // Fifteen levels with every continue take well under an hour of game time.
            options.frames = 60 * 60 * 60;
        }
    }
    int frames = 0;
    while (frames < options.frames && !rt.App().quitRequested) {
        if (player && !player->BeforeFrame()) {
            break;
        }
        if (replayer) {
            sim->Set(replayer->FrameTime(static_cast<size_t>(frames)));
        } else {
            const int fps = rt.App().targetFrameRate > 0 ? rt.App().targetFrameRate : 60;
            sim->Advance(1.0 / fps);
        }
        rt.Tick();
        ++frames;
    }
    if (recorder) {
        device.RemoveSource(recorder.get());
    }
    if (replayer) {
        device.RemoveSource(replayer.get());
    }
    rt.Store().Flush();
    RunDigest digest;
    for (const engine::LogEntry& e : log.Entries()) {
        digest.Add(e.message);
        digest.Add("\n");
    }
    // A file that cannot be read gives no bytes (the store has already reported it).
    const engine::FileContents stored = engine::ReadFile(rt.Store().File());
    digest.Add(stored.bytes);
    std::printf(
        "frames: %d\nsimulated seconds: %.3f\nscene: %s\nobjects: %zu\n"
        "log: %llu info, %llu warnings, %llu errors\nstate: %016llx\n",
        frames, rt.GetTime().realtimeSinceStartup, rt.Scenes().Active().name.c_str(),
        rt.GetWorld().ObjectCount(),
        static_cast<unsigned long long>(engine::Log::Count(engine::LogLevel::Info)),
        static_cast<unsigned long long>(engine::Log::Count(engine::LogLevel::Warning)),
        static_cast<unsigned long long>(engine::Log::Count(engine::LogLevel::Error)),
        static_cast<unsigned long long>(digest.Value()));
    return engine::Log::Count(engine::LogLevel::Error) == 0 ? 0 : 1;
}

}  // namespace range
