/*
 * Opens the screens and windows of the game at two screen sizes and measures their texts and
 * controls. Options sets the size before the game starts, each test brings up a scene, SetText
 * puts long texts into labels, Only picks the window to look at, and CheckScreen measures the
 * result. A test therefore prepares a state first and calls CheckScreen once for each state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GameFlow.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"

namespace range::testing {
namespace {

using engine::GameObject;

struct ScreenSize {
    int width;
    int height;
};

// The interface at a desktop window size and at a phone's, with the longest texts the game
// writes into its labels: nothing is cut off, every control is big enough for a finger and
// every window lies on the screen.
class Readability : public GameFlow, public ::testing::WithParamInterface<ScreenSize> {
protected:
    engine::testing::HarnessOptions Options() override {
        engine::testing::HarnessOptions o = GameFlow::Options();
        const ScreenSize size = GetParam();
        // The setup from GameFlow is copied out before o.setup is replaced, and the new function
        // calls it first, so its work is kept and the screen size is added after it. Both captures
        // are by value because the function outlives this call.
        auto calendar = o.setup;
        o.setup = [calendar, size](engine::Runtime& rt) {
            calendar(rt);
            rt.App().screenWidth = size.width;
            rt.App().screenHeight = size.height;
        };
        return o;
    }

    static std::string PathOf(const GameObject& go) {
        std::string path = go.Name();
        // Walks up to the root and puts each parent's name in front, which gives paths such as
        // Canvas/HUD/Pause that can be used to find the object again.
        for (auto* t = go.GetTransform().Parent(); t; t = t->Parent()) {
            path = t->GetGameObject().Name() + "/" + path;
        }
        return path;
    }
    static void SetText(const char* path, const std::string& text) {
        GameObject* go = Object(path);
        // A wrong path fails with its name and leaves this helper, so the component is not asked
        // of a null object.
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<engine::Text>()->SetText(text);
    }

    // Checks what is shown under the canvas now; `what` names the screen in failures.
    void CheckScreen(const std::string& what) {
        SCOPED_TRACE(what);
        // One frame lets changed texts and newly opened windows be laid out before they are
        // measured.
        game->Frame();
        const float w = static_cast<float>(GetParam().width);
        const float h = static_cast<float>(GetParam().height);
        // Of the two sizes, 2340x1080 counts as a phone and 1280x720 as a desktop window. The
        // finger size of 48 pixels is asked of the phone alone; the screen edges are checked for
        // both.
        const bool phone = GetParam().height >= 1080;
        GameObject* canvas = Object("Canvas");
        ASSERT_NE(canvas, nullptr);
        for (engine::Text* text : canvas->GetComponentsInChildren<engine::Text>()) {
            if (!text->GetText().empty()) {
                EXPECT_FALSE(text->IsCutOff())
                    << PathOf(text->GetGameObject()) << ": \"" << text->GetText() << "\"";
            }
        }
        // Buttons and event triggers both take touches, so both are collected and held to the same
        // limits.
        std::vector<engine::RectTransform*> controls;
        for (engine::Button* b : canvas->GetComponentsInChildren<engine::Button>()) {
            controls.push_back(b->GetGameObject().GetComponent<engine::RectTransform>());
        }
        for (engine::EventTrigger* t : canvas->GetComponentsInChildren<engine::EventTrigger>()) {
            controls.push_back(t->GetGameObject().GetComponent<engine::RectTransform>());
        }
        for (engine::RectTransform* rect : controls) {
            const engine::Rect r = rect->ScreenRect();
            if (phone) {
                EXPECT_GE(r.width, 48.0f) << PathOf(rect->GetGameObject());
                EXPECT_GE(r.height, 48.0f) << PathOf(rect->GetGameObject());
            }
            // Half a pixel of tolerance lets a control that touches the screen edge pass in spite
            // of rounding in the layout.
            EXPECT_GE(r.x, -0.5f) << PathOf(rect->GetGameObject());
            EXPECT_GE(r.y, -0.5f) << PathOf(rect->GetGameObject());
            EXPECT_LE(r.XMax(), w + 0.5f) << PathOf(rect->GetGameObject());
            EXPECT_LE(r.YMax(), h + 0.5f) << PathOf(rect->GetGameObject());
        }
    }
    // Opens one window (a direct child of the canvas) with the others closed.
    void Only(const char* window) {
        for (engine::Transform* child : Object("Canvas")->GetTransform().Children()) {
            const std::string& name = child->GetGameObject().Name();
            if (name != "HUD" && name != "Levels" && name.find("Title") == std::string::npos) {
                // Windows are recognised by the ending "_pop", with Loading as the one exception;
                // other children keep their state.
                if (name.ends_with("_pop") || name == "Loading") {
                    child->GetGameObject().SetActive(name == window);
                }
            }
        }
    }
};

TEST_P(Readability, HomeScreen) {
    CheckScreen("home");
    Click("Canvas/Settings");
    CheckScreen("settings");
}

TEST_P(Readability, LevelSelect) {
    // Written before the scene loads. With 12 stored the check sees open and locked buttons
    // together, 1 to 12 open and 13 to 15 locked.
    engine::Prefs::SetInt("levelReached", 12);
    ASSERT_TRUE(game->LoadScene("Scenes/LevelSelection"));
    game->Frame();
    CheckScreen("level select");
    Only("Loading");
    SetText("Canvas/Loading/Percent", "100 %");
    CheckScreen("loading");
}

TEST_P(Readability, LevelScene) {
    EnterLevel(7);
    Ui_Man* man = Man();
    // The longest texts the game writes.
    size_t longest = 1;
    for (size_t i = 1; i < man->info_txt.size(); ++i) {
        if (man->info_txt[i].size() > man->info_txt[longest].size()) {
            longest = i;
        }
    }
    SetText("Canvas/Information_pop/Panel/Brief", man->info_txt[longest]);
    SetText("Canvas/Information_pop/Panel/Title", "LEVEL: 16");
    SetText("Canvas/HUD/Weapon/gun_name", "ASSAULT RIFLE");
    SetText("Canvas/Pause_pop/Panel/Level", "LEVEL: 15");
    SetText("Canvas/Levelfail_pop/Panel/Level", "LEVEL: 15");
    SetText("Canvas/LevelComplate_pop/Panel/Header/Level", "LEVEL:15");
    SetText("Canvas/LevelComplate_pop/Panel/Header/Targets", "24/24");
    SetText("Canvas/LevelComplate_pop/Panel/Header/Bullets", "30/30");
    SetText("Canvas/Loading/Percent", "100 %");
    // The briefing is still open from EnterLevel, so no call to Only is needed for it.
    CheckScreen("briefing");
    for (const char* window : {"Pause_pop", "Levelfail_pop", "NoInternet_pop", "Loading"}) {
        Only(window);
        CheckScreen(window);
    }
    Only("Continues_pop");
    // The offer window's first child holds three alternative panels. They are shown one at a time,
    // since together they would cover each other and the check would measure a state the loop does
    // not mean.
    engine::Transform* panels = Object("Canvas/Continues_pop")->GetTransform().GetChild(0);
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 3; ++i) {
            panels->GetChild(i)->GetGameObject().SetActive(i == p);
        }
        CheckScreen("offer panel " + std::to_string(p));
    }
    Only("LevelComplate_pop");
    CheckScreen("complete");
    // The window starts with the panel of an ordinary level; swapping Normal for Final gives the
    // layout that follows level 15.
    Object("Canvas/LevelComplate_pop/Panel/Normal")->SetActive(false);
    Object("Canvas/LevelComplate_pop/Panel/Final")->SetActive(true);
    CheckScreen("complete, last level");
    // With the briefing and the other windows closed the countdown can run, which the clock text
    // below relies on.
    Only("");
    // Two-digit counts make the HUD numbers as wide as the 30 bullets and 24 targets used in the
    // texts above. The game writes them into the labels itself during the half second that
    // follows.
    man->Total_buttlets = 30;
    man->Total_target = 24;
    game->RunSeconds(0.5);
    EXPECT_EQ(TextOf("Canvas/HUD/Clock/Clock_Text").size(), 5u) << "the countdown runs";
    SetText("Canvas/HUD/Clock/Elapsed", "00:59");
    CheckScreen("play");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Readability,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{2340, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             // Names each run by its size, for example 1280x720. GoogleTest
                             // accepts letters, digits and underscores in such names, so the sizes
                             // are joined by a plain x.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace range::testing
