/*
 * Feeds the body model's animator and height from player input and the controller's crouch state.
 * Start looks up the animator on this object and the controller on the root, then hands the
 * animator to the foot IK. Update sets the animator parameters and slides the model between its
 * two heights, and the IK callback places the feet. If either lookup fails, Update returns without
 * touching anything.
 */
#include "game/player/FPSBody.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "game/input/UInput.h"
#include "game/player/FPController.h"

namespace Korvex {

namespace {

// Metres per second of the model's move between its standing and crouched heights.
constexpr float kHeightRate = 7.0f;

}  // namespace

void FPSBody::Start() {
    animator = GetComponent<engine::Animator>();
    controller = GetTransform().Root().GetGameObject().GetComponent<FPController>();
    if (!animator || !controller) {
        engine::Log::Error(engine::Format("FPSBody on '{0}' needs an Animator on its object and "
                                          "an FPController on its root; the body stays still",
                                          GetGameObject().Name()),
                           this);
        return;
    }
    inverseKinematics.Init(*animator);
}

void FPSBody::Update() {
    engine::Animator* anim = animator.Get();
    FPController* owner = controller.Get();
    if (!anim || !owner) {
        return;
    }
    const float v = UInput::GetAxis("Vertical");
    const float h = UInput::GetAxis("Horizontal");
    // Magnitudes are added so that opposite signs cannot cancel: v = 0.5 with h = -0.5 still
    // counts as input.
    if (engine::Mathf::Clamp01(std::fabs(v) + std::fabs(h)) > 0.0f) {
        // At the controller's run speed the animator gets 2 whatever the axis reads; otherwise it
        // gets the signed axis, so walking back is negative.
        anim->SetFloat("Speed", owner->fpSpeed == owner->m_RunSpeed ? 2.0f : v);
        anim->SetFloat("Direction", h);
    }
    const bool crouched = owner->FPCrouch().IsCrouch();
    anim->SetBool("IsCrouching", crouched);

    engine::Transform& t = GetTransform();
    engine::Vector3 p = t.LocalPosition();
    // MoveTowards stops at the target without overshooting; a 0.02 s frame moves the model at most
    // 0.14.
    p.y = engine::Mathf::MoveTowards(p.y, crouched ? crouch_Y : default_Y,
                                     kHeightRate * engine::Time::DeltaTime());
    t.SetLocalPosition(p);
}

void FPSBody::OnAnimatorIK(int /*layerIndex*/) {
    // Needs no check here: when Start returned before Init, FootIK finds no animator and does
    // nothing.
    inverseKinematics.FootIK();
}

void FPSBody::Register(engine::TypeRegistry& registry) {
    InverseKinematics::Register(registry);
    registry.Component<FPSBody>("FPSBody")
        .Field("default_Y", &FPSBody::default_Y)
        .Field("crouch_Y", &FPSBody::crouch_Y)
        .Field("inverseKinematics", &FPSBody::inverseKinematics);
}

}  // namespace Korvex
