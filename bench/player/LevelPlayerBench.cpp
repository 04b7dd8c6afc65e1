// The level scene of the shipped content during play with the first-person player, headless on
// the simulated clock: the player at the firing line with one weapon (the pistol) in hand, the
// crosshair and the HUD, a finger circling on the view so the look runs every frame.
//   - LevelScenePlayerFrame/<level>: the game logic and physics of a frame: from the end of the
//     device-input and interface modules' frame start (pointer hit tests, picking) to the
//     first module's render step, so the physics steps with every component's physics step,
//     the frame and late steps, the routines and the animation pass with its IK callbacks;
//   - LevelScenePlayerWholeFrame/<level>: the whole frame, the interface and the null renderer
//     included;
//   - LevelScenePlayerFrameFiring: its game logic and physics with the fire button held too,
//     the magazine kept full and the level's budget topped up (a shot whenever the weapon's
//     cool-down allows);
//   - LevelSceneWithoutPlayerFrame: the game logic and physics of the same scene with the
//     player taken out, for the share that the player, its weapon, crosshair and HUD add;
//   - PlayerQuery/<n>: the physics queries of the player, one at a time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "EngineSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInput.h"
#include "engine/math/Vector2.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/player/FPController.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "support/PlayerLevel.h"

namespace {

using namespace engine;

constexpr const char* kDataDir = "/tmp/sr-bench-player-level";

bool HasWeaponInHand(benchmark::State& state) {
    auto* inventory = FindObjectOfType<Korvex::PlayerInventory>();
    if (!inventory || !inventory->GetActiveWeapon()) {
        state.SkipWithError("the level's player has no weapon in hand");
        return false;
    }
    return true;
}

void LevelScenePlayerFrame(benchmark::State& state) {
    bench::PlayerLevel s(static_cast<int>(state.range(0)), true, SR_BENCH_CONTENT_DIR, kDataDir);
    if (!HasWeaponInHand(state)) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        s.LookFrame(++i);
        state.SetIterationTime(s.logic.seconds);
    }
}
BENCHMARK(LevelScenePlayerFrame)->Arg(1)->Arg(7)->UseManualTime()->Unit(benchmark::kMicrosecond);

void LevelScenePlayerWholeFrame(benchmark::State& state) {
    bench::PlayerLevel s(static_cast<int>(state.range(0)), true, SR_BENCH_CONTENT_DIR, kDataDir);
    if (!HasWeaponInHand(state)) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        s.LookFrame(++i);
    }
}
BENCHMARK(LevelScenePlayerWholeFrame)->Arg(1)->Unit(benchmark::kMicrosecond);

void LevelScenePlayerFrameFiring(benchmark::State& state) {
    bench::PlayerLevel s(1, true, SR_BENCH_CONTENT_DIR, kDataDir);
    if (!HasWeaponInHand(state)) {
        return;
    }
    auto* magazine = FindObjectOfType<Korvex::PlayerInventory>()
                         ->GetActiveWeapon()
                         ->GetComponent<Korvex::WeaponReloadSystem>();
    const int32_t before = range::Ui_Man::bb_count;
    int i = 0;
    for (auto _ : state) {
        // Never empty, so no reload interrupts the firing.
        magazine->BulletCount(12);
        range::Ui_Man::isfire = true;
        s.LookFrame(++i);
        state.SetIterationTime(s.logic.seconds);
    }
    range::Ui_Man::isfire = false;
    state.counters["shots"] = static_cast<double>(range::Ui_Man::bb_count - before);
    if (range::Ui_Man::bb_count == before) {
        state.SkipWithError("the held fire button fired nothing");
    }
}
BENCHMARK(LevelScenePlayerFrameFiring)->UseManualTime()->Unit(benchmark::kMicrosecond);

void LevelSceneWithoutPlayerFrame(benchmark::State& state) {
    bench::PlayerLevel s(1, false, SR_BENCH_CONTENT_DIR, kDataDir);
    int i = 0;
    for (auto _ : state) {
        s.LookFrame(++i);
        state.SetIterationTime(s.logic.seconds);
    }
}
BENCHMARK(LevelSceneWithoutPlayerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The physics queries the player makes in a frame, one at a time, standing at the firing line:
//   0: the ground probe under the body against every layer (it starts inside the body's own
//      capsule), 1: the same without the "Player" layer, as the controller casts it,
//   2: the water probe around the camera, 3: the footstep ray, 4: a grounded move.
void PlayerQuery(benchmark::State& state) {
    bench::PlayerLevel s(1, true, SR_BENCH_CONTENT_DIR, kDataDir);
    auto* player = FindObjectOfType<Korvex::FPController>();
    const Vector3 body = player->GetTransform().Position();
    const Vector3 eye = player->Camera()->GetTransform().Position();
    auto* controller = player->FPCharacterController();
    const int withoutPlayer = ~(1 << LayerMask::NameToLayer("Player"));
    static const char* const kLabels[] = {"ground probe, every layer", "ground probe",
                                          "water probe", "footstep ray", "grounded move"};
    state.SetLabel(kLabels[state.range(0)]);
    int found = 0;
    for (auto _ : state) {
        RaycastHit hit;
        switch (state.range(0)) {
            case 0:
            case 1:
                found += Physics::SphereCast(
                    body, controller->Radius(), Vector3::Down(), hit, controller->Height() * 0.5f,
                    state.range(0) == 0 ? Physics::kAllLayers : withoutPlayer,
                    QueryTriggerInteraction::Ignore);
                break;
            case 2:
                found += static_cast<int>(Physics::OverlapSphere(eye, 0.1f).size());
                break;
            case 3:
                found += Physics::Raycast(body, Vector3::Down(), hit);
                break;
            default:
                controller->Move(Vector3{0.0f, -0.2f, 0.0f});
                break;
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(PlayerQuery)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
