/*
 * Builds a scene harness with the engine's and the decor's types registered, the needed modules
 * added and the screen size fixed. Tests advance time through H(), press keys through input, read
 * drawn text from overlay and script drags through pointer. The script's steps run frames of the
 * same harness, so a drag and the tested objects share one clock.
 */
#pragma once

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/picking/PointerPicking.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/level/DecorTypes.h"
#include "support/SceneHarness.h"

namespace range::testing {

// The decor's test content on a 1280 × 720 screen with device input, interface events, the
// overlay, physics and the picking of colliders, and a scripted pointer.
class DecorHarness {
public:
    explicit DecorHarness(engine::testing::HarnessOptions options = Options()) {
        // The caller's set-up is taken out first because the wrapper below replaces it. It then
        // runs last, when the types are registered and the modules are in place.
        auto given = std::move(options.setup);
        options.setup = [given](engine::Runtime& rt) {
            engine::TypeRegistry& r = engine::TypeRegistry::Get();
            engine::RegisterUiTypes(r);
            engine::RegisterRenderTypes(r);
            engine::RegisterPhysicsTypes(r);
            RegisterDecorTypes(r);
            rt.AddModule(std::make_unique<engine::DeviceInput>());
            rt.AddModule(std::make_unique<engine::UiSystem>());
            rt.AddModule(std::make_unique<engine::ImmediateOverlay>());
            rt.AddModule(std::make_unique<engine::PhysicsWorld>(rt));
            rt.AddModule(std::make_unique<engine::PointerPicking>());
            if (given) {
                given(rt);
            }
        };
        m_harness = std::make_unique<engine::testing::SceneHarness>(std::move(options));
        m_harness->Rt().App().screenWidth = 1280;
        m_harness->Rt().App().screenHeight = 720;
        input = m_harness->Rt().GetModule<engine::DeviceInput>();
        overlay = m_harness->Rt().GetModule<engine::ImmediateOverlay>();
        // The callback captures this, so a DecorHarness has to stay at the address where it was
        // built.
        pointer = std::make_unique<engine::PointerScript>(*input, [this] { m_harness->Frame(); });
    }

    static engine::testing::HarnessOptions Options() {
        engine::testing::HarnessOptions o;
        o.contentDir = SR_DECOR_TEST_CONTENT_DIR;
        return o;
    }

    engine::testing::SceneHarness& H() { return *m_harness; }

    // The runtime owns the modules, so these two pointers are valid only while m_harness lives.
    engine::DeviceInput* input = nullptr;
    engine::ImmediateOverlay* overlay = nullptr;
    std::unique_ptr<engine::PointerScript> pointer;

private:
    std::unique_ptr<engine::testing::SceneHarness> m_harness;
};

}  // namespace range::testing
