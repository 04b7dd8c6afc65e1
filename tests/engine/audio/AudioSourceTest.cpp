/*
 * Drives an AudioSource through simulated frames and checks what it reports: whether it plays, how
 * far it has got, and which voices it hands out. The fixture builds a scene harness and puts one
 * source on a fresh object; a test then starts, pauses or stops clips and steps the harness.
 * Playback time moves with those frames, not with real time, so the expected times are exact
 * multiples of the frame length.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// The length follows from the sample count: 0.5 s at 1000 Hz gives 500 mono samples, all at the
// constant level 0.5.
std::shared_ptr<AudioClip> Clip(double seconds, int rate = 1000) {
    return AudioClip::Create("clip", rate, 1,
                             std::vector<float>(static_cast<size_t>(seconds * rate), 0.5f));
}

// Frames are 0.1 s, so clip lengths and times are easy to read.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioTypes(TypeRegistry::Get());
        h = std::make_unique<SceneHarness>(Options(SR_TEST_CONTENT_DIR, nullptr, 0.1));
        h->Frame();
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    std::vector<AudioVoice> Voices() const {
        std::vector<AudioVoice> v;
        source->CollectVoices(v);
        return v;
    }
    std::unique_ptr<SceneHarness> h;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOnTheRuntimeClock) {
    source->SetClip(Clip(0.5));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Four frames leave the 0.5 s clip at 0.4 s; the fifth ends it and its voice leaves the list.
    h->RunFrames(4);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.4f, 1e-4f);
    h->Frame();
    EXPECT_FALSE(source->IsPlaying()) << "0.5 s have passed";
    EXPECT_TRUE(Voices().empty());

    source->loop = true;
    source->Play();
    // Seven frames are 0.7 s, so the 0.5 s clip has gone round once and stands at 0.7 - 0.5 = 0.2
    // s.
    h->RunFrames(7);
    EXPECT_TRUE(source->IsPlaying()) << "a looping clip goes round";
    EXPECT_NEAR(source->Time(), 0.2f, 1e-4f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayOrUnPauseContinues) {
    source->SetClip(Clip(1.0));
    source->Play();
    h->RunFrames(3);
    source->Pause();
    // A paused voice stays in the list under the same id. Comparing ids later is what tells
    // resuming from restarting.
    const uint64_t voice = Voices().at(0).id;
    h->RunFrames(20);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    EXPECT_NEAR(source->Time(), 0.3f, 1e-4f);
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_TRUE(Voices()[0].paused);

    source->Play();  // a paused source continues rather than restarting
    EXPECT_EQ(Voices().at(0).id, voice);
    h->RunFrames(2);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-4f);

    source->Pause();
    source->UnPause();
    h->RunFrames(5);
    EXPECT_FALSE(source->IsPlaying()) << "0.3 + 0.2 + 0.5 s: the clip has ended";

    // Play on a playing source starts over, as a new voice.
    source->Play();
    const uint64_t first = Voices().at(0).id;
    h->Frame();
    source->Play();
    EXPECT_NE(Voices().at(0).id, first);
    EXPECT_NEAR(source->Time(), 0.0f, 1e-6f);
}

TEST_F(AudioSourceTest, StopAndANewClipEndWhatWasPlaying) {
    source->SetClip(Clip(1.0));
    source->Play();
    source->PlayOneShot(Clip(1.0));
    h->Frame();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Voices().empty()) << "stop silences the one-shots too";

    source->Play();
    h->RunFrames(2);
    source->Pause();
    // The pause at 0.2 s matters: if it survived SetClip, the next Play would continue from there
    // instead of from 0.
    source->SetClip(Clip(1.0));
    EXPECT_FALSE(source->IsPaused());
    source->Play();
    EXPECT_NEAR(source->Time(), 0.0f, 1e-6f) << "a new clip starts from its beginning";
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFollowTheVolume) {
    source->volume = 0.5f;
    source->PlayOneShot(Clip(0.3), 0.5f);
    h->Frame();
    source->PlayOneShot(Clip(0.3));
    auto voices = Voices();
    ASSERT_EQ(voices.size(), 2u);
    // Gain is the source's volume times the one-shot's own scale: 0.5 * 0.5 = 0.25 for the first,
    // 0.5 * 1 for the second, which leaves the scale out.
    EXPECT_FLOAT_EQ(voices[0].gain, 0.25f);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.5f);
    EXPECT_NEAR(voices[0].position, 0.1, 1e-6);
    EXPECT_TRUE(source->IsPlaying()) << "one-shots count as playing";
    // The first started one frame earlier, so it reaches 0.3 s here while the second is at 0.2 s
    // and needs one more frame.
    h->RunFrames(2);
    EXPECT_EQ(Voices().size(), 1u) << "the first has run out";
    h->Frame();
    EXPECT_FALSE(source->IsPlaying());
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    ContentFolder content;
    content.Add("Audio/Hum.json", R"({"kind": "SoundRecipe", "sampleRate": 8000,
        "layers": [{"type": "tone", "frequency": 200, "duration": 2}]})");
    content.Add("Templates/Radio.json", R"({"kind": "Template", "root": {"name": "Radio",
        "components": [{"component": "AudioSource", "clip": "Audio/Hum", "volume": 0.7,
                        "loop": true}]}})");
    // Assigning without the reset would build the new harness while the old one still existed. The
    // fixture's `source` belongs to the old one, so the test goes on with `s`.
    h.reset();
    h = std::make_unique<SceneHarness>(Options(content.Path()));
    GameObject* radio = h->Spawn("Templates/Radio");
    ASSERT_NE(radio, nullptr);
    auto* s = radio->GetComponent<AudioSource>();
    ASSERT_TRUE(s->Clip());
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
    EXPECT_TRUE(s->IsPlaying()) << "play on awake is on by default";
    // No frame runs between these calls, so stopping and starting must take effect within
    // SetActive itself.
    radio->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    radio->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
}

}  // namespace
}  // namespace engine::testing
