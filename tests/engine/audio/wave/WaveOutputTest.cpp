#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Objects.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace engine::testing {
namespace {

// The system output path, with OpenAL Soft's wave-file writer standing in for a sound card
// (named by ALSOFT_CONF, as on a machine without one). The writer mixes in real time on its own
// thread, so what it hears is checked through the loopback device elsewhere; here the device
// opens through the configuration, takes the game's sources, and leaves a well-formed file.
TEST(WaveOutputTest, TheConfiguredWaveWriterServesAsTheSystemDevice) {
    TempDir dir;
    const auto conf = dir / "alsoft.conf";
    const auto wav = dir / "out.wav";
    {
        std::ofstream out(conf);
        out << "[general]\ndrivers = wave\n[wave]\nfile = " << wav.string() << "\n";
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);

    AudioOutput* output = nullptr;
    {
        HarnessOptions o;
        o.setup = [&](Runtime& rt) {
            output = &static_cast<AudioOutput&>(rt.AddModule(std::make_unique<AudioOutput>()));
        };
        SceneHarness h(std::move(o));
        if (!output->HasDevice()) {
            GTEST_SKIP() << "OpenAL Soft did not open its wave-file writer from " << conf
                         << "; the system output path cannot be checked on this machine";
        }
        EXPECT_GT(output->Frequency(), 0);
        auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(AudioClip::Create("hum", 8000, 1, std::vector<float>(8000, 0.3f)));
        source->Play();
        h.Frame();
        EXPECT_EQ(output->ActiveVoices(), 1u);
        source->Pause();
        h.Frame();
        EXPECT_EQ(output->ActiveVoices(), 1u) << "a paused voice keeps its OpenAL source";
    }
    WavData data;
    std::string error;
    ASSERT_TRUE(WavFile::Read(wav, data, error)) << error;
    EXPECT_EQ(data.channels, 2);
    EXPECT_GT(data.frequency, 0);
}

}  // namespace
}  // namespace engine::testing
