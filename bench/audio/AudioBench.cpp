// Costs of the audio and service layers: synthesising the shipped sounds when content loads,
// one frame of OpenAL following many sources, and the frame's hand-over with the simulated
// advertising thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/SimulatedAdvertising.h"

namespace {

using namespace engine;

struct Bench {
    Bench() {
        Log::SetConsoleEnabled(false);
        setenv("ALSOFT_DRIVERS", "null", 0);
        RegisterAudioTypes(TypeRegistry::Get());
        RuntimeOptions o;
        o.contentDir = SR_CONTENT_DIR;
        o.dataDir = "/tmp/sr-bench-audio";
        auto clock = std::make_unique<SimulatedClock>();
        sim = clock.get();
        o.clock = std::move(clock);
        rt = std::make_unique<Runtime>(std::move(o));
    }
    void Frame() {
        sim->Advance(1.0 / 60.0);
        rt->Tick();
    }
    SimulatedClock* sim = nullptr;
    std::unique_ptr<Runtime> rt;
};

// Loading (and so synthesising) every sound the game ships, as the first scene does.
void BM_SynthesizeShippedSounds(benchmark::State& state) {
    Bench b;
    std::vector<std::string> sounds;
    for (const std::string& path : b.rt->GetResources().ListContent()) {
        if (path.rfind("Audio/", 0) == 0) {
            sounds.push_back(path);
        }
    }
    double seconds = 0.0;
    for (auto _ : state) {
        b.rt->GetResources().UnloadUnused();
        seconds = 0.0;
        for (const std::string& path : sounds) {
            auto clip = Resources::Load<AudioClip>(path);
            seconds += clip->LengthSeconds();
        }
    }
    state.counters["sounds"] = static_cast<double>(sounds.size());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_SynthesizeShippedSounds)->Unit(benchmark::kMillisecond);

// A frame in which OpenAL (its loopback device, mixing nothing) follows N playing sources that
// change volume every frame.
void BM_OutputFollowsSources(benchmark::State& state) {
    Bench b;
    AudioOutputOptions o;
    o.kind = AudioDeviceKind::Loopback;
    auto& output = static_cast<AudioOutput&>(b.rt->AddModule(std::make_unique<AudioOutput>(o)));
    auto clip = AudioClip::Create("loop", 44100, 1, std::vector<float>(44100, 0.1f));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->loop = true;
        s->Play();
        sources.push_back(s);
    }
    b.Frame();
    float v = 0.0f;
    for (auto _ : state) {
        v = v > 0.9f ? 0.1f : v + 0.01f;
        for (AudioSource* s : sources) {
            s->volume = v;
        }
        b.Frame();
    }
    state.counters["voices"] = static_cast<double>(output.ActiveVoices());
}
BENCHMARK(BM_OutputFollowsSources)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// The end-of-frame hand-over with the advertising thread when a job is waiting (an idle service
// skips it).
void BM_AdvertisingFrameHandOver(benchmark::State& state) {
    Bench b;
    auto& ads = static_cast<SimulatedAdvertising&>(
        b.rt->AddModule(std::make_unique<SimulatedAdvertising>()));
    auto video = &ads.RewardBasedVideo();
    video->LoadAd(AdRequest{}, "unit");  // due in a second: pending all the while
    double now = 0.0;
    for (auto _ : state) {
        now += 1e-9;
        ads.AdvanceTo(now);
    }
}
BENCHMARK(BM_AdvertisingFrameHandOver)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
