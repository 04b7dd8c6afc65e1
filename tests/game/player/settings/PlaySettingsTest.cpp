#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Vibration.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/Coll_target.h"
#include "game/level/HitBuzz.h"
#include "game/level/PlaySettings.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"
#include "support/ScenePath.h"
#include "support/TempDir.h"

namespace range::testing {
namespace {

using engine::GameObject;
using engine::Vector2;

// Every buzz the game asked the device for.
class RecordingVibration final : public engine::Vibration {
public:
    struct Buzz {
        float strength;
        int milliseconds;
    };
    void Buzz(float strength, int milliseconds) override {
        buzzes.push_back({strength, milliseconds});
    }
    std::vector<struct Buzz> buzzes;
};

constexpr const char* kWindow = "Canvas/PlaySettings_pop";
constexpr const char* kPanel = "Canvas/PlaySettings_pop/Panel/";

// The shipped game headless, played through the device input: the play settings window is
// worked by taps, the view turned by finger and mouse drags, targets shot with the fire button.
// The data folder outlives a restart, so what was stored is read back by a new game.
class PlaySettingsPlay : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        game.reset();
        Ui_Man::isfire = false;
        Utils_::Level = 1;
    }
    // A game on the kept data folder, on the home screen.
    void Start() {
        if (game) {
            game->Device().SetVibration(nullptr);
        }
        game.reset();
        Ui_Man::isfire = false;
        Ui_Man::bb_count = 0;
        Ui_Man::tt_count = 0;
        Utils_::Level = 1;
        Korvex::RegisterWeaponTypes(engine::TypeRegistry::Get());
        engine::testing::HarnessOptions o = engine::testing::GameHarness::ShippedContent();
        o.dataDir = data.Path();
        game = std::make_unique<engine::testing::GameHarness>(o);
        game->Device().SetVibration(&vibration);
        ASSERT_TRUE(game->LoadScene("Scenes/Home"));
        game->RunFrames(2);
    }
    // Level `n` from the home screen, its briefing closed.
    void Play(int n) {
        Utils_::Level = n;
        ASSERT_TRUE(game->LoadScene("Scenes/Level"));
        game->RunFrames(3);
        Tap("Canvas/Information_pop/Panel/OK");
        game->RunFrames(2);
    }
    void Tap(std::string_view path) {
        const engine::PointerResult r = game->Pointer().Tap(path);
        ASSERT_TRUE(r) << path << ": " << r.problem;
    }
    // In a level: the pause window, then its play settings; `taps` are the window's buttons
    // by path below its panel; OK closes it, and the level resumes.
    void ChangeInPlay(const std::vector<std::string>& taps) {
        Tap("Canvas/HUD/Pause");
        Tap("Canvas/Pause_pop/Panel/Play Settings");
        ASSERT_TRUE(Shown(kWindow));
        for (const std::string& t : taps) {
            Tap(kPanel + t);
        }
        Tap(std::string(kPanel) + "OK");
        EXPECT_FALSE(Shown(kWindow));
        EXPECT_TRUE(Shown("Canvas/Pause_pop")) << "the window goes back to the pause window";
        Tap("Canvas/Pause_pop/Panel/Resume");
        game->RunFrames(2);
    }

    // The aim key (the right mouse button) raises the sight, or lowers it; then the sight
    // has time to settle.
    void ToggleAim() {
        game->Device().KeyDown(engine::KeyCode::Mouse1);
        game->Frame();
        game->Device().KeyUp(engine::KeyCode::Mouse1);
        game->RunSeconds(1.0);
    }

