#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "support/GameHarness.h"
#include "support/OffscreenWindow.h"

namespace range::testing {
namespace {

using namespace engine;
using engine::testing::GameHarness;
using engine::testing::HarnessOptions;
using engine::testing::MakeOffscreenWindow;

// Every shipped range in play, drawn by the GL renderer on a GL context without a display: the
// renderer's count of draw calls for a frame (shadow pass, sky, meshes, particles, interface)
// stays within the phone budget of 150, with the shadows on and off.
TEST(LevelDrawCalls, EveryRangeInPlayStaysWithinTheBudget) {
    std::string error;
    auto window = MakeOffscreenWindow(320, 180, error);
    if (!window) {
        GTEST_SKIP() << "no OpenGL context here: " << error;
    }
    constexpr size_t kBudget = 150;
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE(level);
        gl::GlRenderer* renderer = nullptr;
        HarnessOptions o = GameHarness::ShippedContent();
        o.setup = [&](Runtime& rt) {
            rt.App().screenWidth = 320;
            rt.App().screenHeight = 180;
            auto r = std::make_unique<gl::GlRenderer>(rt.GetWorld());
            renderer = r.get();
            rt.AddModule(std::move(r));
        };
        GameHarness game(o);
        ASSERT_TRUE(renderer && renderer->Ok());
        ASSERT_TRUE(game.LoadScene("Scenes/Home"));
        game.Frame();
        Utils_::Level = level;
        ASSERT_TRUE(game.LoadScene("Scenes/Level"));
        game.Frame();
        FindObjectOfType<Ui_Man>()->info_ok();
        for (const bool shadows : {true, false}) {
            QualitySettings::SetShadows(shadows);
            game.RunFrames(5);
            EXPECT_EQ(renderer->LastFrameHadShadows(), shadows);
            const size_t calls = renderer->LastDrawCalls();
            EXPECT_LE(calls, kBudget) << (shadows ? "with" : "without") << " shadows";
            // The count counts: a range, its sky and its interface take a few dozen calls.
            EXPECT_GT(calls, 15u);
        }
    }
}

// The menu scenes stand on a range of their own; the sun casts their shadows as it does in play,
// and the setting turns them off there too.
TEST(LevelDrawCalls, TheMenuScenesHaveTheSunsShadows) {
    std::string error;
    auto window = MakeOffscreenWindow(320, 180, error);
    if (!window) {
        GTEST_SKIP() << "no OpenGL context here: " << error;
    }
    gl::GlRenderer* renderer = nullptr;
    HarnessOptions o = GameHarness::ShippedContent();
    o.setup = [&](Runtime& rt) {
        rt.App().screenWidth = 320;
        rt.App().screenHeight = 180;
        auto r = std::make_unique<gl::GlRenderer>(rt.GetWorld());
        renderer = r.get();
        rt.AddModule(std::move(r));
    };
    GameHarness game(o);
    ASSERT_TRUE(renderer && renderer->Ok());
    for (const char* scene : {"Scenes/Home", "Scenes/LevelSelection"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(game.LoadScene(scene));
        size_t calls[2] = {0, 0};
        for (const bool shadows : {true, false}) {
            QualitySettings::SetShadows(shadows);
            game.RunFrames(3);
            EXPECT_EQ(renderer->LastFrameHadShadows(), shadows);
            calls[shadows ? 1 : 0] = renderer->LastDrawCalls();
            EXPECT_LE(calls[shadows ? 1 : 0], 150u);
        }
        EXPECT_GT(calls[1], calls[0]) << "the shadow pass draws the scene's casters";
    }
}

}  // namespace
}  // namespace range::testing

// The software renderer's run-time code holds memory to the end (see GlRendererTest.cpp).
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
