/*
 * Drives the sound manager through its tap, break, clock and music calls and looks at which audio
 * source took the clip, at what volume and from what time. Short sounds depend on whether the
 * interface source is busy: if it plays, they go to a temporary child source, otherwise to the
 * source meant for them. The clock and the music have sources of their own. The manager survives
 * scene changes, while the sound switches are static and outlive even the harness, so the fixture
 * resets them before and after each test.
 */
#include "game/level/SoundManage.h"

#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "game/level/StoredKeys.h"

namespace range::testing {
namespace {

using engine::AudioSource;

class SoundManageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStatics();
        h = std::make_unique<engine::testing::SceneHarness>(LevelOptions());
        ASSERT_TRUE(h->LoadScene("Home"));
        h->Frame();
        manager = engine::FindObjectOfType<SoundManage>();
        ASSERT_NE(manager, nullptr);
    }
    // Runs even after a failed assertion, so a test that switched sounds off cannot silence the
    // tests that follow in the same process.
    void TearDown() override { ResetStatics(); }

    // The temporary sources under the manager.
    std::vector<AudioSource*> Temporaries() const {
        std::vector<AudioSource*> out;
        for (engine::Transform* child : manager->GetTransform().Children()) {
            // Destroyed objects remain children until the frame removes them, so those already
            // marked are left out and a source counts as gone from the moment it expires.
            if (child->GetGameObject().Name() == "OneShotAudio" &&
                !child->GetGameObject().IsDestroyPending()) {
                out.push_back(child->GetGameObject().GetComponent<AudioSource>());
            }
        }
        return out;
    }
    // Needs a source that already has a clip; both pointers are followed unchecked.
    const std::string& ClipOf(const engine::Ref<AudioSource>& s) const { return s->Clip()->Name(); }

    std::unique_ptr<engine::testing::SceneHarness> h;
    SoundManage* manager = nullptr;
};

TEST_F(SoundManageTest, CreationMakesTheMissingSourcesAndStartTakesOver) {
    EXPECT_EQ(SoundManage::instance.Get(), manager);
    EXPECT_TRUE(manager->GetGameObject().SurvivesSceneChange());
    ASSERT_TRUE(manager->UISource && manager->S_Source && manager->musicASource);
    // Compares names to tell the manager's own object from a child such as the interface source.
    EXPECT_EQ(manager->S_Source->GetGameObject().Name(), manager->GetGameObject().Name())
        << "the effects source sits on the manager itself";
    EXPECT_EQ(manager->UISource->GetTransform().Parent(), &manager->GetTransform());
    EXPECT_FALSE(manager->UISource->loop);
    EXPECT_FALSE(manager->UISource->playOnAwake);
    EXPECT_TRUE(manager->musicASource->loop);
    EXPECT_EQ(ClipOf(manager->musicASource), "Music");
    EXPECT_FLOAT_EQ(manager->musicASource->volume, 1.0f) << "music is on";
    EXPECT_EQ(manager->clock_a->GetGameObject().Name(), "Clock") << "authored, kept";
}

TEST_F(SoundManageTest, TwoQuickTapsOverlapOnATemporarySourceThatLivesAsLongAsItsClip) {
    manager->onButtonTap();
    // Moves the first tap to 0.1 s, so the time check below can tell a sound that plays on from
    // one that was restarted.
    h->Frame();
    ASSERT_TRUE(manager->UISource->IsPlaying());
    manager->onButtonTap();
    auto temps = Temporaries();
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_TRUE(temps[0]->IsPlaying());
    EXPECT_EQ(temps[0]->Clip()->Name(), "Tap");
    EXPECT_FALSE(temps[0]->loop);
    EXPECT_NEAR(manager->UISource->Time(), 0.1f, 1e-4f) << "the first tap was not cut off";

    h->Frame();  // 0.1 s into the 0.2 s tap
    EXPECT_EQ(Temporaries().size(), 1u);
    h->Frame();
    EXPECT_TRUE(Temporaries().empty()) << "gone once the clip's length has passed";
    // One more frame, because the child count also includes objects that are merely marked for
    // removal.
    h->Frame();
    EXPECT_EQ(manager->GetTransform().ChildCount(), 3) << "UISource, Music and Clock remain";
}

