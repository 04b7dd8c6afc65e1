#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayerView.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/services/CalendarClock.h"
#include "engine/services/DateTime.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "game/level/BestResults.h"
#include "game/level/Coll_target.h"
#include "game/level/ColourCues.h"
#include "game/level/GlobalValue.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"

namespace range::testing {
namespace {

using engine::GameObject;
using engine::Prefs;

// The screens where colour alone told things apart, drawn with the GL renderer with the colour
// cues off and on (pictures in the build folder's screenshots/, "<screen>_cues_<off|on>_WxH").
// Each pair must differ where the cue is: a cue that is never drawn fails.
class ColourCueScreens : public PlayerView {
protected:
    struct Picture {
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
    };
    // Renders a frame, saves it as "<name>_<size>.png" and keeps its pixels.
    Picture Capture(const std::string& name) {
        Shoot(name);
        Picture p;
        EXPECT_TRUE(renderer->ReadPixels(p.pixels, p.width, p.height));
        return p;
    }
    // Both modes of one screen; `region` gives the pixels (from the bottom-left) where the cue is.
    // `turnOn` switches the cues on (by default the stored choice, as the button stores it).
    void Pair(const std::string& name, const std::function<engine::Rect()>& region,
              const std::function<void()>& turnOn = {}) {
        ASSERT_FALSE(ColourCues::Enabled());
        game->Frame();
        const Picture off = Capture(name + "_cues_off");
        if (turnOn) {
            turnOn();
        } else {
            Prefs::SetInt(ColourCues::kKey, 1);
        }
        game->Frame();
        const Picture on = Capture(name + "_cues_on");
        EXPECT_GT(MeanDifference(off, on, region()), 8.0) << name << ": no cue drawn";
        Prefs::SetInt(ColourCues::kKey, 0);
    }
    // Mean difference of the colour channels inside `r`.
    static double MeanDifference(const Picture& a, const Picture& b, engine::Rect r) {
        if (a.pixels.empty() || a.pixels.size() != b.pixels.size()) {
            return 0.0;
        }
        double sum = 0.0;
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y));
             y < std::min(a.height, static_cast<int>(r.y + r.height)); ++y) {
            for (int x = std::max(0, static_cast<int>(r.x));
                 x < std::min(a.width, static_cast<int>(r.x + r.width)); ++x) {
                // Rows from the top.
                const size_t i =
                    (static_cast<size_t>(a.height - 1 - y) * static_cast<size_t>(a.width) +
                     static_cast<size_t>(x)) *
                    4;
                for (int c = 0; c < 3; ++c) {
                    sum += std::abs(static_cast<int>(a.pixels[i + c]) -
                                    static_cast<int>(b.pixels[i + c]));
                }
                ++n;
            }
        }
        return n > 0 ? sum / (3.0 * n) : 0.0;
    }
};

TEST_P(ColourCueScreens, SettingsLevelSelectBottlesAndHealthBar) {
    ASSERT_TRUE(game->LoadScene("Scenes/Home"));
    game->RunFrames(3);
    ASSERT_TRUE(game->Pointer().Click("Canvas/Settings"));
    Pair(
        "settings", [] { return RectOf("Canvas/setting_pop/Panel/Cues Row/Colour Cues/Label"); },
        [this] {
            ASSERT_TRUE(game->Pointer().Click("Canvas/setting_pop/Panel/Cues Row/Colour Cues"));
        });

    // Levels 1 to 5 rated, 6 open, the rest locked.
    Prefs::SetInt(GlobalValue::levelReached, 6);
    const int stars[] = {3, 2, 1, 3, 2};
    for (int n = 1; n <= 5; ++n) {
        Prefs::SetInt(BestResults::StarsKey(n), stars[n - 1]);
    }
    ASSERT_TRUE(game->LoadScene("Scenes/LevelSelection"));
    game->RunFrames(3);
    Pair("level_select", [] { return RectOf("Canvas/Levels/9"); });

    // Level 2's bottles from the firing line, through the sight.
    Utils_::Level = 2;
    ASSERT_TRUE(game->LoadScene(1));
    game->RunFrames(3);
    ASSERT_TRUE(game->Pointer().Click("Canvas/Information_pop/Panel/OK"));
    game->RunSeconds(0.5);
    Pair("bottles", [] {
        engine::Camera* camera = engine::Camera::Main();
        GameObject* bottle = GameObject::Find("Bottle 1");
        if (!camera || !bottle) {
            ADD_FAILURE() << "no camera or no bottle";
            return engine::Rect{};
        }
        const engine::Vector3 at = camera->WorldToScreenPoint(bottle->GetTransform().Position());
        return engine::Rect{at.x - 6.0f, at.y - 6.0f, 12.0f, 12.0f};
    });

    ASSERT_TRUE(game->LoadScene("Scenes/Sandbox"));
    game->RunFrames(3);
    Pair("health", [] { return RectOf("Player/HUD/Status/HealthBar"); });
}

// The complete window with its stars, the run beside the best, and "NEW BEST".
TEST_P(ColourCueScreens, CompleteWindowWithBestResults) {
    Prefs::SetFloat(BestResults::TimeKey(1), 20.0f);
    Prefs::SetInt(BestResults::BulletsKey(1), 5);
    Prefs::SetInt(BestResults::StarsKey(1), 1);
    Utils_::Level = 1;
    ASSERT_TRUE(game->LoadScene(1));
    game->RunFrames(3);
    ASSERT_TRUE(game->Pointer().Click("Canvas/Information_pop/Panel/OK"));
    game->RunSeconds(2.0);
    Ui_Man* man = engine::FindObjectOfType<Ui_Man>();
    ASSERT_NE(man, nullptr);
    for (Coll_target* t : engine::FindObjectsOfType<Coll_target>()) {
        man->Total_target -= 1;
        man->Total_buttlets -= 1;
        Ui_Man::bb_count += 1;
        Ui_Man::tt_count += 1;
        t->iscoll = true;
    }
    game->RunSeconds(0.6);
    // The full-screen advertisement of the completion, closed as a player closes it.
    auto* ads = game->Rt().GetModule<engine::SimulatedAdvertising>();
    if (ads && ads->Screen().card != engine::AdScreenState::Card::None) {
        // Long frames: each one is drawn.
        for (int i = 0; i < 100 && ads->SecondsUntilClosable() > 0.0; ++i) {
            game->Frame(0.25);
        }
        ASSERT_TRUE(ads->PressClose());
        game->RunFrames(2);
    }
    ASSERT_TRUE(Shown("Canvas/LevelComplate_pop/Panel/Result/New Best"));
    const Picture p = Capture("complete_result");
    // A filled star is gold at its centre; an empty one is a ring, hollow there.
    const auto centre = [&p](const std::string& path) {
        const engine::Rect r = RectOf(path);
        const int x = static_cast<int>(r.x + r.width / 2);
        const int y = p.height - 1 - static_cast<int>(r.y + r.height / 2);
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{p.pixels[i], p.pixels[i + 1], p.pixels[i + 2]};
    };
    const auto first = centre("Canvas/LevelComplate_pop/Panel/Header/Stars/Star 1");
    EXPECT_GT(first[0], 180);
    EXPECT_GT(first[1], 130);
    EXPECT_LT(first[2], 120);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ColourCueScreens,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(2340, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace range::testing
