/*
 * Drives the shipped game through its menus, level screens and ranges at two window sizes, and
 * judges each picture by sampled pixels. SetUp opens an offscreen window, then builds a harness
 * whose setup hook installs a fixed clock and the GL renderer. The tests reach a screen by
 * scripted clicks or by switching its window on with Only, then call Shoot, which draws a frame,
 * saves it and returns one pixel for the colour checks. Utils_::Level is shared static state: it
 * is set before each load of the level scene and put back to 1 in TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/services/CalendarClock.h"
#include "engine/services/DateTime.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"
#include "support/OffscreenWindow.h"

namespace range::testing {
namespace {

using engine::GameObject;

// One pixel's channels, each 0 to 255 as read back from the renderer; the fourth byte of a pixel
// is dropped.
struct Rgb {
    int r, g, b;
};

// Draws every screen of the game's flow with the GL renderer on SDL's offscreen driver and
// keeps the pictures (in the build folder's screenshots/) for a look by eye. Each picture must
// show the window asked for: the centre of its main button has the button's colour.
class Screens : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    // The window comes first because the renderer needs its GL context. After the skip the test
    // body does not run but TearDown still does, with `game` null.
    void SetUp() override {
        const auto [w, h] = GetParam();
        std::string error;
        window = engine::testing::MakeOffscreenWindow(w, h, error);
        if (!window) {
            GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
        }
        Utils_::Level = 1;
        engine::testing::HarnessOptions o = engine::testing::GameHarness::ShippedContent();
        o.setup = [this, w, h](engine::Runtime& rt) {
            rt.App().screenWidth = w;
            rt.App().screenHeight = h;
            // The clock stands at 10:00 UTC on 1 May 2024, so anything drawn from the date does
            // not depend on the day of the run.
            rt.AddModule(std::make_unique<engine::SimulatedCalendar>(
                engine::DateTime::FromUtc(2024, 5, 1, 10).UtcTicks(), 0));
            auto r = std::make_unique<engine::gl::GlRenderer>(rt.GetWorld());
            // The raw pointer is taken before the move hands the renderer to the runtime, so
            // `renderer` is only valid while `game` lives.
            renderer = r.get();
            rt.AddModule(std::move(r));
        };
        // The level scene holds the player with its weapons.
        Korvex::RegisterWeaponTypes(engine::TypeRegistry::Get());
        game = std::make_unique<engine::testing::GameHarness>(o);
        ASSERT_TRUE(renderer->Ok()) << renderer->Problem();
        std::filesystem::create_directories(SR_LEVEL_SCREENSHOT_DIR);
    }
    void TearDown() override {
        // The harness goes before the window, since the renderer it owns works in that window's GL
        // context.
        game.reset();
        window.reset();
        Utils_::Level = 1;
    }

    // Renders a frame, saves it as `name` and returns the colour of `path` near its left edge,
    // clear of its caption.
    Rgb Shoot(const std::string& name, const std::string& path) {
        // A click or SetActive just before this call shows in the picture only because a new frame
        // is drawn here.
        game->Frame();
        const auto [w, h] = GetParam();
        const std::filesystem::path file =
            std::filesystem::path(SR_LEVEL_SCREENSHOT_DIR) /
            (name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        std::string error;
        EXPECT_TRUE(renderer->SavePng(file, error)) << error;
        std::vector<uint8_t> pixels;
        int pw = 0, ph = 0;
        EXPECT_TRUE(renderer->ReadPixels(pixels, pw, ph));
        engine::Vector2 centre;
        const engine::PointerResult found = engine::PointerScript::Locate(path, centre);
        EXPECT_TRUE(found) << found.problem;
        // Black passes neither Greenish nor Orangeish, so a control that can't be found also fails
        // the colour check of the caller.
        if (!found || pixels.empty()) {
            return {0, 0, 0};
        }
        const engine::Rect r = Find(path)->GetComponent<engine::RectTransform>()->ScreenRect();
        // Rows from the top.
        const int x = static_cast<int>(r.x + r.width * 0.1f);
        // Interface points count up from the bottom, picture rows down from the top: in a picture
        // 720 high, a centre at y = 100 is in row 720 - 1 - 100 = 619.
        const int y = ph - 1 - static_cast<int>(centre.y);
        // Four bytes to a pixel, row after row: x = 120 in row 619 of a picture 1280 wide starts
        // at byte (619 * 1280 + 120) * 4 = 3169760.
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(pw) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Drops the path up to its first slash and looks up the rest under the canvas, so
    // "Canvas/HUD/Fire" is searched as "HUD/Fire". The first part is not compared with anything.
    // Without a slash, npos + 1 wraps to 0 and the whole path is used.
    static GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        engine::Transform* t =
            engine::GameObject::Find("Canvas")->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetGameObject() : nullptr;
    }
    static GameObject* Window(const char* name) {
        for (engine::Transform* child :
             engine::GameObject::Find("Canvas")->GetTransform().Children()) {
            if (child->GetGameObject().Name() == name) {
                return &child->GetGameObject();
            }
        }
        return nullptr;
    }
    // Shows the named window and hides the other direct children of the canvas ending in "_pop";
    // children such as the HUD keep their state. A name that matches none, such as "", closes them
    // all.
    static void Only(const char* name) {
        for (engine::Transform* child :
             engine::GameObject::Find("Canvas")->GetTransform().Children()) {
            const std::string& n = child->GetGameObject().Name();
            if (n.ends_with("_pop")) {
                child->GetGameObject().SetActive(n == name);
            }
        }
    }
    // Green has to lead both other channels: (40, 150, 80) passes, while a grey such as (120, 120,
    // 120) fails.
    static bool Greenish(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 20; }
    // The band on green keeps neighbouring hues out: (230, 130, 40) passes, a yellow (230, 200,
    // 40) has too much green and a red (220, 60, 40) too little.
    static bool Orangeish(Rgb c) { return c.r > 180 && c.g > 90 && c.g < 180 && c.b < 90; }

    // Declared before `game` so that, even without TearDown, the window would be destroyed after
    // the harness.
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::testing::GameHarness> game;
    engine::gl::GlRenderer* renderer = nullptr;
};

TEST_P(Screens, EveryScreenOfTheFlow) {
    ASSERT_TRUE(game->LoadScene("Scenes/Home"));
    game->RunFrames(3);
    EXPECT_TRUE(Orangeish(Shoot("home", "Canvas/Play")));
    ASSERT_TRUE(game->Pointer().Click("Canvas/Settings"));
    EXPECT_TRUE(Greenish(Shoot("settings", "Canvas/setting_pop/Panel/OK")));

    // Written before the scene loads, so that the level selection starts with it already stored.
    engine::Prefs::SetInt("levelReached", 6);
    ASSERT_TRUE(game->LoadScene("Scenes/LevelSelection"));
    game->RunFrames(3);
    EXPECT_TRUE(Orangeish(Shoot("level_select", "Canvas/Levels/6")));

    Utils_::Level = 7;
    ASSERT_TRUE(game->LoadScene(1));
    game->RunFrames(3);
    EXPECT_TRUE(Greenish(Shoot("briefing", "Canvas/Information_pop/Panel/OK")));
    ASSERT_TRUE(game->Pointer().Click("Canvas/Information_pop/Panel/OK"));
    game->RunSeconds(1.0);
    const Rgb fire = Shoot("play", "Canvas/HUD/Fire");
    EXPECT_GT(fire.r, fire.g + 60) << "the red fire button";
    EXPECT_GT(fire.r, fire.b + 60) << "the red fire button";

    // From here on the windows are switched on directly over the running level, without playing to
    // the event that would open them.
    Only("Continues_pop");
    engine::Transform* panels = Window("Continues_pop")->GetTransform().GetChild(0);
    // Only switches the window itself, so the group inside it that holds the offer is switched on
    // separately.
    panels->GetChild(0)->GetGameObject().SetActive(true);
    EXPECT_TRUE(Greenish(Shoot("offer", "Canvas/Continues_pop/Panel/Watch")));
    Only("Levelfail_pop");
    EXPECT_TRUE(Orangeish(Shoot("fail", "Canvas/Levelfail_pop/Panel/Retry")));
    Only("Pause_pop");
    EXPECT_TRUE(Greenish(Shoot("pause", "Canvas/Pause_pop/Panel/Resume")));
    Only("LevelComplate_pop");
    EXPECT_TRUE(Greenish(Shoot("complete", "Canvas/LevelComplate_pop/Panel/Normal/Next")));
}

// The controls window over the home screen, at rest and while it waits for a key.
TEST_P(Screens, TheControlsScreen) {
    ASSERT_TRUE(game->LoadScene("Scenes/Home"));
    game->RunFrames(3);
    ASSERT_TRUE(game->Pointer().Click("Canvas/Settings"));
    ASSERT_TRUE(game->Pointer().Click("Canvas/setting_pop/Panel/Controls"));
    EXPECT_TRUE(Greenish(Shoot("controls", "Canvas/controls_pop/Panel/Back")));
    ASSERT_TRUE(game->Pointer().Click("Canvas/controls_pop/Panel/Rows/Shoot/Keyboard"));
    const Rgb cell = Shoot("controls_scan", "Canvas/controls_pop/Panel/Rows/Shoot/Keyboard");
    EXPECT_TRUE(Orangeish(cell)) << "the key waiting for its new binding is marked";
    // A refused key (the message says why) and the scan goes on; then a key another action had.
    game->Device().MouseMovedTo({5.0f, 5.0f});
    // The frame between down and up lets the game see the key held; the release is left for the
    // next frame, which Shoot draws.
    const auto press = [this](engine::KeyCode key) {
        game->Device().KeyDown(key);
        game->Frame();
        game->Device().KeyUp(key);
    };
    press(engine::KeyCode::Return);
    const Rgb refused = Shoot("controls_refused", "Canvas/controls_pop/Panel/Rows/Shoot/Keyboard");
    EXPECT_TRUE(Orangeish(refused)) << "still waiting";
    press(engine::KeyCode::R);
    const Rgb swapped = Shoot("controls_swapped", "Canvas/controls_pop/Panel/Rows/Shoot/Keyboard");
    EXPECT_GT(swapped.b, swapped.r + 60) << "blue again once the scan is over";
}

// Each range in play, from the firing line: no two look alike.
TEST_P(Screens, EveryRange) {
    if (GetParam().first != 1280) {
        GTEST_SKIP() << "one size is enough to tell the ranges apart";
    }
    std::vector<std::vector<uint8_t>> pictures;
    // Fifteen ranges, each compared with all the earlier ones, make 105 pairs.
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        Utils_::Level = n;
        ASSERT_TRUE(game->LoadScene(1));
        game->RunFrames(2);
        // Closes the briefing, which would otherwise cover part of every range with the same
        // window.
        Only("");
        // Called for its frame and its saved picture; the colour is not used. The ReadPixels below
        // reads that same frame.
        Shoot("range" + std::to_string(n), "Canvas/HUD/Fire");
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
        for (size_t k = 0; k < pictures.size(); ++k) {
            // Adds up the red, green and blue differences over the picture, leaving out the fourth
            // byte. Divided by the pixel count, the sum must exceed 6: two pictures that differ by
            // exactly 2 in each channel of each pixel give 6.0 and count as alike.
            double diff = 0.0;
            for (size_t i = 0; i < pixels.size(); i += 4) {
                diff += std::abs(static_cast<int>(pixels[i]) - static_cast<int>(pictures[k][i])) +
                        std::abs(static_cast<int>(pixels[i + 1]) -
                                 static_cast<int>(pictures[k][i + 1])) +
                        std::abs(static_cast<int>(pixels[i + 2]) -
                                 static_cast<int>(pictures[k][i + 2]));
            }
            EXPECT_GT(diff / static_cast<double>(pixels.size() / 4), 6.0)
                << "range " << n << " looks like range " << k + 1;
        }
        // Stored in order of play, so index k holds range k + 1, as the failure message names it.
        pictures.push_back(std::move(pixels));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screens,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(2340, 1080)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence an "x" between the sizes.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace range::testing
