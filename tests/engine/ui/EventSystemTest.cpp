/*
 * Drives the interface with simulated mouse and touch input and checks which widget gets each
 * event. Widgets are built in code on a 1920 × 1080 harness, and results are read in two ways:
 * Counter components bound to widget events count calls, while Recorder components append to the
 * shared g_events list. The ui.pointer helpers deliver their input by the time they return,
 * whereas events put into ui.input wait for the next Frame, which lets a test place several in one
 * frame. The last tests cover sliders and scrollbars, whose values follow from pointer positions
 * along their tracks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace engine::testing {
namespace {

// Outlives the single test, so SetUp clears it; otherwise counts would carry over from one test to
// the next.
std::vector<std::string> g_events;

// Writes "<object>:<event>" for every pointer event it gets.
class Recorder final : public Component, public PointerHandler {
public:
    bool HandlesPointer(PointerEventKind) const override { return true; }
    void OnPointerEvent(PointerEventKind kind, PointerEventData&) override {
        // Indexed by the numeric value of PointerEventKind, so the names must keep the enum's
        // order and a new kind needs its own entry.
        static const char* kNames[] = {"enter", "exit",      "down", "up",
                                       "click", "beginDrag", "drag", "endDrag"};
        g_events.push_back(GetGameObject().Name() + ":" + kNames[static_cast<int>(kind)]);
    }
};

// An operation target for events bound by name.
class Counter final : public Component {
public:
    int count = 0;
    void Count() { ++count; }
};

// Bind looks the operation up by the name "Count", so this has to run before the first Bind.
void RegisterTestTypes() {
    TypeRegistry::Get().Component<Counter>("Counter").Operation("Count", &Counter::Count);
}

// Builds by hand a binding made of target object, component type and operation. It names the
// object and not the counter instance, so each counter sits on an object of its own.
void Bind(Event& event, Counter& counter) {
    const ComponentType& type = ComponentType::Of<Counter>();
    event.bindings.push_back(
        {Ref<GameObject>(&counter.GetGameObject()), &type, type.Members().FindOperation("Count")});
}

// Compares whole entries, so both the object name and the event must match, as in "Stick01:down".
int Count(const std::string& entry) {
    return static_cast<int>(std::count(g_events.begin(), g_events.end(), entry));
}

class EventSystem : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        g_events.clear();
        canvas = ui.MakeCanvas();
        counter = GameObject::Create("Counter")->AddComponent<Counter>();
    }
    // Hands the counter back through c and returns the button for further changes. The counter
    // lives on a separate root object, whose name differs from the button's so that lookups by
    // name do not mix them up.
    Button* CountingButton(GameObject* parent, const std::string& name, Vector2 at, Counter*& c) {
        Button* b = ui.MakeButton(parent, name, at);
        c = GameObject::Create(name + " counter")->AddComponent<Counter>();
        Bind(b->onClick, *c);
        return b;
    }

    // The canvas centre is at (960, 540), so a widget placed at {-300, 0} is centred on screen at
    // (660, 540).
    UiHarness ui{1920, 1080};
    GameObject* canvas = nullptr;
    Counter* counter = nullptr;
};

TEST_F(EventSystem, TopmostWidgetWinsWithinACanvasAndAcrossCanvases) {
    Counter* under = nullptr;
    Counter* over = nullptr;
    CountingButton(canvas, "Under", {0, 0}, under);
    CountingButton(canvas, "Over", {50, 0}, over);  // later sibling: drawn on top
    ASSERT_TRUE(ui.pointer->Click("Canvas/Over"));
    // x = 980 lies between the centres of Under (960) and Over (1010), where the two overlap. With
    // the click before it, Over reaches a count of two.
    ui.pointer->MouseDown({980, 540});
    ui.pointer->MouseUp({980, 540});
    EXPECT_EQ(over->count, 2);
    EXPECT_EQ(under->count, 0);

    // A canvas of a higher sorting order covers both, though it was made first... or later.
    GameObject* top = ui.MakeCanvas("Popup", 5);
    Counter* popup = nullptr;
    CountingButton(top, "Cover", {0, 0}, popup);
    // Click checks that the named widget is really reachable and refuses otherwise. It also
    // presses nothing in that case: popup's count is still only 1 after the raw press below.
    const PointerResult covered = ui.pointer->Click("Canvas/Over");
    EXPECT_FALSE(covered);
    EXPECT_NE(covered.problem.find("covered by 'Popup/Cover'"), std::string::npos)
        << covered.problem;
    ui.pointer->MouseDown({980, 540});
    ui.pointer->MouseUp({980, 540});
    EXPECT_EQ(popup->count, 1);
    EXPECT_EQ(over->count, 2);
}

TEST_F(EventSystem, AHiddenWindowReceivesNothingAndStopsBlocking) {
    Counter* behind = nullptr;
    CountingButton(canvas, "Play", {0, 0}, behind);
    // Made after Play and 900 × 600 in size, the window lies on top of it and takes presses at the
    // centre.
    GameObject* window = ui.MakePanel(canvas, "Information_pop", {0, 0}, {900, 600});
    Counter* ok = nullptr;
    CountingButton(window, "OK", {0, 0}, ok);
    ASSERT_TRUE(ui.pointer->Click("Canvas/Information_pop/OK"));
    EXPECT_EQ(ok->count, 1);
    EXPECT_EQ(behind->count, 0);

    window->SetActive(false);
    const PointerResult hidden = ui.pointer->Click("Canvas/Information_pop/OK");
    EXPECT_EQ(hidden.problem, "'Canvas/Information_pop/OK' is hidden");
    // The same spot that used to hit OK now reaches Play, so an inactive window no longer blocks
    // what is behind it.
    ui.pointer->MouseDown({960, 540});
    ui.pointer->MouseUp({960, 540});
    EXPECT_EQ(ok->count, 1);
    EXPECT_EQ(behind->count, 1);

    // Hidden between press and release: no click.
    window->SetActive(true);
    ui.pointer->MouseDown({960, 540});
    window->SetActive(false);
    // The press went to OK, but the release finds Play under the pointer. Neither button saw both
    // halves, so neither count changes.
    ui.pointer->MouseUp({960, 540});
    EXPECT_EQ(ok->count, 1);
    EXPECT_EQ(behind->count, 1);
}

TEST_F(EventSystem, AClickNeedsThePressAndTheReleaseOverTheSameButton) {
    Counter* a = nullptr;
    Counter* b = nullptr;
    CountingButton(canvas, "A", {-300, 0}, a);
    CountingButton(canvas, "B", {300, 0}, b);
    // The first two are the button centres, 960 - 300 and 960 + 300; the third misses both
    // buttons.
    const Vector2 atA{660, 540}, atB{1260, 540}, nowhere{100, 100};
    ui.pointer->MouseDown(atA);
    ui.pointer->MouseMove(atB);
    ui.pointer->MouseUp(atB);
    EXPECT_EQ(a->count + b->count, 0);
    // Wandering off and back before the release still clicks.
    ui.pointer->MouseDown(atA);
    ui.pointer->MouseMove(nowhere);
    ui.pointer->MouseMove(atA);
    ui.pointer->MouseUp(atA);
    EXPECT_EQ(a->count, 1);
    // Press and release within one frame is a click too.
    ui.input->MouseMovedTo(atB);
    ui.input->KeyDown(KeyCode::Mouse0);
    ui.input->KeyUp(KeyCode::Mouse0);
    // Move, press and release were all queued through ui.input, so this one frame has to handle
    // them in order and lose none.
    ui.H().Frame();
    EXPECT_EQ(b->count, 1);
}

TEST_F(EventSystem, NotInteractableButtonsDoNotClickButStillCover) {
    Counter* behind = nullptr;
    CountingButton(canvas, "Behind", {0, 0}, behind);
    Counter* locked = nullptr;
    Button* b = CountingButton(canvas, "Locked", {0, 0}, locked);
    // Locked is the later sibling and lies exactly over Behind. It must swallow the press without
    // counting it, or the click would fall through to a button the user cannot see.
    b->SetInteractable(false);
    ui.pointer->MouseDown({960, 540});
    ui.pointer->MouseUp({960, 540});
    EXPECT_EQ(locked->count, 0);
    EXPECT_EQ(behind->count, 0);
    EXPECT_EQ(b->GetComponent<Image>()->Tint(), b->colors.disabledColor);
}

TEST_F(EventSystem, DragsGoToThePressedWidgetAfterTheThreshold) {
    GameObject* stick = ui.MakePanel(canvas, "Stick01", {-400, 0}, {300, 300});
    stick->AddComponent<Recorder>();
    GameObject* other = ui.MakePanel(canvas, "Other", {400, 0}, {300, 300});
    other->AddComponent<Recorder>();
    // The centre of Stick01, 960 - 400; the panel spans x 410 to 710.
    const Vector2 start{560, 540};
    ui.pointer->MouseDown(start);
    ui.pointer->MouseMove(start + Vector2{4, 0});  // inside the threshold: no drag yet
    EXPECT_EQ(Count("Stick01:beginDrag"), 0);
    ui.pointer->MouseMove({1360, 540});  // far, and over the other panel
    ui.pointer->MouseMove({1380, 560});
    ui.pointer->MouseUp({1380, 560});
    EXPECT_EQ(Count("Stick01:down"), 1);
    EXPECT_EQ(Count("Stick01:beginDrag"), 1);
    // Both moves beyond the threshold count: the one that begins the drag also sends a drag event,
    // and the second sends another.
    EXPECT_EQ(Count("Stick01:drag"), 2);
    EXPECT_EQ(Count("Stick01:up"), 1);
    EXPECT_EQ(Count("Stick01:endDrag"), 1);
    EXPECT_EQ(Count("Stick01:click"), 0);
    // The pressed widget keeps the pointer until release, so Other gets none of these although the
    // pointer ends up over it.
    EXPECT_EQ(Count("Other:drag") + Count("Other:down") + Count("Other:up"), 0);
    EXPECT_EQ(Count("Other:enter"), 1);  // hovering still goes by what is under the pointer
}

TEST_F(EventSystem, EnterAndExitFollowThePointerAndFingers) {
    // Column: where the mouse goes, and the events it should cause.
    GameObject* fire = ui.MakePanel(canvas, "Fire", {0, 0}, {200, 200});
    auto* trigger = fire->AddComponent<EventTrigger>();
    Counter* enter = GameObject::Create("enter")->AddComponent<Counter>();
    Counter* exit = GameObject::Create("exit")->AddComponent<Counter>();
    Bind(trigger->onPointerEnter, *enter);
    Bind(trigger->onPointerExit, *exit);
    // Starts outside the panel, which spans x 860 to 1060 and y 440 to 640, so that the next move
    // is a true entry. The one after it stays inside and must not count again.
    ui.pointer->MouseMove({100, 100});
    ui.pointer->MouseMove({960, 540});
    ui.pointer->MouseMove({970, 550});
    EXPECT_EQ(enter->count, 1);
    EXPECT_EQ(exit->count, 0);
    ui.pointer->MouseMove({100, 100});
    EXPECT_EQ(exit->count, 1);

    // The window opening under a resting pointer counts as entering it.
    fire->SetActive(false);
    ui.pointer->MouseMove({960, 540});
    fire->SetActive(true);
    // The mouse does not move here; the frame alone has to notice that the widget under it has
    // changed.
    ui.H().Frame();
    EXPECT_EQ(enter->count, 2);
    ui.pointer->MouseMove({100, 100});
    EXPECT_EQ(exit->count, 2);

    // A finger enters when it touches down and leaves when it lifts.
    ui.pointer->FingerDown(0, {960, 540});
    // The mouse rests at (100, 100), away from the panel, so this entry can only come from the
    // finger.
    EXPECT_EQ(enter->count, 3);
    ui.pointer->FingerUp(0);
    EXPECT_EQ(exit->count, 3);
}

TEST_F(EventSystem, EveryFingerIsAPointer) {
    Counter* left = nullptr;
    Counter* right = nullptr;
    CountingButton(canvas, "Left", {-400, 0}, left);
    CountingButton(canvas, "Right", {400, 0}, right);
    ui.input->TouchBegan(0, {560, 540});
    ui.input->TouchBegan(1, {1360, 540});
    // Both touches begin in the same frame and each must be tracked with its own pressed button.
    ui.H().Frame();
    ui.input->TouchEnded(1);
    ui.H().Frame();
    // Finger 1 has lifted while finger 0 still holds Left, so only Right may have clicked.
    EXPECT_EQ(right->count, 1);
    EXPECT_EQ(left->count, 0);
    ui.input->TouchEnded(0);
    ui.H().Frame();
    EXPECT_EQ(left->count, 1);
    // A canceled touch does not click.
    ui.input->TouchBegan(2, {560, 540});
    // The press needs a frame of its own, so that the cancel ends a press already under way on
    // Left.
    ui.H().Frame();
    ui.input->TouchCanceled(2);
    ui.H().Frame();
    EXPECT_EQ(left->count, 1);
}

TEST_F(EventSystem, ARestingPointerOverAStillInterfaceCostsNoHitTests) {
    ui.MakeButton(canvas, "B", {0, 0});
    ui.pointer->MouseMove({960, 540});
    // Lets the interface settle after the move before the count is taken, because the check below
    // allows no further hit test at all.
    ui.H().RunFrames(2);
    const uint64_t before = ui.ui->RaycastCount();
    ui.H().RunFrames(10);
    EXPECT_EQ(ui.ui->RaycastCount(), before);
    // The pointer is still known to be over the button, so the earlier hit result is kept and not
    // dropped.
    EXPECT_TRUE(ui.ui->IsPointerOverInterface());
}

TEST_F(EventSystem, DraggingASliderSetsItsValueAndTellsListeners) {
    // The track is 600 wide around x = 960, so it runs from 660 to 1260; the expected positions
    // below are counted from 660.
    GameObject* go = ui.MakeRect(canvas, "Slider_BG", {0.5f, 0.5f}, {0, 0}, {600, 60});
    go->AddComponent<Image>();
    GameObject* fillArea = ui.MakeRect(go, "Fill Area", {0, 0}, {}, {});
    // Anchors from {0, 0} to {1, 1} with no extra size stretch the area over the whole track. The
    // handle area is set up in the same way.
    fillArea->GetComponent<RectTransform>()->SetAnchorMax({1, 1});
    GameObject* fill = ui.MakeRect(fillArea, "Fill", {0, 0}, {}, {});
    fill->AddComponent<Image>();
    GameObject* handleArea = ui.MakeRect(go, "Handle Slide Area", {0, 0}, {}, {});
    handleArea->GetComponent<RectTransform>()->SetAnchorMax({1, 1});
    GameObject* handle = ui.MakeRect(handleArea, "Handle", {0, 0}, {}, {40, 0});
    handle->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    handle->AddComponent<Image>();
    auto* slider = go->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    // Bound before the first SetValue, so that a change made by code is seen to notify listeners
    // as well.
    Bind(slider->onValueChanged, *counter);
    slider->SetValue(1.0f);
    EXPECT_EQ(counter->count, 1);

    ASSERT_TRUE(ui.pointer->DragSlider("Canvas/Slider_BG", 0.25f));
    EXPECT_NEAR(slider->Value(), 0.25f, 0.01f);
    // How many values the drag passes through is left open; it only has to notify at least once
    // more.
    EXPECT_GT(counter->count, 1);
    // A quarter of 600 is 150, both for the width of the fill and for the distance of the handle's
    // centre from 660.
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->ScreenRect().width, 150, 1.0f);
    EXPECT_NEAR(handle->GetComponent<RectTransform>()->ScreenCenter().x, 660 + 150, 1.0f);

    // Pressing on the track jumps there at once (no drag threshold for sliders).
    ui.pointer->MouseDown({960 + 150, 540});
    // (1110 - 660) / 600 = 0.75.
    EXPECT_NEAR(slider->Value(), 0.75f, 0.01f);
    ui.pointer->MouseMove({960 + 154, 540});
    // A move of 4 pixels, too short to start a drag on the panel in the earlier test, already
    // counts here: 454 / 600 = 0.7567.
    EXPECT_NEAR(slider->Value(), 0.7567f, 0.01f);
    ui.pointer->MouseUp({960 + 154, 540});
    // Values set by code are clamped.
    slider->SetValue(3.0f);
    EXPECT_EQ(slider->Value(), 1.0f);
}

TEST_F(EventSystem, ScrollbarHandleShowsItsSizeAndFollowsTheGrabPoint) {
    // The track is 400 wide and runs from x = 760 to 1160.
    GameObject* bar = ui.MakeRect(canvas, "Health", {0.5f, 0.5f}, {0, 0}, {400, 40});
    bar->AddComponent<Image>();
    GameObject* area = ui.MakeRect(bar, "Sliding Area", {0, 0}, {}, {});
    area->GetComponent<RectTransform>()->SetAnchorMax({1, 1});
    GameObject* handle = ui.MakeRect(area, "Handle", {0, 0}, {}, {});
    handle->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    handle->AddComponent<Image>();
    auto* scrollbar = bar->AddComponent<Scrollbar>();
    scrollbar->handleRect = handle->GetComponent<RectTransform>();
    // A health bar: 37 of 100 fills 37 % of the track from the left.
    scrollbar->SetValue(0.0f);
    scrollbar->SetSize(0.37f);
    const Rect h = handle->GetComponent<RectTransform>()->ScreenRect();
    // Value 0 puts the handle at the left end, and size is its share of the track: 0.37 × 400 =
    // 148.
    EXPECT_NEAR(h.x, 760, 0.01f);
    EXPECT_NEAR(h.width, 148, 0.01f);
    scrollbar->SetSize(2.0f);
    EXPECT_EQ(scrollbar->Size(), 1.0f);
    // The handle becomes 100 wide, which leaves 300 of travel; value is the share of that travel,
    // not of the whole track.
    scrollbar->SetSize(0.25f);

    // Grabbing the handle 10 px right of its left end and dragging 150 px keeps that grip:
    // the handle starts 150 px further on, a value of 150 / 300.
    Bind(scrollbar->onValueChanged, *counter);
    ui.pointer->MouseDown({770, 540});
    // The way is split into two moves, so the grip must also hold from one move to the next.
    ui.pointer->MouseMove({845, 540});
    ui.pointer->MouseMove({920, 540});
    ui.pointer->MouseUp({920, 540});
    EXPECT_NEAR(scrollbar->Value(), 0.5f, 0.01f);
    // The left end moved from 760 to 760 + 150 = 910.
    EXPECT_NEAR(handle->GetComponent<RectTransform>()->ScreenRect().x, 910, 0.5f);
    EXPECT_GE(counter->count, 1);
    // Pressing the track away from the handle centres the handle there.
    ui.pointer->MouseDown({1110, 540});
    ui.pointer->MouseUp({1110, 540});
    // Centred on 1110, the handle spans 1060 to 1160 and touches the right end: (1060 - 760) / 300
    // = 1.
    EXPECT_NEAR(scrollbar->Value(), 1.0f, 0.01f);
}

}  // namespace
}  // namespace engine::testing
