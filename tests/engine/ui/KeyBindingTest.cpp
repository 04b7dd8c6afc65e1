/*
 * Checks how key bindings drive controls of the interface: which control answers a key, how long
 * it stays pressed and when a key counts as claimed. The tests of behaviour build controls on one
 * canvas, feed key or axis changes into the device input and run frames, so that the bindings act
 * on them. The controls' events call operations of a counter component on that canvas, and its
 * counts are what the tests read. The last test instead loads a prefab from JSON in a temporary
 * folder and reads the binding's fields.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "UiTestSupport.h"
#include "engine/core/Objects.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/KeyBinding.h"

namespace engine::testing {
namespace {

// Counts the operations the controls call.
class Counter : public Component {
public:
    int clicks = 0, downs = 0, ups = 0;
    void Click() { ++clicks; }
    void Down() { ++downs; }
    void Up() { ++ups; }
};

class KeyBindingTest : public ::testing::Test {
protected:
    // Registering comes first: Bind looks the operations up by the very names given here, and a
    // new event in a test needs its operation added to this chain.
    void SetUp() override {
        TypeRegistry::Get()
            .Component<Counter>("KeyBindingCounter")
            .Operation("Click", &Counter::Click)
            .Operation("Down", &Counter::Down)
            .Operation("Up", &Counter::Up);
        canvas = ui.MakeCanvas();
        counter = canvas->AddComponent<Counter>();
    }
    // Every binding made here targets the canvas, not the control that fires it, so one counter
    // gathers the calls of several controls.
    OperationBinding Bind(const char* op) {
        const ComponentType& t = ComponentType::Of<Counter>();
        return {Ref<GameObject>(canvas), &t, t.Members().FindOperation(op)};
    }
    // Each button starts with a Click binding and lies at the canvas centre. Buttons of one test
    // therefore overlap, which does no harm as long as keys alone drive them.
    Button* AddButton(const char* name, std::vector<KeyCode> keys, int priority = 0) {
        Button* b = ui.MakeButton(canvas, name, {0, 0});
        b->onClick.bindings.push_back(Bind("Click"));
        auto* kb = b->GetGameObject().AddComponent<KeyBinding>();
        kb->keys = std::move(keys);
        kb->priority = priority;
        return b;
    }
    // Runs one frame with the key down and one with it up, so that a second Press of the same key
    // is a new press and not a longer hold.
    void Press(KeyCode key) {
        ui.input->KeyDown(key);
        ui.H().Frame();
        ui.input->KeyUp(key);
        ui.H().Frame();
    }

    UiHarness ui;
    GameObject* canvas = nullptr;
    Counter* counter = nullptr;
};

TEST_F(KeyBindingTest, AKeyClicksAShownButtonOnly) {
    Button* ok = AddButton("OK", {KeyCode::Return, KeyCode::JoystickButton0});
    Press(KeyCode::Return);
    EXPECT_EQ(counter->clicks, 1);
    Press(KeyCode::Space);
    EXPECT_EQ(counter->clicks, 1) << "an unbound key does nothing";
    ok->GetGameObject().SetActive(false);
    Press(KeyCode::Return);
    EXPECT_EQ(counter->clicks, 1) << "a hidden window's button does not answer";
    // Shown again first, so that the interactable flag alone can be what stops the next press.
    ok->GetGameObject().SetActive(true);
    ok->SetInteractable(false);
    Press(KeyCode::Return);
    EXPECT_EQ(counter->clicks, 1) << "nor does one that is switched off";
}

TEST_F(KeyBindingTest, TheHighestPriorityAloneTakesASharedKey) {
    AddButton("Offer", {KeyCode::Return}, 1);
    Button* notice = AddButton("Notice", {KeyCode::Return}, 2);
    // Swapping Click for Down lets the two counts tell the buttons apart: downs belong to the
    // notice, clicks to the offer.
    notice->onClick.bindings.clear();
    notice->onClick.bindings.push_back(Bind("Down"));
    Press(KeyCode::Return);
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->clicks, 0) << "the window behind the notice keeps still";
    notice->GetGameObject().SetActive(false);
    Press(KeyCode::Return);
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(KeyBindingTest, AHeldKeyOrTriggerHoldsAPressedControl) {
    GameObject* fire = ui.MakePanel(canvas, "Fire", {0, 0}, {200, 200});
    auto* trigger = fire->AddComponent<EventTrigger>();
    trigger->onPointerDown.bindings.push_back(Bind("Down"));
    trigger->onPointerUp.bindings.push_back(Bind("Up"));
    auto* kb = fire->AddComponent<KeyBinding>();
    kb->keys = {KeyCode::Space};
    // Axis 5 of the pad that is connected further down; the key and the axis are two ways to hold
    // the same control.
    kb->axis = "joy_0_axis_5";
    ui.input->KeyDown(KeyCode::Space);
    // Three frames with the key down must give one Down, not three.
    ui.H().RunFrames(3);
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->ups, 0) << "held as long as the key is";
    EXPECT_TRUE(kb->IsHeld());
    ui.input->KeyUp(KeyCode::Space);
    ui.H().Frame();
    EXPECT_EQ(counter->ups, 1);

    const int pad = ui.input->JoystickConnected("Pad");
    // An axis value of 0.9 counts as pressed and 0.1 as let go, each adding one to the counts left
    // by the key.
    ui.input->JoystickAxis(pad, 5, 0.9f);
    ui.H().RunFrames(2);
    EXPECT_EQ(counter->downs, 2);
    ui.input->JoystickAxis(pad, 5, 0.1f);
    ui.H().Frame();
    EXPECT_EQ(counter->ups, 2);

    // Hiding a held control lets it go, so nothing stays pressed behind a window.
    ui.input->KeyDown(KeyCode::Space);
    ui.H().Frame();
    // No frame runs between hiding and the check, so the release has to happen within SetActive
    // itself.
    fire->SetActive(false);
    EXPECT_EQ(counter->ups, 3);
}

TEST_F(KeyBindingTest, AShownBindingClaimsItsKeysUntilHidden) {
    Button* a = AddButton("A", {KeyCode::Space});
    Button* b = AddButton("B", {KeyCode::Space, KeyCode::Q});
    ui.H().Frame();
    EXPECT_TRUE(ui.input->IsKeyClaimed(KeyCode::Space));
    EXPECT_TRUE(ui.input->IsKeyClaimed(KeyCode::Q));
    EXPECT_FALSE(ui.input->IsKeyClaimed(KeyCode::E));
    // From here on no frames run: claims must change as soon as a control is hidden or shown. Both
    // buttons claim Space, so hiding B frees Q but leaves Space with A.
    b->GetGameObject().SetActive(false);
    EXPECT_FALSE(ui.input->IsKeyClaimed(KeyCode::Q));
    EXPECT_TRUE(ui.input->IsKeyClaimed(KeyCode::Space)) << "still A's";
    a->GetGameObject().SetActive(false);
    EXPECT_FALSE(ui.input->IsKeyClaimed(KeyCode::Space));
    b->GetGameObject().SetActive(true);
    EXPECT_TRUE(ui.input->IsKeyClaimed(KeyCode::Q)) << "shown again";
}

TEST_F(KeyBindingTest, ContentNamesKeysByTheirNames) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Templates");
    std::ofstream(dir / "settings.json") << R"({"kind": "Settings"})";
    std::ofstream(dir / "Templates/B.json")
        << R"({"kind": "Template", "root": {"name": "B", "components": [
              {"component": "KeyBinding", "keys": ["Return", "JoystickButton0", "LeftApple"], "priority": 3}]}})";
    ProjectSettings settings;
    ResourceCache cache(dir.Path(), settings);
    std::vector<ContentError> errors;
    // Load returns a general asset, so a result of another type becomes null here and the
    // assertion stops the test before Root() is called.
    auto prefab = std::dynamic_pointer_cast<Prefab>(
        cache.Load("Templates/B", AssetType::Of<Prefab>(), errors));
    ASSERT_TRUE(prefab) << errors[0].ToString();
    auto* kb = prefab->Root()->GetComponent<KeyBinding>();
    // "LeftApple" in the JSON is a second name for LeftCommand, and the keys keep their written
    // order.
    EXPECT_EQ(kb->keys, (std::vector<KeyCode>{KeyCode::Return, KeyCode::JoystickButton0,
                                              KeyCode::LeftCommand}));
    EXPECT_EQ(kb->priority, 3);
}

}  // namespace
}  // namespace engine::testing