    static GameObject* Object(std::string_view path) { return engine::testing::ObjectAtPath(path); }
    static bool Shown(std::string_view path) { return engine::testing::ShownAtPath(path); }
    static std::string TextOf(std::string_view path) {
        GameObject* go = Object(path);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + std::string(path) + ">";
    }
    static engine::Transform& Body() { return GameObject::Find("Player")->GetTransform(); }
    static engine::Camera& View() {
        return *GameObject::Find("Player/Main Camera")->GetComponent<engine::Camera>();
    }
    // Degrees the body faces about the vertical axis, and the camera's pitch (up positive).
    static float Yaw() {
        const engine::Vector3 f = Body().Forward();
        return engine::Mathf::kRad2Deg * std::atan2(f.x, f.z);
    }
    static float Pitch() {
        const engine::Vector3 f = View().GetTransform().Forward();
        return engine::Mathf::kRad2Deg * std::asin(std::clamp(f.y, -1.0f, 1.0f));
    }

    // The turn a drag of (+100, +50) pixels over the open view makes: (yaw, pitch) in degrees.
    Vector2 DragTurn(bool finger) {
        const Vector2 from{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.62f};
        const float yaw = Yaw(), pitch = Pitch();
        if (finger) {
            game->Pointer().FingerDown(0, from);
            for (int i = 1; i <= 5; ++i) {
                game->Pointer().FingerMove(0, from + Vector2{20.0f, 10.0f} * static_cast<float>(i));
            }
            game->Pointer().FingerUp(0);
        } else {
            game->Pointer().MouseMove(from);
            game->Pointer().MouseDown(from);
            for (int i = 1; i <= 5; ++i) {
                game->Pointer().MouseMove(from + Vector2{20.0f, 10.0f} * static_cast<float>(i));
            }
            game->Pointer().MouseUp(from + Vector2{100.0f, 50.0f});
        }
        game->RunFrames(2);
        float turned = Yaw() - yaw;
        turned = turned > 180.0f ? turned - 360.0f : turned < -180.0f ? turned + 360.0f : turned;
        return {turned, Pitch() - pitch};
    }

    // Turns the camera onto `target` and holds the fire button until it is counted.
    bool ShootDown(Coll_target& target) {
        engine::Ref<Coll_target> held(&target);
        auto aim = [&] {
            const auto* collider = held->GetComponent<engine::Collider>();
            View().GetTransform().LookAt(collider ? collider->GetBounds().center
                                                  : held->GetTransform().Position());
        };
        aim();
        Vector2 fire;
        EXPECT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", fire));
        game->Pointer().MouseDown(fire);
        for (int frames = 0; held && !held->iscoll && frames < 200; ++frames) {
            aim();
            game->Frame();
        }
        game->Pointer().MouseUp(fire);
        return !held || held->iscoll;
    }
    static Coll_target* Standing() {
        for (Coll_target* t : engine::FindObjectsOfType<Coll_target>()) {
            if (!t->iscoll) {
                return t;
            }
        }
        return nullptr;
    }

    engine::testing::TempDir data;
    RecordingVibration vibration;
    std::unique_ptr<engine::testing::GameHarness> game;
};

// The look speed of touch drags and of the mouse are separate; inverting turns the vertical
// look around and leaves the horizontal one. Changed from the pause window, they hold on resume.
TEST_F(PlaySettingsPlay, LookSpeedAndInvertApplyAtOnceToTheirOwnInput) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        bool finger;
        float yawFactor, pitchFactor;  // of the turn with the shipped settings
    };
    // what, buttons tapped in the window, finger (else mouse) drag, yaw and pitch factors
    const Case cases[] = {
        {"touch faster", {"Touch Look Row/Up"}, true, 1.25f, 1.25f},
        {"touch slower twice", {"Touch Look Row/Down", "Touch Look Row/Down"}, true, 0.5f, 0.5f},
        {"touch speed leaves the mouse", {"Touch Look Row/Up"}, false, 1.0f, 1.0f},
        {"mouse faster twice", {"Mouse Look Row/Up", "Mouse Look Row/Up"}, false, 1.5f, 1.5f},
        {"mouse speed leaves touch", {"Mouse Look Row/Down"}, true, 1.0f, 1.0f},
        {"inverted, touch", {"Switch Row/Invert Look"}, true, 1.0f, -1.0f},
        {"inverted, mouse", {"Switch Row/Invert Look"}, false, 1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::DeleteAll();
        Play(1);
        const Vector2 shipped = DragTurn(c.finger);
        ASSERT_GT(shipped.x, 5.0f);
        ASSERT_GT(shipped.y, 2.0f);
        ChangeInPlay(c.taps);
        const Vector2 now = DragTurn(c.finger);
        EXPECT_NEAR(now.x, shipped.x * c.yawFactor, 0.05f);
        EXPECT_NEAR(now.y, shipped.y * c.pitchFactor, 0.05f);
    }
}

