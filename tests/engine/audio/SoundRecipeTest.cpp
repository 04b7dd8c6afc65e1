/*
 * Checks sound recipes from JSON to samples: parsing, the errors it reports, synthesis, and
 * loading through the content system. The fixture parses a document held in memory and renders it,
 * and the tests measure pitch, loudness and length instead of comparing against stored audio. The
 * content tests at the end go through real files and a scene harness, first with small recipes
 * written for the purpose and then with the sounds that ship with the game.
 */
#include "engine/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SoundSynthesizer.h"
#include "engine/core/LoadContext.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

using nlohmann::json;

class SoundRecipeTest : public ::testing::Test {
protected:
    // Parses `doc`; the problems are kept in `errors`.
    bool Parse(const json& doc, SoundRecipe& out) {
        // The list is shared by the whole fixture, so each parse must start empty or a case could
        // pass on an earlier case's error.
        errors.clear();
        LoadContext ctx(cache, "Audio/Test.json", "Audio/Test", errors);
        return SoundRecipe::Parse(doc, out, ctx);
    }
    std::vector<float> Render(const json& doc) {
        SoundRecipe r;
        // ASSERT macros need a function returning void, so a failed parse is recorded here and
        // rendering still goes on with whatever `r` holds.
        EXPECT_TRUE(Parse(doc, r)) << (errors.empty() ? "" : errors[0].ToString());
        return SoundSynthesizer::Render(r);
    }

    ProjectSettings settings;
    // Declared after `settings`, which it takes at construction. The root folder is a dummy, as
    // the recipes come from memory.
    ResourceCache cache{"/nonexistent", settings};
    std::vector<ContentError> errors;
};

json Recipe(json layers, json extra = json::object()) {
    json doc = {{"kind", "SoundRecipe"}, {"sampleRate", 8000}, {"layers", std::move(layers)}};
    // Fields in `extra` replace the defaults: {"sampleRate", 100} takes the place of 8000, while
    // "seed" or "peak" is added.
    doc.update(extra);
    return doc;
}

TEST_F(SoundRecipeTest, ToneHasItsPitchLengthAndPeak) {
    const auto s = Render(
        Recipe({{{"type", "tone"}, {"frequency", 440}, {"duration", 0.5}}}, {{"peak", 0.5}}));
    ASSERT_EQ(s.size(), 4000u);
    // Half a second at 8000 Hz is 4000 samples. One crossing more or less shifts the estimate by 2
    // Hz, so the tolerance of 6 Hz allows for about three.
    EXPECT_NEAR(ZeroCrossingHz(s, 8000, 0, 4000), 440.0, 6.0);
    EXPECT_NEAR(Peak(s), 0.5, 1e-6);
    EXPECT_LT(std::abs(s.back()), 0.01) << "the release fades the end so it does not click";
}

TEST_F(SoundRecipeTest, ChirpsGlideAndEnvelopesShapeLoudness) {
    const auto chirp = Render(Recipe(
        {{{"type", "tone"}, {"frequency", 1600}, {"endFrequency", 200}, {"duration", 1.0}}}));
    // The windows are the first and last tenth of a second, where one crossing counts for 10 Hz.
    // The loose bounds pin down the direction and ends of the glide, not the shape of its curve.
    EXPECT_GT(ZeroCrossingHz(chirp, 8000, 0, 800), 1100.0);
    EXPECT_LT(ZeroCrossingHz(chirp, 8000, 7200, 8000), 300.0);

    // attack 0.1 s, then a decay with a 0.1 s time constant
    const auto pluck = Render(Recipe({{{"type", "tone"},
                                       {"frequency", 500},
                                       {"duration", 1.0},
                                       {"envelope", {{"attack", 0.1}, {"decay", 0.1}}}}}));
    // At 8000 Hz the windows cover 0 to 0.05 s, inside the attack; 0.1 to 0.15 s, just after its
    // peak; and 0.5 to 0.55 s. The tail lies 0.4 s, or four time constants, after the top, so it
    // should have fallen to about e^-4 = 0.018 of it, well under the 0.1 allowed, yet not to
    // nothing.
    const double rising = Rms(pluck, 0, 400), top = Rms(pluck, 800, 1200),
                 tail = Rms(pluck, 4000, 4400);
    EXPECT_LT(rising, top * 0.7);
    EXPECT_LT(tail, top * 0.1);
    EXPECT_GT(tail, 0.0);
}

