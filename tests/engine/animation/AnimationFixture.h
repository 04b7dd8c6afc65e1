#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/TypeRegistry.h"
#include "support/SceneHarness.h"

namespace engine::testing {

// A runtime with the animation module over this folder's content. "Templates/Walker" is a
// small humanoid: hips 1 m up, legs of two 0.45 m bones straight down (feet at 0.1 m), a spine
// and head, and a "Marker" child whose x each test clip sets to tell the states apart.
class AnimationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        h.reset();  // one runtime at a time, also when a table case starts afresh
        RegisterAnimationTypes(TypeRegistry::Get());
        HarnessOptions o;
        o.contentDir = ANIMATION_TEST_CONTENT;
        o.setup = [](Runtime& rt) {
            rt.AddModule(std::make_unique<AnimationModule>());
        };
        h = std::make_unique<SceneHarness>(std::move(o));
    }
    void TearDown() override { h.reset(); }

    GameObject* Walker() {
        GameObject* go = h->Spawn("Templates/Walker");
        EXPECT_NE(go, nullptr);
        return go;
    }
    static Transform& Bone(GameObject* go, const char* path) {
        Transform* t = go->GetTransform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    static float Marker(GameObject* go) { return Bone(go, "Marker").LocalPosition().x; }

    std::unique_ptr<SceneHarness> h;
};

}  // namespace engine::testing