// The field of view steps by 5 degrees within 50 to 100 and changes the view at once; aiming
// narrows a wider view by the weapon's own magnification, and lowering gives the chosen view
// back.
TEST_F(PlaySettingsPlay, FieldOfViewAppliesLiveAndAimingKeepsItsMagnification) {
    Play(1);
    EXPECT_FLOAT_EQ(View().fieldOfView, 60.0f);
    const auto tan = [](float degrees) {
        return std::tan(degrees * engine::Mathf::kDeg2Rad / 2);
    };

    ToggleAim();
    const float shippedAim = View().fieldOfView;
    ToggleAim();
    ASSERT_LT(shippedAim, 59.0f) << "the pistol's sight narrows the view";
    ASSERT_FLOAT_EQ(View().fieldOfView, 60.0f);

    struct Case {
        int ups, downs;
        float view;
        const char* shown;
    };
    // "+" taps, then "-" taps, the view, its caption
    const Case cases[] = {
        {6, 0, 90.0f, "90°"}, {12, 0, 100.0f, "100°"}, {0, 3, 50.0f, "50°"}, {3, 1, 70.0f, "70°"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::vector<std::string> taps(c.ups, "Field Of View Row/Up");
        taps.insert(taps.end(), c.downs, "Field Of View Row/Down");
        engine::Prefs::DeleteKey(PlaySettings::kFieldOfViewKey);
        ChangeInPlay(taps);
        EXPECT_EQ(TextOf(std::string(kPanel) + "Field Of View Row/Value"), c.shown);
        EXPECT_FLOAT_EQ(View().fieldOfView, c.view);
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(PlaySettings::kFieldOfViewKey), c.view);

        ToggleAim();
        EXPECT_NEAR(tan(View().fieldOfView) / tan(c.view), tan(shippedAim) / tan(60.0f), 1e-3f)
            << "aimed at " << View().fieldOfView;
        ToggleAim();
        EXPECT_FLOAT_EQ(View().fieldOfView, c.view);
    }
}

// A counted hit asks the device for one short buzz; a miss does not, and with the setting off
// nothing buzzes.
TEST_F(PlaySettingsPlay, ACountedHitBuzzesUnlessTurnedOff) {
    Play(1);
    View().GetTransform().LookAt(View().GetTransform().Position() + engine::Vector3(0, 1, 0.2f));
    Vector2 fire;
    ASSERT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", fire));
    game->Pointer().MouseDown(fire);
    game->RunFrames(3);
    game->Pointer().MouseUp(fire);
    game->RunFrames(30);
    ASSERT_GE(Ui_Man::bb_count, 1) << "a shot at the sky";
    ASSERT_EQ(Ui_Man::tt_count, 0);
    EXPECT_TRUE(vibration.buzzes.empty()) << "a miss buzzes";

    Coll_target* first = Standing();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ShootDown(*first));
    ASSERT_EQ(Ui_Man::tt_count, 1);
    ASSERT_EQ(vibration.buzzes.size(), 1u);
    EXPECT_FLOAT_EQ(vibration.buzzes[0].strength, HitBuzz::kStrength);
    EXPECT_EQ(vibration.buzzes[0].milliseconds, HitBuzz::kMilliseconds);

    ChangeInPlay({"Switch Row/Hit Buzz"});
    EXPECT_EQ(TextOf(std::string(kPanel) + "Switch Row/Hit Buzz/Label"), "BUZZ ON HIT: OFF");
    Coll_target* second = Standing();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(ShootDown(*second));
    EXPECT_EQ(Ui_Man::tt_count, 2);
    EXPECT_EQ(vibration.buzzes.size(), 1u) << "buzzed with the setting off";
}

