/*
 * Runs a spawner in the test world and checks when copies appear, where they are placed, which
 * patrol route they get and how many may exist at once. The helper sets the spawner up without
 * running a frame, so a test can still change its shape, route or cap before the routine starts.
 * After that time is advanced and the enemies in the scene are found and counted. Since these
 * tests build no enemy by hand, each one found is a copy.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AITestSupport.h"
#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"
#include "game/ai/AISpawnManager.h"
#include "game/ai/PatrolSystem.h"

namespace Korvex::AI::testing {
namespace {

using engine::Vector3;

// A spawner at (4, 2, -3) copying "Templates/Dummy" (an AIHealth and an AIBehaviour).
class AISpawnManagerTest : public ::testing::Test {
protected:
    // Runs no frame itself: the values set here, and those a test adds afterwards, are in place
    // when the spawner's routine starts.
    AISpawnManager& Spawner(float startTime, float interval) {
        engine::GameObject* go = engine::GameObject::Create("Spawner");
        go->GetTransform().SetPosition(kCentre);
        auto* spawner = go->AddComponent<AISpawnManager>();
        spawner->AI(engine::Resources::Load<engine::Prefab>("Templates/Dummy"));
        spawner->StartTime(startTime);
        spawner->Interval(interval);
        return *spawner;
    }
    // Counts what is in the scene at this moment, so destroyed copies drop out of the number.
    static size_t Copies() { return engine::FindObjectsOfType<AIBehaviour>().size(); }

    static constexpr Vector3 kCentre{4, 2, -3};
    EnemyRange range;
};

TEST_F(AISpawnManagerTest, ANegativeStartTimeLeavesItOff) {
    AISpawnManager& spawner = Spawner(-1.0f, 0.5f);
    // Long enough for dozens of copies at an interval of 0.5 s, had the routine started.
    range.RunSeconds(20.0);
    EXPECT_EQ(Copies(), 0u);
    EXPECT_FALSE(spawner.IsSpawn());
}

TEST_F(AISpawnManagerTest, TheFirstCopyAfterTheIntervalThenOnePerIntervalAndAFrame) {
    Spawner(0.0f, 5.0f);
    // Frames of 0.25 s: the interval is 20 frames, a copy and its frame 21.
    std::vector<int> at;
    for (int frame = 1; frame <= 70; ++frame) {
        const size_t before = Copies();
        // 0.25 is exact in binary, so twenty frames add up to exactly 5 s and the frame numbers do
        // not shift through rounding. Copies come in frames 21, 42 and 63; the next would be 84,
        // past the end of the loop.
        range.Frame(0.25);
        if (Copies() != before) {
            at.push_back(frame);
        }
    }
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[1] - at[0], 21);
    EXPECT_EQ(at[2] - at[1], 21);
    EXPECT_EQ(at[0], 21) << "the routine starts in the first frame, then waits 20";
}

TEST_F(AISpawnManagerTest, CircleCopiesLieWithinTheRadiusAtTheSpawnersHeight) {
    AISpawnManager& spawner = Spawner(0.0f, 0.0f);
    spawner.Shape(SpawnShape::Circle);
    spawner.Radius(3.0f);
    spawner.Rotation({0, 90, 0});
    engine::GameObject* post = engine::GameObject::Create("Post");
    spawner.PatrolPoint({&post->GetTransform()});
    // With an interval of 0 copies follow each other closely, which gives the checks below many
    // random positions to look at.
    range.RunFrames(60);
    const auto copies = engine::FindObjectsOfType<AIBehaviour>();
    ASSERT_GE(copies.size(), 25u);
    float widest = 0.0f;
    for (AIBehaviour* copy : copies) {
        const Vector3 p = copy->GetTransform().Position();
        // Measures the distance on the ground only; the height is checked separately against the
        // spawner's own.
        const float r = std::hypot(p.x - kCentre.x, p.z - kCentre.z);
        widest = std::max(widest, r);
        EXPECT_LE(r, 3.0f + 1e-4f);
        EXPECT_FLOAT_EQ(p.y, kCentre.y);
        EXPECT_NEAR(copy->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
        ASSERT_EQ(copy->_PatrolSystem().Points().size(), 1u);
        EXPECT_EQ(copy->_PatrolSystem().Points()[0].Get(), &post->GetTransform());
    }
    // The limit on the radius would also hold if all copies stood in one spot, so this asks for
    // one in the outer half.
    EXPECT_GT(widest, 1.5f) << "spread over the circle, not all at the centre";
}

TEST_F(AISpawnManagerTest, RectangleCopiesLieInsideTheRectangle) {
    AISpawnManager& spawner = Spawner(0.0f, 0.0f);
    spawner.Shape(SpawnShape::Rectangle);
    // The sides are full lengths centred on the spawner, so 6 allows 3 m either way along z and 2
    // allows 1 m along x. Unequal sides make swapped axes show up.
    spawner.Lenght(6.0f);  // along z
    spawner.Weight(2.0f);  // along x
    range.RunFrames(40);
    const auto copies = engine::FindObjectsOfType<AIBehaviour>();
    ASSERT_GE(copies.size(), 15u);
    for (AIBehaviour* copy : copies) {
        const Vector3 p = copy->GetTransform().Position();
        EXPECT_LE(std::fabs(p.x - kCentre.x), 1.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.z - kCentre.z), 3.0f + 1e-4f);
        EXPECT_FLOAT_EQ(p.y, kCentre.y);
    }
}

TEST_F(AISpawnManagerTest, SwitchingOffDuringAWaitStillMakesThatCopyAndOnlyThat) {
    AISpawnManager& spawner = Spawner(0.0f, 1.0f);
    range.Frame(0.25);  // started, waiting
    // Falls 0.25 s into the wait of 1 s. The switch does not cut that wait short, so one copy
    // still follows and then the routine ends.
    spawner.IsSpawn(false);
    range.RunSeconds(5.0);
    EXPECT_EQ(Copies(), 1u);
    spawner.IsSpawn(true);  // the routine has ended for good
    range.RunSeconds(5.0);
    EXPECT_EQ(Copies(), 1u);
}

TEST_F(AISpawnManagerTest, SuccessiveCopiesStartAtSuccessivePointsOfTheSameRoute) {
    AISpawnManager& spawner = Spawner(0.0f, 0.5f);
    spawner.AI(engine::Resources::Load<engine::Prefab>("Templates/Patroller"));
    std::vector<engine::Ref<engine::Transform>> route;
    for (int i = 0; i < 3; ++i) {
        route.emplace_back(&engine::GameObject::Create("Post")->GetTransform());
    }
    spawner.PatrolPoint(route);
    // A copy takes the interval plus one frame, about 0.517 s: the sixth comes near 3.1 s and the
    // seventh would come near 3.6 s. Stopping between the two leaves the sixth time to start.
    range.RunSeconds(3.4);  // six copies, each started
    const auto copies = engine::FindObjectsOfType<AIBehaviour>();
    ASSERT_EQ(copies.size(), 6u);
    // Takes copies[k] to be the copy made k-th. Copy 4, for example, must head first for point 1
    // and go on to 2 and then 0.
    for (size_t k = 0; k < copies.size(); ++k) {
        const PatrolSystem& patrol = copies[k]->_PatrolSystem();
        ASSERT_EQ(patrol.Points().size(), 3u);
        EXPECT_EQ(patrol.Points()[static_cast<size_t>(patrol.Point())].Get(), route[k % 3].Get())
            << "copy " << k << " heads first for point " << k % 3;
        // The route itself, in its order, from wherever the copy joins it.
        for (size_t i = 0; i < 3; ++i) {
            // Reads the points from the copy's current index and wraps round, so it holds both for
            // a rotated list and for the same list with a later starting index.
            EXPECT_EQ(patrol.Points()[(static_cast<size_t>(patrol.Point()) + i) % 3].Get(),
                      route[(k + i) % 3].Get());
        }
    }
}

TEST_F(AISpawnManagerTest, ByDefaultThereIsNoLimitAndACapCountsTheCopiesThatAreLeft) {
    AISpawnManager& unlimited = Spawner(0.0f, 0.0f);
    EXPECT_LT(unlimited.MaxCopies(), 0) << "no limit unless the content sets one";
    range.RunFrames(40);
    EXPECT_GE(Copies(), 15u);
    for (AIBehaviour* copy : engine::FindObjectsOfType<AIBehaviour>()) {
        engine::Destroy(copy->GetGameObject());
    }
    // The spawner has to go along with its copies, or it would keep adding to the count the capped
    // one is tested by.
    engine::Destroy(unlimited.GetGameObject());
    range.Frame();
    ASSERT_EQ(Copies(), 0u);

    AISpawnManager& capped = Spawner(0.0f, 0.5f);
    capped.MaxCopies(2);
    // Without the cap this would give about 19 copies, so a count of 2 shows the limit at work.
    range.RunSeconds(10.0);
    EXPECT_EQ(Copies(), 2u);
    // One is removed (killed and cleared away): a place is free for the next copy.
    engine::Destroy(engine::FindObjectsOfType<AIBehaviour>().front()->GetGameObject());
    // The removal takes effect in this frame, and the replacement still has to wait for its
    // interval.
    range.Frame();
    EXPECT_EQ(Copies(), 1u);
    // Twice the interval, enough for the free place to be filled; the longer run after it shows
    // that the cap holds again.
    range.RunSeconds(1.0);
    EXPECT_EQ(Copies(), 2u);
    range.RunSeconds(10.0);
    EXPECT_EQ(Copies(), 2u);
}

}  // namespace
}  // namespace Korvex::AI::testing
