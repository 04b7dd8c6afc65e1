/*
 * Checks how pointer input turns into OnMouse calls on the object under the pointer. The fixture
 * runs a whole scene with input, interface, physics and picking modules, and scripted mouse or
 * finger steps drive it frame by frame. A Recorder on the box appends each call to a shared list,
 * and the tests compare that list with the exact sequence expected. Since each scripted step runs
 * a frame, extra frames add extra drags while the button is held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/picking/PointerPicking.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// Writes down the pointer steps it receives.
class Recorder final : public Component {
public:
    // Borrowed list, which has to be set before the first pointer call because Add writes through
    // it unchecked. Several recorders may share one list, and then the name tells their entries
    // apart.
    std::vector<std::string>* events = nullptr;
    std::string name;
    void OnMouseEnter() override { Add("enter"); }
    void OnMouseExit() override { Add("exit"); }
    void OnMouseDown() override { Add("down"); }
    void OnMouseDrag() override { Add("drag"); }
    void OnMouseUp() override { Add("up"); }

private:
    void Add(const char* what) { events->push_back(name.empty() ? what : name + " " + what); }
};

// A camera at the origin looking along +z at a 1 m box 5 m away, which covers the middle of
// the 1280 × 720 screen.
class Picking : public ::testing::Test {
protected:
    Picking() : h(Options()) {
        h.Rt().App().screenWidth = 1280;
        h.Rt().App().screenHeight = 720;
        input = h.Rt().GetModule<DeviceInput>();
        picking = h.Rt().GetModule<PointerPicking>();
        // The script runs a frame through this callback, so the tests need no h.Frame() after a
        // pointer step and call it themselves only for a frame in which nothing changes.
        pointer = std::make_unique<PointerScript>(*input, [this] { h.Frame(); });
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        box = GameObject::Create("Box");
        box->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
        box->AddComponent<BoxCollider>();
        recorder = box->AddComponent<Recorder>();
        recorder->events = &events;
        // One frame with the whole scene in place, before any test moves the pointer.
        h.Frame();
    }

    // Static because it is called while h is being constructed, before the other members exist.
    static HarnessOptions Options() {
        HarnessOptions o;
        o.setup = [](Runtime& rt) {
            RegisterUiTypes(TypeRegistry::Get());
            rt.AddModule(std::make_unique<DeviceInput>());
            rt.AddModule(std::make_unique<UiSystem>());
            rt.AddModule(std::make_unique<PhysicsWorld>(rt));
            rt.AddModule(std::make_unique<PointerPicking>());
        };
        return o;
    }

    using Events = std::vector<std::string>;
    // Half of 1280 × 720, where the camera's forward axis meets the screen.
    static constexpr Vector2 kOnBox{640.0f, 360.0f};
    static constexpr Vector2 kOffBox{100.0f, 100.0f};

    // Declared first so that it is built before, and destroyed after, the members that point into
    // it or call it.
    SceneHarness h;
    DeviceInput* input = nullptr;
    PointerPicking* picking = nullptr;
    std::unique_ptr<PointerScript> pointer;
    Camera* camera = nullptr;
    GameObject* box = nullptr;
    Recorder* recorder = nullptr;
    Events events;
};

// The frames of the press and of the release give no drag. The small move, the still frame and the
// move off the box give one each, and the last of these reports the exit before its drag.
TEST_F(Picking, AMouseDragPressedOnTheBoxDragsItEveryFrameUntilReleasedAnywhere) {
    pointer->MouseMove(kOnBox);
    pointer->MouseDown(kOnBox);
    EXPECT_EQ(picking->Pressed(), box);
    pointer->MouseMove(kOnBox + Vector2{5.0f, 0.0f});
    h.Frame();  // held still: dragged all the same
    pointer->MouseMove(kOffBox);
    pointer->MouseUp(kOffBox);
    EXPECT_EQ(events, (Events{"enter", "down", "drag", "drag", "exit", "drag", "up"}));
    EXPECT_EQ(picking->Pressed(), nullptr);
}

// The second drag comes from the frame in which the other finger lands. A lifted finger points at
// nothing, so "up" is followed by "exit" with no further move, and lifting the second finger adds
// no event.
TEST_F(Picking, AFingerWorksAsTheMouseAndLeavesWhenLifted) {
    pointer->FingerDown(4, kOnBox);
    pointer->FingerMove(4, kOnBox + Vector2{0.0f, 8.0f});
    // A second finger elsewhere does not take the pointer from the first.
    pointer->FingerDown(5, kOffBox);
    pointer->FingerUp(4);
    EXPECT_EQ(events, (Events{"enter", "down", "drag", "drag", "up", "exit"}));
    pointer->FingerUp(5);
    EXPECT_EQ(events.size(), 6u);
}

// Where the press began decides who gets drag and up. The box still sees the pointer arrive, hence
// the lone "enter".
TEST_F(Picking, APressOffTheBoxDragsNothingWhenThePointerComesOverIt) {
    pointer->MouseDown(kOffBox);
    pointer->MouseMove(kOnBox);
    pointer->MouseUp(kOnBox);
    EXPECT_EQ(events, (Events{"enter"}));
}

TEST_F(Picking, AnInterfaceOnTopTakesThePointerUnlessToldNotTo) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel");
    panel->GetTransform().SetParent(&canvas->GetTransform(), false);
    auto* rect = panel->AddComponent<RectTransform>();
    // Anchors at opposite corners with no size added stretch the panel over the whole canvas, so
    // it lies in front of the box at the screen's centre.
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    panel->AddComponent<Image>();

    pointer->MouseDown(kOnBox);
    pointer->MouseUp(kOnBox);
    EXPECT_TRUE(events.empty());

    // The "enter" that follows shows that the blocked click had not even counted as hovering over
    // the box.
    picking->interfaceBlocks = false;
    pointer->MouseDown(kOnBox);
    pointer->MouseUp(kOnBox);
    EXPECT_EQ(events, (Events{"enter", "down", "up"}));
}

TEST_F(Picking, OnlyEnabledComponentsOfTheStruckObjectAreCalled) {
    auto* second = box->AddComponent<Recorder>();
    second->events = &events;
    second->name = "second";
    // Both recorders write to the same list, so a call to the disabled one would appear as an
    // entry without a name.
    recorder->SetEnabled(false);
    pointer->MouseDown(kOnBox);
    pointer->MouseUp(kOnBox);
    EXPECT_EQ(events, (Events{"second enter", "second down", "second up"}));
}

// Columns: the box's layer, the layers the camera draws, whether the pointer reaches the box.
struct LayerCase {
    int layer;
    // Bit n stands for layer n: -1 has every bit set and draws all layers, while ~(1 << 8) draws
    // all but layer 8.
    int32_t cullingMask;
    bool reached;
};

TEST_F(Picking, ThePointerReachesOnlyRaycastableLayersTheCameraDraws) {
    const LayerCase cases[] = {
        {0, -1, true}, {8, -1, true}, {8, ~(1 << 8), false}, {2, -1, false},  // "Ignore Raycast"
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.layer);
        events.clear();
        box->SetLayer(c.layer);
        camera->cullingMask = c.cullingMask;
        h.Frame();
        pointer->MouseDown(kOnBox);
        pointer->MouseUp(kOnBox);
        // Moves the pointer off within the same case. Left on the box, it could give an "exit" at
        // the next case's layer change, and that would look like a box that was reached.
        pointer->MouseMove(kOffBox);
        EXPECT_EQ(!events.empty(), c.reached);
    }
}

TEST_F(Picking, WithoutAMainCameraNothingIsStruck) {
    camera->GetGameObject().SetActive(false);
    pointer->MouseDown(kOnBox);
    pointer->MouseUp(kOnBox);
    EXPECT_TRUE(events.empty());
    // Zero rays means that no ray was cast, as opposed to one that was cast and missed.
    EXPECT_EQ(picking->RaycastCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