// What the window stored is what a new game finds: its captions, the player's view and the
// layout of the on-screen controls. Reset brings back the shipped choices.
TEST_F(PlaySettingsPlay, ChoicesAreStoredAndReadBackByTheNextLaunch) {
    Tap("Canvas/Settings");
    Tap("Canvas/setting_pop/Panel/Play Settings");
    ASSERT_TRUE(Shown(kWindow));
    for (const char* t : {"Touch Look Row/Up", "Mouse Look Row/Down", "Field Of View Row/Up",
                          "Switch Row/Invert Look", "Switch Row/Hit Buzz", "Layout"}) {
        Tap(std::string(kPanel) + t);
    }
    Tap(std::string(kPanel) + "OK");
    EXPECT_FALSE(Shown(kWindow));
    EXPECT_TRUE(Shown("Canvas/setting_pop")) << "back in the settings window";

    Start();
    Tap("Canvas/Settings");
    Tap("Canvas/setting_pop/Panel/Play Settings");
    struct Caption {
        const char* path;
        const char* text;
    };
    // caption below the panel, its text
    const Caption shown[] = {{"Touch Look Row/Value", "125%"},
                             {"Mouse Look Row/Value", "75%"},
                             {"Field Of View Row/Value", "65°"},
                             {"Switch Row/Invert Look/Label", "INVERT LOOK: ON"},
                             {"Switch Row/Hit Buzz/Label", "BUZZ ON HIT: OFF"},
                             {"Layout/Label", "LAYOUT: LEFT-HANDED"}};
    for (const auto& s : shown) {
        EXPECT_EQ(TextOf(std::string(kPanel) + s.path), s.text);
    }
    // The back key closes the play settings window first, then the settings window.
    game->Device().KeyDown(engine::KeyCode::Escape);
    game->Frame();
    game->Device().KeyUp(engine::KeyCode::Escape);
    game->Frame();
    EXPECT_FALSE(Shown(kWindow));
    EXPECT_TRUE(Shown("Canvas/setting_pop"));

    Play(1);
    EXPECT_FLOAT_EQ(View().fieldOfView, 65.0f);
    const float half = engine::Screen::Width() * 0.5f;
    auto centre = [](const char* path) {
        return Object(path)->GetComponent<engine::RectTransform>()->ScreenCenter().x;
    };
    EXPECT_LT(centre("Canvas/HUD/Fire"), half);
    EXPECT_LT(centre("Canvas/HUD/Aim"), half);
    EXPECT_GT(centre("Canvas/HUD/Switch"), half);

    ChangeInPlay({"Reset"});
    EXPECT_FLOAT_EQ(View().fieldOfView, 60.0f);
    EXPECT_GT(centre("Canvas/HUD/Fire"), half);
    EXPECT_LT(centre("Canvas/HUD/Switch"), half);
    for (const char* key :
         {PlaySettings::kTouchLookKey, PlaySettings::kMouseLookKey, PlaySettings::kFieldOfViewKey,
          PlaySettings::kInvertLookKey, PlaySettings::kHitBuzzKey, PlaySettings::kLeftHandedKey}) {
        EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;
    }
}

