// Input mapping costs: the manager's frame step, a query by name, and the mapping file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInput.h"
#include "game/input/InputLoaderXML.h"
#include "game/input/InputManager.h"
#include "game/input/InputSaverXML.h"

#include "AllocationCounter.h"

namespace {

using namespace engine;
using namespace Korvex;

// Four configurations of 16 axes: 6 buttons, 4 digital axes, 2 mouse axes, 2 analog axes, an
// analog button and a remote axis.
ConfigurationList MakeConfigurations() {
    ConfigurationList list;
    for (int c = 0; c < 4; ++c) {
        // The fixture assigns configurations to players by these names, Player0 to Player3.
        auto configuration = std::make_shared<InputConfiguration>("Player" + std::to_string(c));
        for (int i = 0; i < 16; ++i) {
            auto a = std::make_shared<AxisConfiguration>("Axis" + std::to_string(i));
            if (i < 6) {
                a->type = InputType::Button;
                // Gives keys A to F, provided KeyCode numbers the letters in sequence.
                a->positive = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
            } else if (i < 10) {
                a->type = InputType::DigitalAxis;
                a->positive = KeyCode::W;
                a->negative = KeyCode::S;
                a->sensitivity = 3.0f;
                a->gravity = 3.0f;
            } else if (i < 12) {
                a->type = InputType::MouseAxis;
                a->axis = i - 10;
            } else if (i < 14) {
                a->type = InputType::AnalogAxis;
                // Each configuration reads its own pad, which is why the fixture connects four.
                a->joystick = c;
                a->axis = i - 12;
                a->deadZone = 0.2f;
            } else if (i == 14) {
                a->type = InputType::AnalogButton;
                a->joystick = c;
                a->axis = 5;
            } else {
                a->type = InputType::RemoteAxis;
            }
            // The first button is renamed, so no axis is called "Axis0"; the button query looks
            // for "Fire".
            a->name = i == 0 ? "Fire" : a->name;
            configuration->axes.push_back(a);
        }
        list.push_back(configuration);
    }
    return list;
}

struct Fixture {
    Fixture() {
        Log::SetConsoleEnabled(false);
        RuntimeOptions o;
        o.loadSettings = false;
        o.dataDir = "/tmp/sr-bench-input";
        auto clock = std::make_unique<SimulatedClock>();
        // Taken before the clock is moved into the options, since Frame() still has to advance it
        // after the runtime owns it.
        sim = clock.get();
        o.clock = std::move(clock);
        rt = std::make_unique<Runtime>(std::move(o));
        device = static_cast<DeviceInput*>(&rt->AddModule(std::make_unique<DeviceInput>()));
        for (int j = 0; j < 4; ++j) {
            device->JoystickConnected("Pad");
            // Pads are addressed by the order they were connected in. Half deflection lies beyond
            // the 0.2 dead zone, so the first analog axis of each player has something to report.
            device->JoystickAxis(j, 0, 0.5f);
        }
        // W is the positive key of the digital axes and is not released, so they have a held key
        // to process.
        device->KeyDown(KeyCode::W);
        GameObject* go = GameObject::Create("Input");
        // Kept inactive while the manager is added and set up, so that its configurations and
        // player defaults are in place when it becomes active.
        go->SetActive(false);
        manager = go->AddComponent<InputManager>();
        manager->SetInputConfigurations(MakeConfigurations());
        manager->playerOneDefault("Player0");
        manager->playerTwoDefault("Player1");
        manager->playerThreeDefault("Player2");
        manager->playerFourDefault("Player3");
        go->SetActive(true);
        // One full frame runs here, outside the timed loops.
        Frame();
    }
    void Frame() {
        sim->Advance(1.0 / 60.0);
        rt->Tick();
    }
    SimulatedClock* sim = nullptr;
    std::unique_ptr<Runtime> rt;
    DeviceInput* device = nullptr;
    InputManager* manager = nullptr;
};

void BM_ManagerFrameStep_4Players16Axes(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // Calls the manager alone: the clock does not advance and the runtime does not tick
        // between iterations.
        f.manager->Update();
    }
    state.counters["axes"] = 64;
}
BENCHMARK(BM_ManagerFrameStep_4Players16Axes);

void BM_GetButtonByName(benchmark::State& state) {
    Fixture f;
    // Read after the fixture is built, so its allocations are left out.
    const long before = AllocationCount();
    long queries = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InputManager::GetButton("Fire", PlayerID::Three));
        ++queries;
    }
    const long allocations = AllocationCount() - before;
    // The divisor falls back to 1 so that a run without iterations does not divide by zero.
    state.counters["allocations_per_query"] =
        static_cast<double>(allocations) / static_cast<double>(queries > 0 ? queries : 1);
    // A single allocation anywhere in the loop turns the result into an error, so this also acts
    // as a check.
    if (allocations != 0) {
        state.SkipWithError("GetButton allocated");
    }
}
BENCHMARK(BM_GetButtonByName);

void BM_GetAxisByName(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // For player two this is configuration Player1, analog axis 0 of joystick 1, which the
        // fixture holds at 0.5.
        benchmark::DoNotOptimize(InputManager::GetAxis("Axis12", PlayerID::Two));
    }
}
BENCHMARK(BM_GetAxisByName);

SaveLoadParameters Parameters() {
    SaveLoadParameters p;
    *p.inputConfigurations = MakeConfigurations();
    p.playerOneDefault = "Player0";
    return p;
}

void BM_SaveFile_4Configurations64Axes(benchmark::State& state) {
    const SaveLoadParameters p = Parameters();
    std::string text;
    for (auto _ : state) {
        // Emptied for each pass, so after the loop the size is that of one document, not the sum
        // of them.
        text.clear();
        InputSaverXML saver(&text);
        benchmark::DoNotOptimize(saver.Save(p));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveFile_4Configurations64Axes)->Unit(benchmark::kMicrosecond);

void BM_LoadFile_4Configurations64Axes(benchmark::State& state) {
    std::string text;
    // The document is written once, in memory and before the loop, so neither saving nor disk
    // access is part of the load time.
    InputSaverXML(&text).Save(Parameters());
    for (auto _ : state) {
        // A new loader for each pass; its construction is timed along with Load.
        InputLoaderXML loader(&text);
        auto result = loader.Load();
        if (!result) {
            state.SkipWithError("the document did not load");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LoadFile_4Configurations64Axes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
