// The touch controls, headless: a frame of the on-screen sticks and the touch character, and
// the picking of colliders under the pointer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/picking/PointerPicking.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerTypes.h"
#include "game/player/VCtrlsJoystick.h"
#include "game/player/VCtrlsManager.h"

namespace {

using namespace engine;

// The returned runtime owns its clock, so the pointer handed out through `clock` is good only
// while that runtime lives. No modules are added here; each benchmark adds just the ones it means
// to measure.
std::unique_ptr<Runtime> MakeRuntime(SimulatedClock** clock = nullptr) {
    RuntimeOptions o;
    o.contentDir = SR_BENCH_CONTENT_DIR;
    auto owned = std::make_unique<SimulatedClock>();
    // The raw pointer has to be taken before the move into the options, which leaves `owned` null.
    if (clock) {
        *clock = owned.get();
    }
    o.clock = std::move(owned);
    o.dataDir = "/tmp/sr-bench-player";
    auto rt = std::make_unique<Runtime>(std::move(o));
    TypeRegistry& r = TypeRegistry::Get();
    RegisterUiTypes(r);
    RegisterRenderTypes(r);
    RegisterPhysicsTypes(r);
    RegisterAnimationTypes(r);
    range::RegisterPlayerTypes(r);
    AddBuiltinUiAssets(rt->GetResources());
    // The pointer positions in `BoxWall::PointerAt` are chosen to stay inside this 1280 by 720
    // screen.
    rt->App().screenWidth = 1280;
    rt->App().screenHeight = 720;
    Log::SetConsoleEnabled(false);
    return rt;
}

// One point serves as both anchors and the pivot, so the size delta is the real size and `at` is
// the offset between matching points of parent and child. With anchor {1, 0}, offset -40 and width
// 400 in a parent 1280 wide, the rectangle runs from x 840 to 1240.
GameObject* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 at,
                 Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* r = go->AddComponent<RectTransform>();
    r->SetAnchorMin(anchor);
    r->SetAnchorMax(anchor);
    r->SetPivot(anchor);
    r->SetAnchoredPosition(at);
    r->SetSizeDelta(size);
    return go;
}

void MakeStick(GameObject* canvas, const std::string& name, Vector2 anchor, Vector2 at) {
    GameObject* area = Rect(canvas, name, anchor, at, {400, 400});
    // The area stays inactive until its images, its children and the joystick component are in
    // place, so the joystick first becomes active with the whole hierarchy below it.
    area->SetActive(false);
    area->AddComponent<Image>()->color = Color::Clear();
    GameObject* base = Rect(area, "Joystick", {0.5f, 0.5f}, {}, {200, 200});
    base->AddComponent<Image>();
    Rect(base, "FG", {0.5f, 0.5f}, {}, {80, 80})->AddComponent<Image>();
    area->AddComponent<range::VCtrlsJoystick>();
    area->SetActive(true);
}