TEST_F(SoundRecipeTest, LowpassTakesTheHissOutOfNoise) {
    const json noise = {{"type", "noise"}, {"duration", 1.0}};
    json dark = noise;
    dark["filter"] = {{"type", "lowpass"}, {"frequency", 300}};
    const auto white = Render(Recipe({noise}));
    const auto muffled = Render(Recipe({dark}));
    // Independent random samples rise through zero in about a quarter of neighbouring pairs, some
    // 2000 per second at 8000 Hz. Filtering out the fast changes leaves far fewer.
    EXPECT_GT(ZeroCrossingHz(white, 8000, 0, 8000), 1500.0);
    EXPECT_LT(ZeroCrossingHz(muffled, 8000, 0, 8000), 600.0);
}

TEST_F(SoundRecipeTest, SameRecipeSameSamplesAndTheSeedChangesTheNoise) {
    const json layers = {{{"type", "noise"}, {"duration", 0.1}},
                         {{"type", "grains"}, {"duration", 0.1}, {"count", 5}}};
    const auto a = Render(Recipe(layers, {{"seed", 3}}));
    const auto b = Render(Recipe(layers, {{"seed", 3}}));
    const auto c = Render(Recipe(layers, {{"seed", 4}}));
    // The comparison is exact, sample by sample: rendering may depend on the recipe and its seed
    // but on no other source of chance.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(SoundRecipeTest, NoteSequencesPlayTheirPitchesOnTheirSteps) {
    // 120 beats per minute, half a beat per step: 0.25 s steps. A4 held for two steps, a rest,
    // then the A5 above.
    const auto s = Render(Recipe({{{"type", "notes"},
                                   {"tempo", 120},
                                   {"steps", "A4 - . A5"},
                                   {"envelope", {{"release", 0.01}}}}}));
    ASSERT_EQ(s.size(), 8000u);  // four steps of 0.25 s
    // Each step is 2000 samples: the held A4 fills 0 to 4000, the rest 4000 to 6000, the A5 6000
    // to 8000. The windows keep clear of the borders, and the 0.01 s release is only 80 samples,
    // so it cannot reach into the silence measured from 4100.
    EXPECT_NEAR(ZeroCrossingHz(s, 8000, 200, 3800), 440.0, 8.0);
    EXPECT_LT(Rms(s, 4100, 5900), 1e-6) << "the rest is silent";
    EXPECT_NEAR(ZeroCrossingHz(s, 8000, 6200, 7800), 880.0, 12.0);
}

TEST_F(SoundRecipeTest, LayersStartWhereTheySayAndTheLongestSetsTheLength) {
    const auto s = Render(
        Recipe({{{"type", "click"}},
                {{"type", "tone"}, {"start", 0.5}, {"frequency", 300}, {"duration", 0.25}}}));
    // The tone ends last, at 0.5 + 0.25 = 0.75 s, which is 6000 samples. Between the click and the
    // tone's start at sample 4000 there must be silence.
    ASSERT_EQ(s.size(), 6000u);
    EXPECT_GT(Rms(s, 0, 20), 0.0);
    EXPECT_LT(Rms(s, 400, 3900), 1e-6);
    EXPECT_GT(Rms(s, 4100, 5800), 0.1);
}

