#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Geometry.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/services/CalendarClock.h"
#include "engine/services/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"
#include "support/OffscreenWindow.h"
#include "support/ScenePath.h"

namespace range::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The shipped game drawn by the GL renderer on SDL's offscreen driver at a screen size, looked
// at the way a player does: the picture (what is drawn where; kept in the build folder's
// screenshots/ for a look by eye) and the interface's hit test (what a tap at a point reaches).
// Points are screen pixels from the bottom-left, as the event system takes them.
class PlayerView : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        const auto [w, h] = GetParam();
        std::string error;
        window = engine::testing::MakeOffscreenWindow(w, h, error);
        if (!window) {
            GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
        }
        StartGame();
        std::filesystem::create_directories(SR_LEVEL_SCREENSHOT_DIR);
    }
    // A fresh start of the game (one runtime at a time), with nothing loaded yet.
    void StartGame() {
        game.reset();
        Utils_::Level = 1;
        Ui_Man::isfire = false;
        const auto [w, h] = GetParam();
        engine::testing::HarnessOptions o = engine::testing::GameHarness::ShippedContent();
        o.setup = [this, w, h](engine::Runtime& rt) {
            rt.App().screenWidth = w;
            rt.App().screenHeight = h;
            rt.AddModule(std::make_unique<engine::SimulatedCalendar>(
                engine::DateTime::FromUtc(2024, 5, 1, 10).UtcTicks(), 0));
            auto r = std::make_unique<engine::gl::GlRenderer>(rt.GetWorld());
            renderer = r.get();
            rt.AddModule(std::move(r));
        };
        // The level scene holds the player with its weapons.
        Korvex::RegisterWeaponTypes(engine::TypeRegistry::Get());
        game = std::make_unique<engine::testing::GameHarness>(o);
        ASSERT_TRUE(renderer->Ok()) << renderer->Problem();
    }
    // Level `level` from the home screen, its briefing tapped away.
    void Play(int level) {
        ASSERT_TRUE(game->LoadScene("Scenes/Home"));
        game->Frame();
        Utils_::Level = level;
        ASSERT_TRUE(game->LoadScene(1));
        game->RunFrames(3);
        ASSERT_TRUE(game->Pointer().Tap("Canvas/Information_pop/Panel/OK"));
        game->RunFrames(3);
    }
    void TearDown() override {
        game.reset();
        window.reset();
        Utils_::Level = 1;
        Ui_Man::isfire = false;
    }

    // Lets `seconds` of game time pass in frames of a tenth of a second: each frame is drawn,
    // and waits on menus need no more.
    void Wait(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) {
            game->Frame(0.1);
        }
    }

    int Width() const { return GetParam().first; }
    int Height() const { return GetParam().second; }

    // Renders a frame and keeps it as `name`; At() then reads it.
    void Shoot(const std::string& name) {
        game->Frame();
        const std::filesystem::path file =
            std::filesystem::path(SR_LEVEL_SCREENSHOT_DIR) /
            (name + "_" + std::to_string(Width()) + "x" + std::to_string(Height()) + ".png");
        std::string error;
        EXPECT_TRUE(renderer->SavePng(file, error)) << error;
        m_pixels.clear();
        EXPECT_TRUE(renderer->ReadPixels(m_pixels, m_width, m_height));
    }
    // The colour of the last picture at a point.
    Rgb At(engine::Vector2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, m_width - 1);
        const int y = std::clamp(m_height - 1 - static_cast<int>(p.y), 0, m_height - 1);
        if (m_pixels.empty()) {
            return {};
        }
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }
    static int Distance(Rgb a, Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }

    // The object at `path` from a root of the world, shown or hidden; null when there is none.
    static engine::GameObject* Object(std::string_view path) {
        return engine::testing::ObjectAtPath(path);
    }
    static bool Shown(std::string_view path) { return engine::testing::ShownAtPath(path); }
    static std::string PathOf(const engine::GameObject& go) {
        std::string path = go.Name();
        for (const engine::Transform* t = go.GetTransform().Parent(); t; t = t->Parent()) {
            path = t->GetGameObject().Name() + "/" + path;
        }
        return path;
    }
    // Screen rectangle of the object at `path` (pixels from the bottom-left).
    static engine::Rect RectOf(std::string_view path) {
        engine::GameObject* go = Object(path);
        auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        return rect ? rect->ScreenRect() : engine::Rect{};
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
    }

    // Opens one window of the scene's canvas (a child whose name ends in "_pop") and closes the
    // others; "" closes them all.
    static void Only(std::string_view window) {
        for (engine::Transform* child : Object("Canvas")->GetTransform().Children()) {
            const std::string& n = child->GetGameObject().Name();
            if (n.ends_with("_pop")) {
                child->GetGameObject().SetActive(n == window);
            }
        }
    }

    // Every control a player could press now: the buttons, sliders and press areas of the
    // scene's canvas whose centre a tap reaches.
    static std::vector<engine::GameObject*> ControlsOnScreen() {
        std::vector<engine::GameObject*> out;
        engine::GameObject* canvas = Object("Canvas");
        if (!canvas) {
            return out;
        }
        std::vector<engine::GameObject*> all;
        for (auto* b : canvas->GetComponentsInChildren<engine::Button>()) {
            all.push_back(&b->GetGameObject());
        }
        for (auto* s : canvas->GetComponentsInChildren<engine::Slider>()) {
            all.push_back(&s->GetGameObject());
        }
        for (auto* t : canvas->GetComponentsInChildren<engine::EventTrigger>()) {
            all.push_back(&t->GetGameObject());
        }
        for (engine::GameObject* go : all) {
            const auto* rect = go->GetComponent<engine::RectTransform>();
            if (rect && Reaches(rect->ScreenCenter(), *go)) {
                out.push_back(go);
            }
        }
        return out;
    }
    // Whether a tap at `p` reaches `control` (or a part of it).
    static bool Reaches(engine::Vector2 p, const engine::GameObject& control) {
        const engine::Graphic* top = engine::UiSystem::Current()->Raycast(p);
        if (!top) {
            return false;
        }
        const engine::Transform& hit = top->GetTransform();
        return &hit.GetGameObject() == &control || hit.IsChildOf(control.GetTransform());
    }
    // For each control, what a tap at its centre and at each corner (3 pixels in) reaches
    // when it is not the control: empty when every tap gets through.
    static std::vector<std::string> Unreachable(const std::vector<engine::GameObject*>& controls) {
        std::vector<std::string> problems;
        for (engine::GameObject* go : controls) {
            const engine::Rect r = go->GetComponent<engine::RectTransform>()->ScreenRect();
            constexpr float kIn = 3.0f;
            const std::pair<const char*, engine::Vector2> points[] = {
                {"centre", r.Center()},
                {"bottom-left corner", {r.x + kIn, r.y + kIn}},
                {"bottom-right corner", {r.XMax() - kIn, r.y + kIn}},
                {"top-left corner", {r.x + kIn, r.YMax() - kIn}},
                {"top-right corner", {r.XMax() - kIn, r.YMax() - kIn}},
            };
            for (const auto& [where, p] : points) {
                if (Reaches(p, *go)) {
                    continue;
                }
                const engine::Graphic* top = engine::UiSystem::Current()->Raycast(p);
                problems.push_back(
                    PathOf(*go) + ": a tap at its " + where + " reaches " +
                    (top ? "'" + PathOf(top->GetGameObject()) + "'" : std::string("nothing")));
            }
        }
        return problems;
    }

    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::testing::GameHarness> game;
    engine::gl::GlRenderer* renderer = nullptr;

private:
    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

// The two sizes of the screens: a desktop window and a phone held sideways.
inline std::string SizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

}  // namespace range::testing
