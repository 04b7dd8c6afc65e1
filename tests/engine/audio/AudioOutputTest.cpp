#include "engine/audio/AudioOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// OpenAL Soft mixes into memory on request (its loopback device), so what a sound card would
// receive is checked frame by frame with no waiting.
class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the loopback device is used; keep OpenAL Soft from probing the machine's sound
        // servers (it reads this once, at its first call in the process).
        setenv("ALSOFT_DRIVERS", "null", 0);
        RegisterAudioTypes(TypeRegistry::Get());
        h = std::make_unique<SceneHarness>(Options(SR_TEST_CONTENT_DIR, [this](Runtime& rt) {
            AudioOutputOptions o;
            o.kind = AudioDeviceKind::Loopback;
            o.loopbackFrequency = 8000;
            output = &static_cast<AudioOutput&>(rt.AddModule(std::make_unique<AudioOutput>(o)));
        }));
        if (!output->HasDevice()) {
            GTEST_SKIP() << "OpenAL Soft's loopback device is not available here";
        }
        std::vector<float> tone(8000);
        for (size_t i = 0; i < tone.size(); ++i) {
            tone[i] = 0.8f * static_cast<float>(std::sin(i * 2.0 * 3.14159265 * 440.0 / 8000.0));
        }
        clip = AudioClip::Create("A4", 8000, 1, std::move(tone));
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(clip);
    }

    // Level of the next `seconds` of output, as a sound card would receive it. Recorded to a
    // wave file too, for listening when a test fails.
    double Listen(double seconds, const char* name) {
        // OpenAL Soft takes up changed source properties at its next mixing update; a few
        // milliseconds of output let it, as a sound card's next period would.
        output->Render(64);
        const auto frames = static_cast<int>(seconds * output->Frequency());
        std::vector<float> stereo = output->Render(frames);
        std::vector<float> left(stereo.size() / 2);
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = stereo[2 * i];
        }
        WavData wav{output->Frequency(), 2, stereo};
        std::string error;
        WavFile::Write(h->DataDir() / (std::string(name) + ".wav"), wav, error);
        return Rms(left);
    }

    std::unique_ptr<SceneHarness> h;
    AudioOutput* output = nullptr;
    std::shared_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
};

TEST_F(AudioOutputTest, APlayedClipIsHeardAndAPausedOneIsNot) {
    h->Frame();
    EXPECT_LT(Listen(0.05, "before"), 1e-4);

    source->Play();
    h->Frame();
    EXPECT_GT(Listen(0.1, "playing"), 0.1);
    EXPECT_EQ(output->ActiveVoices(), 1u);

    source->Pause();
    h->Frame();
    EXPECT_LT(Listen(0.1, "paused"), 1e-4);

    source->UnPause();
    h->Frame();
    EXPECT_GT(Listen(0.1, "resumed"), 0.1);

    source->volume = 0.0f;
    h->Frame();
    EXPECT_LT(Listen(0.1, "muted"), 1e-4);
    source->volume = 1.0f;

    source->Stop();
    h->Frame();
    EXPECT_LT(Listen(0.1, "stopped"), 1e-4);
    EXPECT_EQ(output->ActiveVoices(), 0u);
}

TEST_F(AudioOutputTest, OutputFollowsTheLogicalEndAndDestroyedSources) {
    source->Play();
    source->PlayOneShot(clip);
    h->Frame();
    EXPECT_EQ(output->ActiveVoices(), 2u);
    h->RunSeconds(1.1);
    EXPECT_EQ(output->ActiveVoices(), 0u) << "both voices ran out after the clip's second";

    source->loop = true;
    source->Play();
    h->Frame();
    EXPECT_EQ(output->ActiveVoices(), 1u);
    Destroy(source->GetGameObject());
    h->Frame();
    EXPECT_EQ(output->ActiveVoices(), 0u);
    EXPECT_LT(Listen(0.1, "destroyed"), 1e-4);
}

TEST(AudioOutputWithoutDeviceTest, SourcesKeepTheirStateAndNothingComplains) {
    RegisterAudioTypes(TypeRegistry::Get());
    AudioOutput* output = nullptr;
    SceneHarness h(Options(SR_TEST_CONTENT_DIR, [&](Runtime& rt) {
        AudioOutputOptions o;
        o.kind = AudioDeviceKind::None;
        output = &static_cast<AudioOutput&>(rt.AddModule(std::make_unique<AudioOutput>(o)));
    }));
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Create("c", 1000, 1, std::vector<float>(500, 0.1f)));
    source->Play();
    h.Frame(0.25);
    EXPECT_FALSE(output->HasDevice());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(output->Render(100).empty());
    h.Frame(0.25);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(h.Log().CountOf(LogLevel::Warning) + h.Log().CountOf(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine::testing
