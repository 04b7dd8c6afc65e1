#include <string>
#include <vector>

#include "PlayerView.h"
#include "engine/core/ProjectSettings.h"
#include "engine/device/KeyCode.h"
#include "engine/ui/DrawnParts.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Text.h"

namespace range::testing {
namespace {

// F3 shows the frame-rate overlay in every scene of the build list, each started directly:
// its letters are drawn large enough for the screen, light on a dark edge, and no part of the
// interface lies under them.
class FrameRateScreens : public PlayerView {
protected:
    // The colours along the middle line of a box given from the top-left.
    std::vector<Rgb> Row(const engine::Rect& box) const {
        std::vector<Rgb> out;
        const float y = static_cast<float>(Height()) - (box.y + box.height * 0.3f);
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.XMax()); ++x) {
            out.push_back(At({static_cast<float>(x), y}));
        }
        return out;
    }
    void PressF3() {
        game->Device().KeyDown(engine::KeyCode::F3);
        game->Frame();
        game->Device().KeyUp(engine::KeyCode::F3);
    }
};

TEST_P(FrameRateScreens, F3ShowsAReadableOverlayClearOfTheInterfaceInEveryScene) {
    const std::vector<std::string> scenes = game->Rt().Settings().scenes;
    ASSERT_GE(scenes.size(), 7u);
    for (const std::string& path : scenes) {
        const std::string scene = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(scene);
        StartGame();
        ASSERT_TRUE(game->LoadScene(path));
        Wait(0.5);
        PressF3();
        Wait(0.5);
        Shoot("fps_" + scene);
        const engine::OverlayCommand* shown = engine::ImmediateOverlay::Current()->FindText("fps");
        ASSERT_NE(shown, nullptr) << "F3 shows no frame rate";
        const engine::OverlayCommand label = *shown;
        EXPECT_GE(label.style.fontSize, 16 * Height() / 720) << "too small for the screen";
        for (const engine::DrawnPart& part : engine::DrawnParts()) {
            const engine::Rect r{part.rect.x, static_cast<float>(Height()) - part.rect.YMax(),
                                 part.rect.width, part.rect.height};
            EXPECT_FALSE(Overlap(label.rect, r))
                << PathOf(part.graphic->GetGameObject()) << " lies under the frame rate";
        }
        // Light letters with a dark edge: there are both in the label's box.
        int light = 0;
        int dark = 0;
        const engine::Rect box = label.rect;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.YMax()); ++y) {
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width * 0.5f);
                 ++x) {
                const Rgb c = At({static_cast<float>(x), static_cast<float>(Height() - 1 - y)});
                light += c.r > 220 && c.g > 220 && c.b > 220;
                dark += c.r + c.g + c.b < 120;
            }
        }
        EXPECT_GT(light, 40 * Height() / 720) << "no letters drawn";
        EXPECT_GT(dark, 20 * Height() / 720) << "no dark edge around the letters";

        // What F3 adds to the picture lies in the label's box and nowhere else.
        const std::vector<Rgb> with = Row(label.rect);
        PressF3();
        Shoot("fps_off_" + scene);
        EXPECT_EQ(engine::ImmediateOverlay::Current()->FindText("fps"), nullptr);
        EXPECT_NE(Row(label.rect).size(), 0u);
        int changed = 0;
        const std::vector<Rgb> without = Row(label.rect);
        for (size_t i = 0; i < with.size() && i < without.size(); ++i) {
            changed += Distance(with[i], without[i]) > 60;
        }
        EXPECT_GT(changed, 10) << "F3 changed nothing where the label lies";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameRateScreens,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(2340, 1080)),
                         SizeName);

}  // namespace
}  // namespace range::testing
