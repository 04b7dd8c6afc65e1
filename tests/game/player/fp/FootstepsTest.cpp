/*
 * Checks which clips a footstep makes audible for a list of surfaces, and at what volume the
 * player's and the respawn chime's sources end up. The footstep tests share one path: a world
 * without a player, a bare walker with a source that the world listens to, a Play call, then a
 * frame in which the new voices are sampled. What was heard is compared with clips loaded by the
 * same paths. The last test places a whole arena instead and reads the volumes its components have
 * set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FpTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Transform.h"
#include "game/player/FootstepsSoundSystem.h"

namespace Korvex::testing {
namespace {

using engine::Vector3;

// A list entry from clip paths.
FootstepSurface Surface(std::string name, std::vector<std::string> clips) {
    // The name is kept exactly as given and the clip list starts empty, so an entry made from no
    // paths still has its name but nothing to play.
    FootstepSurface s{std::move(name), {}};
    for (const std::string& c : clips) {
        // Loads through the resource system, so a list can only be built once an FpWorld has set
        // up the content directory.
        s.FootStepsSound.push_back(FpWorld::Clip(c));
    }
    return s;
}

// The test turns each value into an x position: Plain is 0, Metal is 20, Nothing is 100.
enum class Ground { Plain, Metal, Nothing };

struct StepCase {
    const char* what;
    Ground ground;
    // A function, not a finished list: the table's values are created before a test body has made
    // its world, and the clips can't be loaded until then.
    std::vector<FootstepSurface> (*list)();
    // Paths for the same reason. Their order counts, because the test compares whole vectors.
    std::vector<const char*> heard;
};

class FootstepBySurface : public ::testing::TestWithParam<StepCase> {};

// Columns: case, what is under the walker (the yard's ground has no surface material, the floor
// is "Metal", nothing at all beyond the yard), the surface list, the clips heard for one step.
INSTANTIATE_TEST_SUITE_P(
    Table, FootstepBySurface,
    ::testing::Values(StepCase{"same_name_twice_both_sound",
                               Ground::Metal,
                               [] {
                                   // Two entries of one clip each give two sounds for a single
                                   // step, in list order, so the search must not stop at the first
                                   // match.
                                   return std::vector{Surface("Metal", {"Audio/StepA"}),
                                                      Surface("Metal", {"Audio/StepB"})};
                               },
                               {"Audio/StepA", "Audio/StepB"}},
                      StepCase{"no_material_is_not_defined",
                               Ground::Plain,
                               [] {
                                   // The second entry is there to show that bare ground leaves the
                                   // other surfaces silent.
                                   return std::vector{Surface("Not Defined", {"Audio/StepA"}),
                                                      Surface("Metal", {"Audio/Metal"})};
                               },
                               {"Audio/StepA"}},
                      StepCase{"material_never_matches_not_defined",
                               Ground::Metal,
                               [] { return std::vector{Surface("Not Defined", {"Audio/StepA"})}; },
                               {}},
                      StepCase{"names_match_by_case",
                               Ground::Metal,
                               [] { return std::vector{Surface("metal", {"Audio/StepA"})}; },
                               {}},
                      StepCase{"empty_clip_list",
                               Ground::Metal,
                               [] { return std::vector{Surface("Metal", {})}; },
                               {}},
                      StepCase{"over_empty_space",
                               Ground::Nothing,
                               [] { return std::vector{Surface("Not Defined", {"Audio/StepA"})}; },
                               {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(FootstepBySurface, EveryMatchingEntryPlaysOneClip) {
    const StepCase& c = GetParam();
    FpWorld w("");
    // The floor is placed in every case, so the cases differ only in where the walker stands and
    // in the list.
    w.Place("Templates/Floor", {20.0f, 0.3f, 0.0f});
    const float x = c.ground == Ground::Metal ? 20.0f : (c.ground == Ground::Plain ? 0.0f : 100.0f);
    engine::GameObject* walker = engine::GameObject::Create("Walker");
    walker->GetTransform().SetPosition({x, 0.9f, 0.0f});
    auto* source = walker->AddComponent<engine::AudioSource>();
    // Must come before the Frame below, since only sources already listened to are sampled in it.
    w.Listen(*source);
    // This overload takes the walker and finds the surface under it; the tests further down hand
    // in the surface name themselves.
    FootstepsSoundSystem::Play(c.list(), *walker, *source);
    w.Frame();
    std::vector<const engine::AudioClip*> expected;
    for (const char* path : c.heard) {
        // Clips are compared by address, which relies on a path loading to the same object each
        // time.
        expected.push_back(FpWorld::Clip(path).get());
    }
    std::vector<const engine::AudioClip*> heard;
    for (const auto& h : w.HeardSounds()) {
        heard.push_back(h.clip);
    }
    EXPECT_EQ(heard, expected);
}

TEST(FootstepsSoundSystemTest, AnEntryOfSeveralClipsPlaysOneChosenAtRandom) {
    FpWorld w("");
    engine::GameObject* walker = engine::GameObject::Create("Walker");
    auto* source = walker->AddComponent<engine::AudioSource>();
    w.Listen(*source);
    const std::vector list{Surface("Metal", {"Audio/StepA", "Audio/StepB"})};
    // A frame after each Play samples that step's voice on its own. With an even pick, the chance
    // that either clip gets 5 or fewer of the 40 steps is roughly one in 700,000, so the lower
    // bounds below hardly ever fail by luck.
    for (int i = 0; i < 40; ++i) {
        FootstepsSoundSystem::Play(list, "Metal", *source);
        w.Frame();
    }
    // One clip a step, and both of them over many steps.
    EXPECT_EQ(w.HeardSounds().size(), 40u);
    EXPECT_GT(w.CountHeard("Audio/StepA"), 5);
    EXPECT_GT(w.CountHeard("Audio/StepB"), 5);
}

TEST(FootstepsSoundSystemTest, AKnownNameWithoutTextIsNotDefined) {
    FpWorld w("");
    engine::GameObject* walker = engine::GameObject::Create("Walker");
    auto* source = walker->AddComponent<engine::AudioSource>();
    w.Listen(*source);
    const std::vector list{Surface("Not Defined", {"Audio/StepA"}),
                           Surface("Metal", {"Audio/Rung"})};
    // Each call gets its own frame, which fixes the order of the two entries checked by index
    // below.
    FootstepsSoundSystem::Play(list, "", *source);
    w.Frame();
    FootstepsSoundSystem::Play(list, "Metal", *source);
    w.Frame();
    // An assertion, not an expectation: the indexing after it needs both entries to exist.
    ASSERT_EQ(w.HeardSounds().size(), 2u);
    EXPECT_EQ(w.HeardSounds()[0].clip, FpWorld::Clip("Audio/StepA").get());
    EXPECT_EQ(w.HeardSounds()[1].clip, FpWorld::Clip("Audio/Rung").get());
}

// The player's own sounds (steps, jump, landing, ladder, water) and the respawn chime play at
// the effects volume: on a fresh install the default, afterwards what the settings saved.
TEST(PlayerSoundVolume, AFreshInstallPlaysAtTheDefaultEffectsVolume) {
    // A negative value means that nothing is stored. Each pass builds its own world: the first
    // expects 1.0, the second 0.3.
    for (const float stored : {-1.0f, 0.3f}) {
        FpWorld w("");
        if (stored >= 0.0f) {
            // Has to be written before the arena is placed, because Place already runs a frame in
            // which the components may read it.
            engine::Prefs::SetFloat("Slider_SE", stored);
        }
        engine::GameObject& arena = w.Place("Templates/Arena", {});
        w.RunFrames(2);
        const float expected = stored >= 0.0f ? stored : 1.0f;
        // Looked up below the arena, since the player here is part of that template and was not
        // placed by FpWorld.
        const auto* own = arena.GetTransform()
                              .Find("Player")
                              ->GetGameObject()
                              .GetComponent<engine::AudioSource>();
        const auto* chime = arena.GetTransform()
                                .Find("Spawner")
                                ->GetGameObject()
                                .GetComponent<engine::AudioSource>();
        ASSERT_NE(own, nullptr);
        ASSERT_NE(chime, nullptr);
        EXPECT_FLOAT_EQ(own->volume, expected) << "stored " << stored;
        EXPECT_FLOAT_EQ(chime->volume, expected) << "stored " << stored;
    }
}

}  // namespace
}  // namespace Korvex::testing
