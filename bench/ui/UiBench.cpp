// Widget work of the interface, headless: a canvas of 200 widgets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace engine;

struct Fixture {
    std::unique_ptr<Runtime> rt;
    DeviceInput* input = nullptr;
    UiSystem* ui = nullptr;
    std::vector<Text*> labels;

    Fixture() {
        RuntimeOptions o;
        o.loadSettings = false;
        o.clock = std::make_unique<SimulatedClock>();
        o.dataDir = "/tmp/sr-bench-ui";
        rt = std::make_unique<Runtime>(std::move(o));
        RegisterUiTypes(TypeRegistry::Get());
        AddBuiltinUiAssets(rt->GetResources());
        // AddModule hands back a base reference, hence the cast; the runtime owns the module and
        // these pointers only borrow it.
        input = static_cast<DeviceInput*>(&rt->AddModule(std::make_unique<DeviceInput>()));
        ui = static_cast<UiSystem*>(&rt->AddModule(std::make_unique<UiSystem>()));
        rt->App().screenWidth = 1280;
        rt->App().screenHeight = 720;
        // 20 windows, each a panel with 4 labels, 4 icons and a button: 200 widgets.
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        for (int w = 0; w < 20; ++w) {
            // Five columns 360 apart and four rows 250 apart, centred on the origin: window 0 sits
            // at (-720, -375), window 7 at (0, -125) and window 19 at (720, 375).
            GameObject* panel = Rect(
                canvas,
                {static_cast<float>((w % 5) * 360 - 720), static_cast<float>((w / 5) * 250 - 375)},
                {340, 230});
            panel->AddComponent<Image>();
            for (int i = 0; i < 4; ++i) {
                // The four rows sit at y = 80, 40, 0 and -40, each label with its icon at the same
                // height.
                GameObject* l =
                    Rect(panel, {-80, 80.0f - 40.0f * static_cast<float>(i)}, {160, 36});
                Text* t = l->AddComponent<Text>();
                t->SetFontSize(24);
                t->SetText("LEVEL: " + std::to_string(i));
                // Window w's label i ends up at index w * 4 + i, 80 labels in all.
                labels.push_back(t);
                Rect(panel, {100, 80.0f - 40.0f * static_cast<float>(i)}, {32, 32})
                    ->AddComponent<Image>();
            }
            GameObject* b = Rect(panel, {0, -90}, {200, 40});
            b->AddComponent<Image>();
            b->AddComponent<Button>();
        }
        // The pointer gets a fixed resting place, and one full tick does the first-time work
        // before anything is timed.
        input->MouseMovedTo({400, 300});
        rt->Tick();
    }
    GameObject* Rect(GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::Create("W");
        go->GetTransform().SetParent(&parent->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchoredPosition(at);
        r->SetSizeDelta(size);
        return go;
    }
};

// A frame in which 8 labels change and nothing else does: the event system's pass (the
// pointer rests) and the upkeep before drawing (re-shaping the 8 labels).
void BM_FrameWithEightLabelsChanged(benchmark::State& state) {
    Fixture f;
    int n = 0;
    // The two strings differ and alternate with `n`, so every pass really changes the text; both
    // have two characters, which keeps the passes comparable.
    const std::string values[2] = {"12", "11"};
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) {
            // Every tenth label, indices 0 to 70, so the changes are spread over eight different
            // windows (0, 2, 5, 7, 10, 12, 15 and 17) instead of falling in neighbouring ones.
            f.labels[static_cast<size_t>(i * 10)]->SetText(values[n & 1]);
        }
        // The two steps are called directly instead of through a tick, which leaves the rest of
        // the runtime's frame out of the figure.
        f.ui->OnFrameStart();
        f.ui->OnRender();
        ++n;
    }
}
BENCHMARK(BM_FrameWithEightLabelsChanged);

// Every rectangle laid out again (the window changed size) and one hit test.
void BM_FullRelayoutAndHitTest(benchmark::State& state) {
    Fixture f;
    int n = 0;
    for (auto _ : state) {
        // The first pass sets 1282 and the next 1280. As the fixture starts at 1280, the size
        // differs from the previous one on every pass, the first included.
        f.rt->App().screenWidth = (n++ & 1) ? 1280 : 1282;
        // No frame runs in this loop, so the layout work measured is what the hit test itself sets
        // off.
        benchmark::DoNotOptimize(f.ui->Raycast({400, 300}));
    }
}
BENCHMARK(BM_FullRelayoutAndHitTest);

}  // namespace

BENCHMARK_MAIN();
