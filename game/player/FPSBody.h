#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/InverseKinematics.h"

namespace engine {
class Animator;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class FPController;

// The player's visible first-person body, under the player's root next to the root's
// FPController: feeds the body's animator with the movement input and the crouch state, lowers
// the model while crouched, and plants the feet after the animator's IK pass.
class FPSBody : public engine::Component {
public:
    // Local heights of the body model standing and crouched.
    float default_Y = 0.0f;
    float crouch_Y = 0.0f;
    InverseKinematics inverseKinematics;

    void Start() override;
    void Update() override;
    void OnAnimatorIK(int layerIndex) override;

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Ref<FPController> controller;
    engine::Ref<engine::Animator> animator;
};

}  // namespace Korvex
