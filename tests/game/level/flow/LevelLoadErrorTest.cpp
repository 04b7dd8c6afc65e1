/*
 * Runs the game on damaged content and checks how a level without a usable template presents
 * itself: a logged error, an error window, a briefing with the same news and a level that neither
 * runs nor ends. The overridden options point the usual harness at the damaged copy, and the
 * window's Home button leads back for the next level.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameFlow.h"
#include "engine/core/SceneManager.h"
#include "support/TempDir.h"

namespace range::testing {
namespace {

namespace fs = std::filesystem;

// The shipped game with a content fault: level 7's template is gone and level 8's is broken.
class LevelLoadErrorTest : public GameFlow {
protected:
    engine::testing::HarnessOptions Options() override {
        // Both statics are set up once per process, however often the game restarts. The folder
        // comes first because the content is copied into it.
        static const engine::testing::TempDir copy;
        static const fs::path content = [] {
            const fs::path folder = copy / "content";
            fs::copy(SR_SHIPPED_CONTENT_DIR, folder, fs::copy_options::recursive);
            fs::remove(folder / "Prefabs/Level7.json");
            // Valid JSON, but the root is a number instead of an object, so this fails differently
            // from level 7's missing file.
            std::ofstream(folder / "Prefabs/Level8.json") << R"({"kind": "Template", "root": 1})";
            return folder;
        }();
        // Starts from the base options to keep the simulated calendar, then changes the content
        // folder alone.
        engine::testing::HarnessOptions o = GameFlow::Options();
        o.contentDir = content;
        return o;
    }
};

TEST_F(LevelLoadErrorTest, ALevelWhoseTemplateCannotBeLoadedSaysSoAndLeadsHome) {
    // Both levels run in one game; the second is entered from the home screen the first one led
    // to.
    for (const int level : {7, 8}) {
        SCOPED_TRACE(level);
        const std::string path = "Prefabs/Level" + std::to_string(level);
        EnterLevel(level);
        EXPECT_TRUE(game->Log().Contains(
            engine::LogLevel::Error,
            "level " + std::to_string(level) + " has no template \"" + path + "\""));
        EXPECT_FALSE(Man()->level);
        ASSERT_TRUE(Shown("LevelLoadError/Backdrop/Panel"));
        EXPECT_EQ(TextOf("LevelLoadError/Backdrop/Panel/Title"),
                  "LEVEL " + std::to_string(level) + " CANNOT BE PLAYED");
        EXPECT_NE(TextOf("LevelLoadError/Backdrop/Panel/Message").find("\"" + path + "\""),
                  std::string::npos);
        // Behind it the briefing says the same, and the level stands still.
        EXPECT_TRUE(Shown("Canvas/Information_pop"));
        EXPECT_NE(TextOf("Canvas/Information_pop/Panel/Brief").find("cannot be played"),
                  std::string::npos);
        // Exact comparison is right here: a clock that stands still leaves the very same value.
        const float timer = Clock()->timer;
        game->RunSeconds(3.0);
        EXPECT_EQ(Clock()->timer, timer);
        EXPECT_EQ(Man()->lf, 0);
        EXPECT_EQ(Man()->l_c, 0);

        Click("LevelLoadError/Backdrop/Panel/Home");
        game->Frame();
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
        EXPECT_FALSE(Object("LevelLoadError")) << "the window goes with the level scene";
    }
}

}  // namespace
}  // namespace range::testing