TEST_F(SoundManageTest, ABreakSoundReplacesTheLastOneOnTheEffectsSource) {
    manager->On_bottle_break();
    h->Frame();
    // The interface source is idle here, so the break sound goes to the effects source although
    // that one is still playing. Being busy counts only for the interface source.
    manager->On_Steel_break();
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(ClipOf(manager->S_Source), "Steel");
    EXPECT_NEAR(manager->S_Source->Time(), 0.0f, 1e-6f) << "the bottle sound was cut off";
    EXPECT_TRUE(manager->S_Source->IsPlaying());

    // While an interface sound plays, every short sound goes to a temporary source.
    manager->onButtonTap();
    manager->On_wood_break();
    auto temps = Temporaries();
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(temps[0]->Clip()->Name(), "Wood");
    EXPECT_EQ(ClipOf(manager->S_Source), "Steel");
}

TEST_F(SoundManageTest, EachSoundTakesItsClipSourceAndStoredVolumeWhenItStarts) {
    // operation, clip, source that plays it, volume key
    struct Case {
        // A pointer to the member function, so one loop can run all the operations on the same
        // manager.
        void (SoundManage::*play)();
        const char* clip;
        bool onEffects;
        const char* key;
    };
    const Case cases[] = {
        {&SoundManage::onButtonTap, "Tap", false, StoredKeys::kUISource},
        {&SoundManage::onButton_lock, "Locked", false, StoredKeys::kUISource},
        {&SoundManage::onFail, "Fail", false, StoredKeys::kUISource},
        {&SoundManage::onCountinues, "Continue", false, StoredKeys::kUISource},
        {&SoundManage::onClear, "Clear", false, StoredKeys::kUISource},
        {&SoundManage::onNoIntrnt, "NoInternet", false, StoredKeys::kUISource},
        {&SoundManage::On_bottle_break, "Bottle", true, StoredKeys::kSliderSE},
        {&SoundManage::On_Steel_break, "Steel", true, StoredKeys::kSliderSE},
        {&SoundManage::On_wood_break, "Wood", true, StoredKeys::kSliderSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Full volume comes first and deletes the keys, which also clears the 0.25 left by the
        // previous case.
        for (float volume : {1.0f, 0.25f}) {
            // A fresh installation has no key: full volume.
            if (volume == 1.0f) {
                engine::Prefs::DeleteAll();
            } else {
                engine::Prefs::SetFloat(StoredKeys::kUISource, 0.25f);
                engine::Prefs::SetFloat(StoredKeys::kSliderSE, 0.25f);
            }
            // Without this stop, an interface sound from the previous round would still be playing
            // and the next sound would land on a temporary source, leaving the checked one
            // unchanged.
            manager->UISource->Stop();
            (manager->*c.play)();
            const engine::Ref<AudioSource>& s = c.onEffects ? manager->S_Source : manager->UISource;
            EXPECT_EQ(ClipOf(s), c.clip);
            EXPECT_TRUE(s->IsPlaying());
            EXPECT_FLOAT_EQ(s->volume, volume);
        }
    }
    // A changed setting applies to the next sound only; the other key is not involved.
    engine::Prefs::SetFloat(StoredKeys::kSliderSE, 0.5f);
    // The volume is read when a sound starts, so the source keeps 0.25 from the loop until the
    // break sound below picks up 0.5.
    EXPECT_FLOAT_EQ(manager->S_Source->volume, 0.25f);
    manager->UISource->Stop();
    manager->On_bottle_break();
    EXPECT_FLOAT_EQ(manager->S_Source->volume, 0.5f);
    // The two keys now differ, 0.25 for the interface and 0.5 for effects, so reading the wrong
    // one would show here.
    manager->onButtonTap();
    EXPECT_FLOAT_EQ(manager->UISource->volume, 0.25f);
}

TEST_F(SoundManageTest, TheClockUsesItsOwnSourceEvenWhileTheInterfaceIsBusy) {
    engine::Prefs::SetFloat(StoredKeys::kUISource, 0.4f);
    manager->onButtonTap();
    manager->onClock();
    // A busy interface source diverts the other short sounds, but the clock neither needs a
    // temporary source nor replaces the tap. It does share the interface's volume key.
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(ClipOf(manager->clock_a), "Clock");
    EXPECT_TRUE(manager->clock_a->IsPlaying());
    EXPECT_FLOAT_EQ(manager->clock_a->volume, 0.4f);
    EXPECT_EQ(ClipOf(manager->UISource), "Tap");
}

TEST_F(SoundManageTest, MusicPlaysOnlyInTheLevelAndResumesWhereItPaused) {
    // The same call either starts or pauses the music depending on the current scene, so it has to
    // be made again after every scene change.
    manager->play_m();  // the home screen asks at its start
    EXPECT_FALSE(manager->musicASource->IsPlaying());

    ASSERT_TRUE(h->LoadScene("Level"));
    h->Frame();
    manager->play_m();
    EXPECT_TRUE(manager->musicASource->IsPlaying());
    h->RunFrames(7);
    EXPECT_NEAR(manager->musicASource->Time(), 0.7f, 1e-4f);

    manager->play_m();  // a retry of the level keeps the music going
    EXPECT_NEAR(manager->musicASource->Time(), 0.7f, 1e-4f);

    engine::SceneManager::LoadScene("LevelSelection");
    // The music still plays during this frame and moves from 0.7 to 0.8 s. Only the call after it
    // pauses, which is why 0.8 is the position expected from here on.
    h->Frame();
    manager->play_m();
    EXPECT_FALSE(manager->musicASource->IsPlaying());
    // Ten frames would add a full second if the music were still running.
    h->RunFrames(10);
    EXPECT_NEAR(manager->musicASource->Time(), 0.8f, 1e-4f);

    engine::SceneManager::LoadScene(1);
    h->Frame();
    manager->play_m();
    EXPECT_TRUE(manager->musicASource->IsPlaying());
    EXPECT_NEAR(manager->musicASource->Time(), 0.8f, 1e-4f) << "continued, not restarted";
}

TEST_F(SoundManageTest, ASecondManagerRemovesItselfAndTheFirstStaysInCharge) {
    engine::SceneManager::LoadScene(1);  // the level scene brings its own manager
    h->Frame();                          // replaced at the end of this frame
    auto managers = engine::FindObjectsOfType<SoundManage>();
    // Both exist for now: the first manager was carried over from the home scene and the copy came
    // with the level.
    ASSERT_EQ(managers.size(), 2u);
    SoundManage* copy = managers[1];
    EXPECT_TRUE(copy->GetGameObject().IsDestroyPending());
    copy->onButtonTap();  // until it is gone, calls on it play normally
    EXPECT_TRUE(copy->UISource->IsPlaying());
    // Carries out the pending removal, after which the instance reference must still name the
    // first manager.
    h->Frame();
    EXPECT_EQ(engine::FindObjectsOfType<SoundManage>(), std::vector<SoundManage*>{manager});
    EXPECT_EQ(SoundManage::instance.Get(), manager);
}

TEST_F(SoundManageTest, WithSoundsOffOrClipsMissingNothingPlays) {
    SoundManage::isSound = false;
    manager->onButtonTap();
    manager->On_bottle_break();
    manager->onClock();
    EXPECT_FALSE(manager->UISource->IsPlaying());
    EXPECT_FALSE(manager->S_Source->IsPlaying());
    EXPECT_FALSE(manager->clock_a->IsPlaying());

    SoundManage::isSound = true;
    manager->failClip = nullptr;
    // Keeps the interface source busy, so the failing sound would take the temporary path. The
    // missing clip must be noticed before a temporary source is made.
    manager->onButtonTap();
    manager->onFail();  // a missing clip is skipped, with no temporary source left behind
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(ClipOf(manager->UISource), "Tap");
}

}  // namespace
}  // namespace range::testing
