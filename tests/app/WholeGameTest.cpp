/*
 * Loads every scene of the build settings in one game, running each for 120 frames.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/GameHarness.h"

namespace engine::testing {
namespace {

TEST(WholeGame, EveryShippedSceneRunsWithEveryModuleAndNoError) {
    GameHarness game;
    ASSERT_NE(game.Rt().GetModule<PhysicsWorld>(), nullptr);
    const int scenes = SceneManager::SceneCountInBuildSettings();
    ASSERT_GT(scenes, 0);
    for (int i = 0; i < scenes; ++i) {
        SCOPED_TRACE(game.Rt().Scenes().InfoOf(i).name);
        ASSERT_TRUE(game.LoadScene(i));
        game.RunFrames(120);
    }
    // GoogleTest evaluates the streamed text only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_EQ(game.Log().CountOf(LogLevel::Error), 0)
        << game.Log().Messages(LogLevel::Error).front();
}

}  // namespace
}  // namespace engine::testing
