/*
 * Checks when the legacy Animation component moves a child's scale and when it leaves it alone.
 * Each test builds a clip player in code, runs the harness for some frames, then compares the
 * marker's scale.y with the clip's curve at that time. The numbers take 60 frames as one second,
 * so 15 frames reach 0.25 s and a scale of 1.5.
 */
#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "engine/animation/Animation.h"

namespace engine::testing {
namespace {

// The legacy clip player. "Animations/Swing" is a one-second loop whose "Marker" scale.y runs
// linearly 1 -> 2 -> 1.
class AnimationTest : public AnimationFixture {
protected:
    Animation* Player(WrapMode mode = WrapMode::Default) {
        GameObject* go = GameObject::Create("Clock_Text");
        marker = GameObject::Create("Marker");
        marker->GetTransform().SetParent(&go->GetTransform());
        auto* a = go->AddComponent<Animation>();
        a->clip = Resources::Load<AnimationClip>("Animations/Swing");
        a->wrapMode = mode;
        a->Play();
        return a;
    }
    // Valid only after Player(), which sets marker.
    float Scale() const { return marker->GetTransform().LocalScale().y; }
    GameObject* marker = nullptr;
};

TEST_F(AnimationTest, PlaysItsClipInALoop) {
    Animation* a = Player();
    h->RunFrames(15);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NEAR(Scale(), 1.5f, 1e-3f);
    h->RunFrames(60);
    EXPECT_NEAR(Scale(), 1.5f, 1e-3f) << "one whole loop later";
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(AnimationTest, SwitchedOffItHoldsThePoseAndSwitchedOnItCarriesOn) {
    Animation* a = Player();
    h->RunFrames(15);
    a->SetEnabled(false);
    EXPECT_FALSE(a->IsPlaying());
    h->RunFrames(20);
    EXPECT_NEAR(Scale(), 1.5f, 1e-3f);
    a->SetEnabled(true);
    // The repeated call must change nothing: 15 frames before the pause plus 15 after it give 0.5
    // s, the curve's peak of 2.
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsPlaying());
    h->RunFrames(15);
    EXPECT_NEAR(Scale(), 2.0f, 1e-3f) << "from a quarter to half way, not from the start";
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensAfterTheEnd) {
    // Columns: wrap mode, scale 1.25 s in, still playing.
    struct Case {
        WrapMode mode;
        float scale;
        bool playing;
    };
    const Case cases[] = {{WrapMode::Default, 1.5f, true},
                          {WrapMode::Loop, 1.5f, true},
                          {WrapMode::Once, 1.0f, false},
                          {WrapMode::PingPong, 1.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A fresh runtime for each row; the old marker goes with the old one, and Player() sets a
        // new one.
        SetUp();
        Animation* a = Player(c.mode);
        // 75 frames are 1.25 s: a loop is at 0.25 s and a ping-pong is on its way back at 0.75 s,
        // which both read 1.5 on this symmetric curve.
        h->RunFrames(75);
        EXPECT_NEAR(Scale(), c.scale, 1e-3f);
        EXPECT_EQ(a->IsPlaying(), c.playing);
    }
}

TEST_F(AnimationTest, StopRewindsAndPlayStartsAgain) {
    Animation* a = Player();
    h->RunFrames(15);
    a->Stop();
    EXPECT_FALSE(a->IsPlaying());
    h->RunFrames(10);
    EXPECT_NEAR(Scale(), 1.5f, 1e-3f) << "stopping leaves the pose";
    EXPECT_TRUE(a->Play());
    // No frame has run since Play(), so Play() itself must pose the clip's start.
    EXPECT_NEAR(Scale(), 1.0f, 1e-3f);
    a->clip = nullptr;
    EXPECT_FALSE(a->Play());
}

}  // namespace
}  // namespace engine::testing
