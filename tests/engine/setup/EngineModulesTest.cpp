/*
 * Checks that one install call turns a bare runtime into a working program: the modules it adds,
 * their fixed order, and a short physics run on top of them. The fixture's Start registers the
 * engine types, builds the runtime on a simulated clock and installs the modules; Frames then
 * moves that clock and ticks the runtime. No real time passes, so results depend on the number of
 * frames and not on the machine's speed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationModule.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/nav/NavigationModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/picking/PointerPicking.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleModule.h"
#include "engine/services/ClipboardShare.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/ServiceScreens.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/setup/EngineModules.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiSystem.h"
#include "support/TempDir.h"

namespace engine::testing {
namespace {

// A program that uses the engine alone: a runtime on the simulated clock, nothing of the game.
class EngineModulesTest : public ::testing::Test {
protected:
    void Start(EngineModuleOptions modules) {
        Log::SetConsoleEnabled(false);
        RegisterEngineTypes(TypeRegistry::Get());
        RuntimeOptions o;
        o.loadSettings = false;
        o.dataDir = data.Path();
        auto clock = std::make_unique<SimulatedClock>();
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty. The runtime then owns the clock, so this pointer is valid only while rt lives.
        simulated = clock.get();
        o.clock = std::move(clock);
        rt = std::make_unique<Runtime>(std::move(o));
        InstallEngineModules(*rt, modules);
    }
    // The clock moves before the tick so that each tick sees a sixtieth of a second gone by; 120
    // frames make two simulated seconds.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            simulated->Advance(1.0 / 60.0);
            rt->Tick();
        }
    }

    // Declared before rt, so it is destroyed after it and the runtime never outlives its data
    // directory.
    TempDir data;
    SimulatedClock* simulated = nullptr;
    std::unique_ptr<Runtime> rt;
};

// Pairs a label for failure messages with a type test. The test is a dynamic_cast, so a class
// derived from M matches too.
template <typename M>
std::pair<const char*, std::function<bool(const RuntimeModule&)>> Is(const char* name) {
    return {name, [](const RuntimeModule& m) {
                return dynamic_cast<const M*>(&m) != nullptr;
            }};
}

TEST_F(EngineModulesTest, OneCallInstallsEveryModuleInTheFramesOrder) {
    Start({});
    // Columns: the module, in the order the frame steps them.
    const std::vector<std::pair<const char*, std::function<bool(const RuntimeModule&)>>> order = {
        Is<DeviceInput>("device input"),
        Is<UiSystem>("interface events"),
        Is<ImmediateOverlay>("overlay"),
        Is<PointerPicking>("pointer picking"),
        Is<PhysicsWorld>("physics"),
        Is<NavigationModule>("navigation"),
        Is<AnimationModule>("animation"),
        Is<ParticleModule>("particles"),
        Is<AudioOutput>("audio"),
        Is<SimulatedAdvertising>("advertising"),
        Is<LocalGameServices>("game services"),
        Is<ClipboardShare>("sharing"),
        Is<ServiceScreensModule>("service screens"),
        Is<NullRenderer>("null renderer"),
    };
    const auto& modules = rt->Modules();
    // Must stop the test on a mismatch, because the loop indexes modules by the length of order.
    ASSERT_EQ(modules.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_TRUE(order[i].second(*modules[i])) << i << ": expected " << order[i].first;
    }
}

TEST_F(EngineModulesTest, AWindowedProgramLeavesTheRendererToItself) {
    // Only this one option differs from the defaults; the physics check shows that the other
    // modules are still installed.
    Start({.nullRenderer = false});
    EXPECT_EQ(rt->GetModule<NullRenderer>(), nullptr);
    EXPECT_NE(rt->GetModule<PhysicsWorld>(), nullptr);
}

TEST_F(EngineModulesTest, AProgramOnTheEngineAloneRunsItsFrames) {
    Start({});
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    // One unit high and centred at -0.5, the floor has its top at y = 0, so a crate one unit high
    // comes to rest with its centre at 0.5.
    floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    GameObject* crate = GameObject::Create("Crate");
    crate->GetTransform().SetPosition({0, 3, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    Frames(120);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f) << "fell and landed";
    RaycastHit hit;
    // The ray starts above both objects and must report the nearer one, the crate, not the floor
    // beneath it.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider->Name(), "Crate");
    // Content can name the engine's components.
    for (const char* type : {"BoxCollider", "CylinderCollider", "Animator", "NavMeshAgent",
                             "AudioSource", "Camera", "Text"}) {
        EXPECT_NE(TypeRegistry::Get().FindComponent(type), nullptr) << type;
    }
}

}  // namespace
}  // namespace engine::testing
