/*
 * Runs MenuManager inside a scene harness and checks the loading figure, its labels, the quit
 * request and the web links. The loading tests call LoadScene and then step frames by hand: the
 * figure climbs slowly while objects are read, fast once the load is done, and stops at 100, where
 * Return opens the new scene. The link tests swap the runtime's URL opener for a recorder, so they
 * compare addresses without opening a browser. The fixture serves tests that share the one menu
 * scene, while the table tests build a fresh harness for each row so that no load, setting or log
 * message carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTypes.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuTypes.h"
#include "support/SceneHarness.h"

namespace Korvex {
namespace {

using engine::testing::HarnessOptions;
using engine::testing::SceneHarness;

// The expected steps in these tests depend on the 0.1 s frame: 3 a second becomes 0.3 per frame,
// and the fast pace shows as 10 per frame. The set-up also adds the DeviceInput module, which
// PressReturn fetches from the runtime and uses without a null check.
HarnessOptions MenuOptions() {
    HarnessOptions o;
    o.contentDir = SR_MENU_TEST_CONTENT_DIR;
    o.frameSeconds = 0.1;
    o.setup = [](engine::Runtime& rt) {
        engine::RegisterUiTypes(engine::TypeRegistry::Get());
        RegisterMenuTypes(engine::TypeRegistry::Get());
        rt.AddModule(std::make_unique<engine::DeviceInput>());
    };
    return o;
}

// The menu scene of the tests, loading "Sandbox" (40 objects) on Return; frames of 0.1 s.
class MenuLoader : public ::testing::Test {
protected:
    MenuLoader() : h(MenuOptions()) {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_TRUE(h.LoadScene("Menu"));
        menu = engine::FindObjectOfType<MenuManager>();
        h.Frame();
    }

    std::string Scene() const { return engine::SceneManager::GetActiveScene().name; }
    // Holds the key for exactly one frame. The release is sent after that frame, so it is not
    // stepped until the test runs another one. A scene change caused by the key must show as soon
    // as this returns.
    void PressReturn() {
        h.Rt().GetModule<engine::DeviceInput>()->KeyDown(engine::KeyCode::Return);
        h.Frame();
        h.Rt().GetModule<engine::DeviceInput>()->KeyUp(engine::KeyCode::Return);
    }

    SceneHarness h;
    // Found in the loaded scene, not owned by the fixture.
    MenuManager* menu = nullptr;
};

// With 40 objects at one per frame, the slow phase adds about 40 × 0.3 = 12. The remaining 88
// takes eight steps of 10 and a shorter last one, so about 49 of the 70 frames move the figure and
// the rest show it standing at 100.
TEST_F(MenuLoader, TheFigureCreepsAtThreeASecondWhileLoadingThenRunsAtAHundred) {
    // One object read per frame: the load takes about 40 frames.
    h.Rt().Scenes().SetObjectsPerFrame(1);
    menu->LoadScene();
    EXPECT_TRUE(menu->loadingBar->ActiveSelf());

    int loading = 0;
    int loaded = 0;
    float previous = menu->GetLoadingProgress();  // the first step ran within LoadScene
    for (int frame = 0; frame < 70; ++frame) {
        h.Frame();
        const float f = menu->GetLoadingProgress();
        const float step = f - previous;
        previous = f;
        // The figure is a float sum, so a step is matched to its pace within a tolerance far
        // smaller than the gap between 0.3 and 10.
        if (std::abs(step - 0.3f) < 1e-3f) {
            EXPECT_EQ(loaded, 0) << "the slow pace came back after the fast one";
            ++loading;
        } else if (std::abs(step - 10.0f) < 1e-3f) {
            ++loaded;
        } else {
            // The last step stops exactly at 100, and the figure stays there.
            EXPECT_EQ(f, 100.0f);
        }
        // The completion text waits for 100.
        EXPECT_EQ(menu->loadingText->GetText() == "Press Enter to start", f == 100.0f) << f;
    }
    // The lower bounds leave some slack: the step made inside LoadScene is not counted here, and
    // the shortened last step matches neither pace.
    EXPECT_GE(loading, 35);
    EXPECT_GE(loaded, 8);
    EXPECT_EQ(menu->GetLoadingProgress(), 100.0f);
    EXPECT_EQ(Scene(), "Menu");
}

TEST_F(MenuLoader, OnceLoadedTheFigureReachesAHundredWithinASecondThenWaitsForTheKey) {
    menu->LoadScene();
    float previous = menu->GetLoadingProgress();
    int frames = 0;
    // A step of 5 lies between the slow 0.3 and the fast 10, so the loop ends on the first fast
    // step. The frame limit keeps a load that never finishes from hanging the test.
    while (menu->GetLoadingProgress() - previous < 5.0f && frames < 50) {
        previous = menu->GetLoadingProgress();
        h.Frame();
        ++frames;
    }
    ASSERT_LT(frames, 50) << "the load never finished";
    EXPECT_EQ(menu->loadingText->GetText(), "Loading");
    // The key before the figure reaches 100 does nothing, even close to it.
    h.RunFrames(5);
    ASSERT_GT(menu->GetLoadingProgress(), 50.0f);
    // Six fast steps have run by now, so the figure is a little above 60. The press and the extra
    // frame take it to just above 80, still short of 100, and five more frames finish it.
    PressReturn();
    h.Frame();
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_LT(menu->GetLoadingProgress(), 100.0f);
    h.RunFrames(5);
    EXPECT_EQ(menu->GetLoadingProgress(), 100.0f);
    EXPECT_EQ(menu->loadingText->GetText(), "Press Enter to start");
    // Five idle seconds at 100 show that the scene waits for the key and does not open by itself.
    h.RunSeconds(5.0);
    EXPECT_EQ(Scene(), "Menu");
    PressReturn();
    EXPECT_EQ(Scene(), "Sandbox");
}

// The label is one step behind the figure: LoadScene writes "0%" and then steps to 0.3, and the
// next frame writes "0.3%" before stepping again.
TEST_F(MenuLoader, TheFigureReadsAsAPercentageOfTheFigureBeforeTheStepAndEmptyAtAHundred) {
    menu->LoadScene();
    EXPECT_EQ(menu->progress->GetText(), "0%");
    h.Frame();
    EXPECT_EQ(menu->progress->GetText(), "0.3%");
    h.RunFrames(20);
    ASSERT_EQ(menu->GetLoadingProgress(), 100.0f);
    EXPECT_EQ(menu->progress->GetText(), "");
}

// The figure as a person reads it: the float's own seven significant digits at most, never an
// exponent, so the binary noise of a figure stepped by frame times stays out of the label.
TEST(MenuProgressLabel, ShowsTheFigureAsAPersonReadsIt) {
    // Columns: the figure when the label is written, the label.
    struct Case {
        float figure;
        const char* label;
    };
    const float oneFrameAtSixty = 3.0f * static_cast<float>(1.0 / 60.0);  // 0.050000004
    // The neighbours of 1 and 100 test the rounding. The float just above 1 is about 1.0000001 and
    // shows as 1 at seven digits, while the one just below is about 0.99999994 and keeps seven
    // nines. 0.00003 would turn into 3e-05 in a general float format.
    const Case cases[] = {
        {0.0f, "0%"},
        {oneFrameAtSixty, "0.05%"},
        {1.0f, "1%"},
        {std::nextafter(1.0f, 2.0f), "1%"},
        {std::nextafter(1.0f, 0.0f), "0.9999999%"},
        {0.3f, "0.3%"},
        {12.5f, "12.5%"},
        {100.0f / 3.0f, "33.33333%"},
        {0.00003f, "0.00003%"},
        {std::nextafter(100.0f, 0.0f), "99.99999%"},
        {100.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneHarness h(MenuOptions());
        ASSERT_TRUE(h.LoadScene("Menu"));
        auto* menu = engine::FindObjectOfType<MenuManager>();
        ASSERT_NE(menu, nullptr);
        // The figure has to be set before LoadScene, whose first step writes the label from it.
        menu->loadingSceneProgress = c.figure;
        menu->LoadScene();  // the routine's first step writes the label before it steps
        EXPECT_EQ(menu->progress->GetText(), c.label);
    }
}

// Two routines running side by side would add 0.6 per frame. The figure is read after the second
// call, so the difference covers one frame alone.
TEST_F(MenuLoader, ASecondPressWhileLoadingDoesNotStartASecondLoad) {
    h.Rt().Scenes().SetObjectsPerFrame(1);
    menu->LoadScene();
    h.Frame();
    menu->LoadScene();
    const float before = menu->GetLoadingProgress();
    h.Frame();
    EXPECT_NEAR(menu->GetLoadingProgress() - before, 0.3f, 1e-4f);
}

TEST_F(MenuLoader, ASceneOutsideTheBuildListShowsNothingAndLeavesTheFigure) {
    menu->SetLevelName("Nowhere");
    menu->LoadScene();
    // Three frames would move the figure to 0.9 or more if a load had started.
    h.RunFrames(3);
    EXPECT_FALSE(menu->loadingBar->ActiveSelf());
    EXPECT_EQ(menu->GetLoadingProgress(), 0.0f);
    EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Error, "'Nowhere'"));
}

TEST_F(MenuLoader, QuitGameAsksTheApplicationToQuit) {
    // Without this check, a flag that was already set would let the test pass.
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    menu->QuitGame();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

// Columns: the action, the social-link setting (null: absent), the address opened (null: none).
struct WebCase {
    const char* action;
    const char* social;
    const char* opened;
};

TEST(MenuLinks, ActionsOpenTheAddressesOfTheSettings) {
    const char* kDocs = "https://docs.example.com/range";
    const char* kForum = "https://forum.example.com/range";
    // "Twitter" falls back to the documentation address when the social setting is absent. Action
    // names are case-sensitive, so "forum" opens nothing, and neither does the unknown "Shop".
    // None of the rows may log an error.
    const WebCase cases[] = {
        {"Documentation", nullptr, kDocs},
        {"Twitter", nullptr, kDocs},
        {"Twitter", "https://social.example.com/range", "https://social.example.com/range"},
        {"Forum", nullptr, kForum},
        {"forum", nullptr, nullptr},
        {"Shop", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const WebCase& c : cases) {
        SCOPED_TRACE(c.action);
        HarnessOptions o = MenuOptions();
        o.loadSettings = false;
        o.settings.values[MenuManager::kDocumentationSetting] = kDocs;
        o.settings.values[MenuManager::kForumSetting] = kForum;
        if (c.social) {
            o.settings.values[MenuManager::kSocialSetting] = c.social;
        }
        SceneHarness h(std::move(o));
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        // The raw pointer is taken before the move, since the runtime owns the opener afterwards.
        // It stays usable while the harness lives.
        engine::RecordingUrlOpener* recorded = opener.get();
        h.Rt().App().urlOpener = std::move(opener);
        auto* menu = engine::GameObject::Create("Menu")->AddComponent<MenuManager>();
        menu->OpenWeb(c.action);
        EXPECT_EQ(recorded->opened,
                  c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
        EXPECT_EQ(h.Log().CountOf(engine::LogLevel::Error), 0);
    }
}

// Buttons bound in content with the text each operation takes: a link button names its page,
// a level button the scene it sets before it loads.
TEST_F(MenuLoader, ButtonsPassTheTextBoundInContent) {
    auto opener = std::make_unique<engine::RecordingUrlOpener>();
    engine::RecordingUrlOpener* recorded = opener.get();
    h.Rt().App().urlOpener = std::move(opener);
    engine::GameObject* links = h.Spawn("Templates/Links");
    ASSERT_NE(links, nullptr);
    // Presses the button component directly, so no pointer input or hit test is involved.
    auto press = [&](const char* button) {
        links->GetTransform().Find(button)->GetGameObject().GetComponent<engine::Button>()->Press();
    };
    press("Forum");
    press("Guide");
    EXPECT_EQ(recorded->opened, (std::vector<std::string>{"https://forum.example.com/range",
                                                          "https://docs.example.com/range"}));
    // The template has its own MenuManager, separate from the fixture's menu, and the level button
    // acts on this one.
    auto* linked = links->GetComponent<MenuManager>();
    press("Sandbox");
    EXPECT_EQ(linked->levelName, "Sandbox");
    // Twenty frames cover the load and the ten or so fast steps to 100.
    h.RunSeconds(2.0);
    ASSERT_EQ(linked->GetLoadingProgress(), 100.0f);
    PressReturn();
    EXPECT_EQ(Scene(), "Sandbox");
    EXPECT_EQ(h.Log().CountOf(engine::LogLevel::Error), 0);
}

// One spawn must report both problems, a wrong argument type in the first child and a missing
// argument in the second, so checking goes on after the first error. The template as a whole is
// refused.
TEST_F(MenuLoader, AButtonArgumentThatDoesNotFitIsALoadErrorNamingFileAndPlace) {
    EXPECT_EQ(h.Spawn("Templates/LinksWrong"), nullptr);
    // Columns: JSON pointer and problem of each message.
    const char* expected[] = {
        "LinksWrong.json: /root/children/0/components/0/onClick/0/argument: the argument of "
        "OpenWeb must be a string: expected a string, found an integer",
        "LinksWrong.json: /root/children/1/components/0/onClick/0: SetLevelName takes a string; "
        "give it as \"argument\"",
    };
    for (const char* message : expected) {
        EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Error, message)) << message;
    }
}

// Columns: the documentation address setting (null: absent), the problem logged.
struct BadAddressCase {
    const char* address;
    engine::LogLevel level;
    const char* problem;
};

TEST(MenuLinks, AMissingOrUnsafeAddressOpensNothingAndSaysWhy) {
    // An absent address is an error that names the setting to fill in. An address that is present
    // but refused is a warning that quotes it.
    const BadAddressCase cases[] = {
        {nullptr, engine::LogLevel::Error, "settings.json: /values/menu.documentationAddress"},
        {"", engine::LogLevel::Error, "settings.json: /values/menu.documentationAddress"},
        {"file:///etc/passwd", engine::LogLevel::Warning, "file:///etc/passwd"},
        {"https://x.example.com/a b; rm -rf ~", engine::LogLevel::Warning, "rm -rf"},
    };
    for (const BadAddressCase& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "absent");
        HarnessOptions o = MenuOptions();
        o.loadSettings = false;
        // A null row leaves the key out of the settings altogether.
        if (c.address) {
            o.settings.values[MenuManager::kDocumentationSetting] = c.address;
        }
        SceneHarness h(std::move(o));
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        engine::RecordingUrlOpener* recorded = opener.get();
        h.Rt().App().urlOpener = std::move(opener);
        auto* menu = engine::GameObject::Create("Menu")->AddComponent<MenuManager>();
        menu->OpenWeb("Documentation");
        EXPECT_TRUE(recorded->opened.empty());
        EXPECT_TRUE(h.Log().Contains(c.level, c.problem));
    }
}

}  // namespace
}  // namespace Korvex
