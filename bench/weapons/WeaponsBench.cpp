// Level 7 of the shipped content with the pump shotgun in hand, aimed at the middle of the
// gallery and firing every frame (eight pellets a shot, with their impact marks and target
// counting), headless on the simulated clock:
//   - BM_ShotgunShot: one shot's game logic and physics queries (the weapon's frame step);
//   - BM_Level7FrameFiring / BM_Level7FrameIdle: the whole frame with and without the shot.
#include <benchmark/benchmark.h>

#include <memory>

#include "EngineSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "game/input/InputConfigurationSet.h"
#include "game/input/InputManager.h"
#include "game/input/StandaloneController.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "game/weapons/WeaponTypesRegistration.h"

namespace {

using namespace engine;

struct Range {
    Range() {
        Log::SetConsoleEnabled(false);
        range::RegisterAllTypes();
        Korvex::RegisterWeaponTypes(TypeRegistry::Get());
        RuntimeOptions o;
        o.contentDir = SR_BENCH_CONTENT_DIR;
        o.dataDir = "/tmp/sr-bench-weapons";
        o.clock = std::make_unique<SimulatedClock>();
        clock = static_cast<SimulatedClock*>(o.clock.get());
        rt = std::make_unique<Runtime>(std::move(o));
        range::InstallModules(*rt, true);

        GameObject* rig = GameObject::Create("Input");
        rig->SetActive(false);
        auto* manager = rig->AddComponent<Korvex::InputManager>();
        manager->configurationFile =
            Resources::Load<Korvex::InputConfigurationSet>("Input/Default");
        manager->dontDestroyOnLoad(true);
        rig->AddComponent<Korvex::StandaloneController>();
        rig->SetActive(true);

        rt->Scenes().LoadNow(rt->Settings().SceneIndexOf("Scenes/Home"));
        Frame();
        range::Utils_::Level = 7;
        rt->Scenes().LoadNow(rt->Settings().SceneIndexOf("Scenes/Level"));
        Frame();
        ui = FindObjectOfType<range::Ui_Man>();
        ui->info_ok();
        // The shotgun in hand, as the weapon switch would leave it.
        Transform& holder = *GameObject::Find("Player")->GetTransform().Find("Main Camera/Weapons");
        for (Transform* weapon : holder.Children()) {
            weapon->GetGameObject().SetActive(weapon->GetGameObject().Name() == "Shotgun");
        }
        GivePhysicMaterials();
        GameObject* eye = GameObject::Find("Player/Main Camera");
        eye->GetTransform().LookAt(Vector3(0, 1.2f, 12));
        Frame();
        shotgun =
            holder.Find("Shotgun")->GetGameObject().GetComponent<Korvex::WeaponAttackSystem>();
        shotgun->Delay1(0.0f);
        shotgun->Start();  // takes the new delay as its shot interval
        magazine = shotgun->WeaponReloadSystem();
        range::Ui_Man::isfire = true;
    }
    ~Range() { range::Ui_Man::isfire = false; }

    // The targets' surfaces as the finished levels give them, so impacts make their marks.
    void GivePhysicMaterials() {
        auto load = [](const char* name) {
            return Resources::Load<PhysicMaterial>(std::string("Effects/PhysicMaterials/") + name);
        };
        auto steel = load("Steel"), wood = load("Wood"), glass = load("Glass"),
             ground = load("Ground");
        for (Collider* c : FindObjectsOfType<Collider>()) {
            const GameObject& go = c->GetGameObject();
            c->SetSharedMaterial(go.CompareTag("Target") || go.CompareTag("Target3") ? steel
                                 : go.CompareTag("Target2")                          ? wood
                                 : go.CompareTag("Target4")                          ? glass
                                                                                     : ground);
        }
    }
    // Endless budget: the level neither ends nor offers a continue while it is measured.
    void Refill() {
        magazine->BulletCount(magazine->MaxBulletCount());
        ui->Total_buttlets = 1000;
        ui->Total_target = 1000;
        FindObjectOfType<range::TimeCount>()->timer = 60.0f;
    }
    void Frame() {
        clock->Advance(1.0 / 60.0);
        rt->Tick();
    }

    SimulatedClock* clock = nullptr;
    std::unique_ptr<Runtime> rt;
    range::Ui_Man* ui = nullptr;
    Korvex::WeaponAttackSystem* shotgun = nullptr;
    Korvex::WeaponReloadSystem* magazine = nullptr;
};

Range& TheRange() {
    static Range r;
    return r;
}

void BM_ShotgunShot(benchmark::State& state) {
    Range& r = TheRange();
    range::Ui_Man::isfire = true;
    for (auto _ : state) {
        state.PauseTiming();
        r.Refill();
        r.Frame();
        state.ResumeTiming();
        r.shotgun->AttackBehaviour();
    }
}
BENCHMARK(BM_ShotgunShot)->Unit(benchmark::kMicrosecond);

void BM_Level7FrameFiring(benchmark::State& state) {
    Range& r = TheRange();
    range::Ui_Man::isfire = true;
    for (auto _ : state) {
        r.Refill();
        r.Frame();
    }
}
BENCHMARK(BM_Level7FrameFiring)->Unit(benchmark::kMicrosecond);

void BM_Level7FrameIdle(benchmark::State& state) {
    Range& r = TheRange();
    range::Ui_Man::isfire = false;
    for (int i = 0; i < 900; ++i) {
        r.Refill();
        r.Frame();  // the marks of the firing run expire
    }
    for (auto _ : state) {
        r.Refill();
        r.Frame();
    }
}
BENCHMARK(BM_Level7FrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
