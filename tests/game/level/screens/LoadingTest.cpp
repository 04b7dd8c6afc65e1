#include <string>
#include <vector>

#include "PlayerView.h"
#include "engine/core/KeyValueStore.h"

namespace range::testing {
namespace {

// The loading overlay covers the screen it replaces: where a window's buttons lay and where
// the range showed, it looks the same.
class LoadingScreens : public PlayerView {
protected:
    // A point in the left part of the control at `path`, clear of the overlay's spinner, caption
    // and bar, which lie in the middle.
    static engine::Vector2 LeftPart(const std::string& path) {
        const engine::Rect r = RectOf(path);
        return {r.x + r.width * 0.08f, r.Center().y};
    }
    // Looks at the overlay over what `behind` names; each point must show the overlay's colour
    // as it shows at the top-left corner.
    void CheckCovered(const std::string& what,
                      const std::vector<std::pair<std::string, engine::Vector2>>& behind) {
        SCOPED_TRACE(what);
        Shoot("loading_" + what);
        ASSERT_TRUE(Shown("Canvas/Loading"));
        const Rgb corner = At({4.0f, static_cast<float>(Height()) - 4.0f});
        for (const auto& [name, p] : behind) {
            const Rgb c = At(p);
            EXPECT_LE(Distance(c, corner), 2)
                << name << " shows through the overlay: (" << c.r << ", " << c.g << ", " << c.b
                << ") against (" << corner.r << ", " << corner.g << ", " << corner.b << ")";
        }
    }
};

TEST_P(LoadingScreens, TheOverlayCoversTheWindowAndTheRangeBehindIt) {
    engine::Prefs::SetInt("levelReached", 3);
    ASSERT_TRUE(game->LoadScene("Scenes/Home"));
    game->Frame();
    ASSERT_TRUE(game->LoadScene("Scenes/LevelSelection"));
    game->RunFrames(2);
    const std::vector<std::pair<std::string, engine::Vector2>> buttons = {
        {"level button 1", LeftPart("Canvas/Levels/1")},
        {"level button 3", LeftPart("Canvas/Levels/3")},
        {"the sky", {static_cast<float>(Width()) * 0.9f, static_cast<float>(Height()) * 0.75f}},
    };
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Levels/2"));
    CheckCovered("level_select", buttons);

    Utils_::Level = 2;
    ASSERT_TRUE(game->LoadScene(1));
    game->RunFrames(2);
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Information_pop/Panel/OK"));
    ASSERT_TRUE(game->Pointer().Tap("Canvas/HUD/Pause"));
    ASSERT_TRUE(Shown("Canvas/Pause_pop"));
    const std::vector<std::pair<std::string, engine::Vector2>> pause = {
        {"the resume button", LeftPart("Canvas/Pause_pop/Panel/Resume")},
        {"the home button", LeftPart("Canvas/Pause_pop/Panel/Home")},
        {"the fire button", RectOf("Canvas/HUD/Fire").Center()},
        {"the range", {static_cast<float>(Width()) * 0.9f, static_cast<float>(Height()) * 0.5f}},
    };
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Pause_pop/Panel/Retry"));
    CheckCovered("retry", pause);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadingScreens,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(2340, 1080)),
                         SizeName);

}  // namespace
}  // namespace range::testing