// One frame of the touch range with a finger circling on the look stick: the event system
// delivers the drag, the stick clamps its knob, the touch character picks its controller and
// turns, and the animator plays the run.
void BM_TouchCharacterFrame(benchmark::State& state) {
    SimulatedClock* clock = nullptr;
    auto rt = MakeRuntime(&clock);
    auto* input = static_cast<DeviceInput*>(&rt->AddModule(std::make_unique<DeviceInput>()));
    rt->AddModule(std::make_unique<UiSystem>());
    rt->AddModule(std::make_unique<AnimationModule>());
    GameObject* canvas = GameObject::Create("Canvas");
    auto* c = canvas->AddComponent<Canvas>();
    c->scaleWithScreenSize = false;
    MakeStick(canvas, "Stick01", {0, 0}, {40, 40});
    MakeStick(canvas, "Stick02", {1, 0}, {-40, 40});
    GameObject::Create("VCtrlsManager")->AddComponent<range::VCtrlsManager>();
    GameObject* body = GameObject::Create("Player");
    body->AddComponent<Animator>();
    body->AddComponent<range::PlayerController>();
    rt->Tick();

    // The stick is looked up by the name given to `MakeStick`, after one full frame has run with
    // the manager and both sticks in the scene.
    const Vector3 p = range::VCtrlsManager::Find("Stick02")->JoyStickRef->Position();
    const Vector2 centre{p.x, p.y};
    // The press gets a frame of its own, so the timed loop holds only drags of a finger that is
    // already down.
    input->TouchBegan(0, centre);
    rt->Tick();
    int i = 0;
    for (auto _ : state) {
        // 64 steps of 0.098 radians make 6.272, just short of a full turn (6.283), so the wrap
        // back to 0 is about as long as any other step. The radius of 150 lies between the
        // half-widths of the base image (100) and of the touch area (200).
        const float a = static_cast<float>(i++ % 64) * 0.098f;
        input->TouchMoved(0, centre + Vector2{std::cos(a), std::sin(a)} * 150.0f);
        clock->Advance(1.0 / 60.0);
        rt->Tick();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchCharacterFrame);

// The picking module's own step with the mouse moving over a wall of 1,000 boxes: one ray
// from the camera and the enter and exit calls it causes.
struct BoxWall {
    // Owns the modules and the scene that the raw pointers below refer to, so they must not be
    // used once it is gone.
    std::unique_ptr<Runtime> rt;
    DeviceInput* input = nullptr;
    PointerPicking* picking = nullptr;
    Camera* camera = nullptr;

    BoxWall() {
        SimulatedClock* clock = nullptr;
        rt = MakeRuntime(&clock);
        input = static_cast<DeviceInput*>(&rt->AddModule(std::make_unique<DeviceInput>()));
        rt->AddModule(std::make_unique<PhysicsWorld>(*rt));
        picking = static_cast<PointerPicking*>(&rt->AddModule(std::make_unique<PointerPicking>()));
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        // 40 columns by 25 rows give the 1,000 boxes, with centres from x -22 to 20.9 and y -13.2
        // to 13.2, all at z 20.
        for (int x = 0; x < 40; ++x) {
            for (int y = 0; y < 25; ++y) {
                GameObject* box = GameObject::Create("Box");
                box->GetTransform().SetPosition(
                    {static_cast<float>(x - 20) * 1.1f, static_cast<float>(y - 12) * 1.1f, 20.0f});
                box->AddComponent<BoxCollider>();
            }
        }
        clock->Advance(0.02);  // one physics step places the boxes
        rt->Tick();
    }
    // Scatters the pointer the same way on every run, with x in 100 to 1179 and y in 100 to 619; i
    // = 30 gives (130, 130). The x values repeat after 1,080 calls and the y values after 520, so
    // a pair recurs only after 14,040.
    static Vector2 PointerAt(int i) {
        return {static_cast<float>(100 + (i * 37) % 1080),
                static_cast<float>(100 + (i * 53) % 520)};
    }
};

void BM_PickingStepAmongThousandBoxes(benchmark::State& state) {
    BoxWall wall;
    int i = 0;
    for (auto _ : state) {
        wall.input->MouseMovedTo(BoxWall::PointerAt(i++));
        // Only these two modules are stepped, not the whole runtime, which keeps physics steps and
        // rendering out of the figure. Input goes first so that picking works from this
        // iteration's pointer.
        wall.input->OnFrameStart();
        wall.picking->OnFrameStart();
    }
    PointerPicking* picking = wall.picking;
    // Taken from the module as it stands, not divided by the iterations.
    state.counters["rays"] = static_cast<double>(picking->RaycastCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PickingStepAmongThousandBoxes);

// The same rays cast straight through the physics facade, for comparison.
void BM_RawRaysAmongThousandBoxes(benchmark::State& state) {
    BoxWall wall;
    int i = 0;
    int hits = 0;
    for (auto _ : state) {
        // The same pointer sequence and input step as in the picking benchmark, so the difference
        // between the two figures comes from the picking module's work around its ray.
        wall.input->MouseMovedTo(BoxWall::PointerAt(i++));
        wall.input->OnFrameStart();
        const Vector3 m = wall.input->MousePosition();
        RaycastHit hit;
        // The ray ends at the camera's far plane, and a miss adds nothing to the count.
        hits += Physics::Raycast(wall.camera->ScreenPointToRay(m), hit, wall.camera->farClipPlane)
                    ? 1
                    : 0;
    }
    // Using the total keeps the compiler from dropping the casts' results.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawRaysAmongThousandBoxes);

}  // namespace

BENCHMARK_MAIN();
