/*
 * Puts the whole game on top of a SceneHarness, which owns the runtime, and drives input through
 * the device module found there. Types are registered first, then the modules are installed from
 * the setup callback while the SceneHarness is being constructed.
 */
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "EngineSetup.h"
#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"

namespace engine::testing {

HarnessOptions GameHarness::ShippedContent() {
    HarnessOptions options;
    options.contentDir = SR_SHIPPED_CONTENT_DIR;
    return options;
}

GameHarness::GameHarness(HarnessOptions options) {
    // Tests never listen: OpenAL Soft's null output, without probing for a sound server.
    setenv("ALSOFT_DRIVERS", "null", 0);
    range::RegisterAllTypes();
    // Taken out before options.setup is overwritten, so the caller's own setup still runs, after
    // the game's modules are in.
    auto given = std::move(options.setup);
    options.setup = [given](Runtime& rt) {
        // The harness has added its null renderer already.
        range::InstallModules(rt, false);
        if (given) {
            given(rt);
        }
    };
    m_scene = std::make_unique<SceneHarness>(std::move(options));
    m_device = m_scene->Rt().GetModule<DeviceInput>();
    m_pointer = std::make_unique<PointerScript>(*m_device, [this] { m_scene->Frame(); });
}

GameObject& GameHarness::Place(std::string_view templatePath, Vector3 position) {
    auto prefab = Resources::Load<Prefab>(templatePath);
    EXPECT_TRUE(prefab) << templatePath;
    GameObject* placed = Instantiate(*prefab, position, Quaternion::Identity());
    // Runs one frame so the new object has started before the caller uses it.
    Frame();
    return *placed;
}

}  // namespace engine::testing