// In a level the back key, a controller's B or its start button closes the window and leaves
// the pause window open: the level does not resume behind the player's back.
TEST_F(PlaySettingsPlay, TheBackKeysCloseTheWindowBackToThePause) {
    Play(1);
    for (const engine::KeyCode key : {engine::KeyCode::Escape, engine::KeyCode::JoystickButton1,
                                      engine::KeyCode::JoystickButton7}) {
        SCOPED_TRACE(static_cast<int>(key));
        if (!Shown("Canvas/Pause_pop")) {
            Tap("Canvas/HUD/Pause");
        }
        Tap("Canvas/Pause_pop/Panel/Play Settings");
        ASSERT_TRUE(Shown(kWindow));
        game->Device().KeyDown(key);
        game->Frame();
        game->Device().KeyUp(key);
        game->RunFrames(2);
        EXPECT_FALSE(Shown(kWindow));
        EXPECT_TRUE(Shown("Canvas/Pause_pop"));
        EXPECT_TRUE(engine::FindObjectOfType<Ui_Man>()->IsLevelBlocked());
    }
}

// A stored value of the wrong kind or out of range is reported once, naming the store's file
// and the key, and play goes on with the shipped value.
TEST_F(PlaySettingsPlay, ABadStoredValueIsReportedOnceAndTheShippedOneUsed) {
    struct Case {
        const char* key;
        enum { Int, Float, Text } kind;
        float number;
        const char* text;
    };
    // key, kind of the stored value, the number or text stored (a look speed of 1.0 stored as
    // a number is not a switch's 0 or 1)
    const Case cases[] = {{PlaySettings::kFieldOfViewKey, Case::Float, 170.0f, ""},
                          {PlaySettings::kFieldOfViewKey, Case::Text, 0, "wide"},
                          {PlaySettings::kTouchLookKey, Case::Float, -2.0f, ""},
                          {PlaySettings::kLeftHandedKey, Case::Int, 7, ""},
                          {PlaySettings::kHitBuzzKey, Case::Text, 0, "yes"},
                          {PlaySettings::kInvertLookKey, Case::Float, 1.0f, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Prefs::DeleteAll();
        switch (c.kind) {
            case Case::Int:
                engine::Prefs::SetInt(c.key, static_cast<int>(c.number));
                break;
            case Case::Float:
                engine::Prefs::SetFloat(c.key, c.number);
                break;
            case Case::Text:
                engine::Prefs::SetString(c.key, c.text);
                break;
        }
        game->Log().Clear();
        Play(1);
        game->RunFrames(30);
        // The window shows the shipped choices.
        Tap("Canvas/HUD/Pause");
        Tap("Canvas/Pause_pop/Panel/Play Settings");
        game->RunFrames(30);
        EXPECT_EQ(TextOf(std::string(kPanel) + "Field Of View Row/Value"), "60°");
        EXPECT_EQ(TextOf(std::string(kPanel) + "Touch Look Row/Value"), "100%");
        EXPECT_EQ(TextOf(std::string(kPanel) + "Layout/Label"), "LAYOUT: RIGHT-HANDED");
        EXPECT_EQ(TextOf(std::string(kPanel) + "Switch Row/Hit Buzz/Label"), "BUZZ ON HIT: ON");
        EXPECT_EQ(TextOf(std::string(kPanel) + "Switch Row/Invert Look/Label"), "INVERT LOOK: OFF");
        int reports = 0;
        for (const std::string& line : game->Log().Messages(engine::LogLevel::Warning)) {
            if (line.find(c.key) != std::string::npos) {
                ++reports;
                EXPECT_NE(line.find(engine::Runtime::Current().Store().File().string()),
                          std::string::npos)
                    << line;
            }
        }
        EXPECT_EQ(reports, 1);
        EXPECT_FLOAT_EQ(View().fieldOfView, 60.0f);
        EXPECT_EQ(PlaySettings::LeftHanded(), false);
        EXPECT_EQ(PlaySettings::HitBuzz(), true);
        EXPECT_EQ(PlaySettings::InvertLook(), false);
        EXPECT_FLOAT_EQ(PlaySettings::TouchLookSpeed(), 1.0f);
    }
}

}  // namespace
}  // namespace range::testing
