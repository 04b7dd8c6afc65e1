/*
 * Checks that a sound handler plays through the audio source on its own object, restarting that
 * source with the given clip, and that it stays quiet when the object has no source. Each case
 * builds a fresh object, brings its source into some state and then compares the source's clip,
 * playing flag and time after PlaySound.
 */
#include "game/util/AudioHandler.h"

#include <gtest/gtest.h>

#include "LevelTestSupport.h"

namespace range::testing {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Makes a mono clip of 1000 samples at 1000 per second, so it lasts one second. Every call creates
// a new clip object, even for the same name.
std::shared_ptr<AudioClip> Clip(const char* name) {
    return AudioClip::Create(name, 1000, 1, std::vector<float>(1000, 0.2f));
}

TEST(AudioHandlerTest, PlaySoundStartsTheClipFromItsBeginningWhateverTheSourceWasDoing) {
    engine::testing::SceneHarness h(LevelOptions());
    const auto step = Clip("step");
    // what the source does before PlaySound(step)
    const std::pair<const char*, std::function<void(AudioSource&)>> cases[] = {
        {"stopped",
         [](AudioSource&) {
         }},
        {"playing another clip",
         [](AudioSource& s) {
             s.SetClip(Clip("other"));
             s.Play();
         }},
        {"paused halfway through the same clip",
         [&](AudioSource& s) {
             // Uses the very clip object that PlaySound gets later, so a handler that merely
             // resumed a source already holding the right clip would be caught by the time check.
             s.SetClip(step);
             s.Play();
         }},
    };
    for (const auto& [state, prepare] : cases) {
        SCOPED_TRACE(state);
        engine::GameObject* go = engine::GameObject::Create("Weapon");
        auto* source = go->AddComponent<AudioSource>();
        auto* handler = go->AddComponent<Korvex::AudioHandler>();
        h.Frame();
        prepare(*source);
        h.RunFrames(30);  // half a second into a one-second clip
        source->Pause();
        handler->PlaySound(step);
        EXPECT_EQ(handler->audioSource.Get(), source);
        EXPECT_EQ(source->Clip(), step);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_NEAR(source->Time(), 0.0f, 1e-6f);
    }
}

TEST(AudioHandlerTest, WithoutAnAudioSourceNothingHappens) {
    engine::testing::SceneHarness h(LevelOptions());
    engine::GameObject* go = engine::GameObject::Create("Door");
    auto* handler = go->AddComponent<Korvex::AudioHandler>();
    h.Frame();
    handler->PlaySound(Clip("creak"));
    // The reference stays empty and PlaySound returns without an error in the log: an object
    // without a source is an accepted setup.
    EXPECT_FALSE(handler->audioSource);
    EXPECT_EQ(h.Log().CountOf(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace range::testing