TEST_F(SoundRecipeTest, EveryProblemNamesItsPlace) {
    // recipe, JSON pointer of the problem, fragment of the message
    struct Case {
        json doc;
        const char* where;
        const char* fragment;
    };
    const json tone = {{"type", "tone"}, {"frequency", 440}, {"duration", 0.1}};
    // Changes one thing in a valid tone, so that the expected problem is the only one put in. A
    // field already there is replaced, a new one is added.
    auto with = [&](json change) {
        json t = tone;
        t.update(change);
        return Recipe({t});
    };
    // Layers are counted from 0 in the pointers, while the message about note steps counts from 1:
    // in "A4 H2" the bad note is step 2. A duration of 100 s and a start of 100 s are reported on
    // /layers, because it is their sum of 200 s that breaks the 120 s limit.
    const std::vector<Case> cases = {
        {{{"kind", "SoundRecipe"}}, "/layers", "one or more layers"},
        {Recipe({{{"frequency", 440}}}), "/layers/0/type", "'type' is required"},
        {with({{"type", "chord"}}), "/layers/0/type", "'chord' is not one of"},
        {with({{"frequency", -5}}), "/layers/0/frequency", "outside"},
        {with({{"frequency", 7000}}), "/layers/0/frequency", "outside"},
        {with({{"duration", "long"}}), "/layers/0/duration", "expected a number"},
        {with({{"colour", "red"}}), "/layers/0/colour", "unknown field 'colour'"},
        {with({{"envelope", {{"attack", -1}}}}), "/layers/0/envelope/attack", "outside"},
        {with({{"filter", {{"frequency", 100}}}}), "/layers/0/filter/type", "required"},
        {with({{"partials", {{{"volume", 1}}}}}), "/layers/0/partials/0/ratio", "required"},
        {Recipe({{{"type", "notes"}, {"steps", "A4 H2"}}}), "/layers/0/steps",
         "step 2: 'H2' is not a note"},
        {Recipe({{{"type", "notes"}, {"steps", "- A4"}}}), "/layers/0/steps", "holds nothing"},
        {Recipe({{{"type", "grains"}, {"duration", 1}, {"frequency", {900, 100}}}}),
         "/layers/0/frequency", "must rise"},
        {with({{"duration", 100}, {"start", 100}}), "/layers", "longer than 120 s"},
        {Recipe({tone}, {{"sampleRate", 100}}), "/sampleRate", "outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc.dump());
        SoundRecipe r;
        EXPECT_FALSE(Parse(c.doc, r));
        bool found = false;
        for (const ContentError& e : errors) {
            EXPECT_EQ(e.file, "Audio/Test.json");
            // Place and message must match in the same error. Other errors may come with it, but
            // each has to name the file.
            found =
                found || (e.where == c.where && e.problem.find(c.fragment) != std::string::npos);
        }
        EXPECT_TRUE(found) << (errors.empty() ? "no error" : errors[0].ToString());
    }
}

TEST(SoundRecipeContentTest, ARecipeFileLoadsAsAClipAndABadOneLoadsAsNothing) {
    RegisterAudioTypes(TypeRegistry::Get());
    ContentFolder content;
    content.Add("Audio/Beep.json", R"({"kind": "SoundRecipe", "sampleRate": 16000,
        "layers": [{"type": "tone", "frequency": 1000, "duration": 0.25}]})");
    content.Add("Audio/Bad.json", R"({"kind": "SoundRecipe",
        "layers": [{"type": "tone", "frequency": 1000}]})");
    SceneHarness h(Options(content.Path()));
    auto clip = Resources::Load<AudioClip>("Audio/Beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frequency(), 16000);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_FLOAT_EQ(clip->Length(), 0.25f);
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/Bad"));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "/layers/0/duration"));
}

// The game's own sounds: each one loads, is audible, does not clip, and ends quietly.
TEST(SoundRecipeContentTest, EveryShippedSoundIsPleasantToTheMeters) {
    RegisterAudioTypes(TypeRegistry::Get());
    SceneHarness h(Options(SR_SHIPPED_CONTENT_DIR));
    int sounds = 0;
    for (const std::string& path : h.Rt().GetResources().ListContent()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (path.rfind("Audio/", 0) != 0) {
            continue;
        }
        SCOPED_TRACE(path);
        auto clip = Resources::Load<AudioClip>(path);
        ASSERT_TRUE(clip);
        ++sounds;
        const auto& s = clip->Samples();
        const double peak = Peak(s);
        EXPECT_GT(peak, 0.2);
        EXPECT_LE(peak, 1.0);
        EXPECT_GT(clip->Length(), 0.02f);
        // The last 3 ms, for example 24 samples at 8000 Hz. The limit scales with the sound's own
        // peak: at a peak of 0.8 the tail may reach an RMS of 0.04.
        const size_t tail = static_cast<size_t>(clip->Frequency() * 0.003);
        EXPECT_LT(Rms(s, s.size() - tail, s.size()), 0.05 * peak)
            << "a sound that stops at full level clicks";
    }
    // Without this the test would pass on an empty content list, having checked nothing.
    EXPECT_GE(sounds, 1);
}

}  // namespace
}  // namespace engine::testing
