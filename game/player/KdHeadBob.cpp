/*
 * Rebuilds the camera's local position each frame from the stride bob minus the landing dip. Start
 * records the rest position and sets the ready flag, without which Update does nothing. Update
 * then watches the grounded flag and starts a dip on the change from air to ground.
 */
#include "game/player/KdHeadBob.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Korvex {

void KdHeadBob::Start() {
    if (!Camera || !rigidbodyFirstPersonController) {
        engine::Log::Error(engine::Format("KdHeadBob on '{0}' needs its Camera and its "
                                          "rigidbodyFirstPersonController; the camera stays still",
                                          GetGameObject().Name()),
                           this);
        // Leaves `m_Ready` false, so Update returns early from then on.
        return;
    }
    motionBob.Setup(Camera->GetTransform(), StrideInterval);
    m_OriginalCameraPosition = Camera->GetTransform().LocalPosition();
    m_Ready = true;
}

void KdHeadBob::Update() {
    IFirstPersonBody* body = rigidbodyFirstPersonController.Get();
    if (!m_Ready || !body || !Camera) {
        return;
    }
    engine::Transform& camera = Camera->GetTransform();
    const engine::Vector3 velocity = body->Velocity();
    const bool grounded = body->Grounded();
    engine::Vector3 position;
    if (velocity.SqrMagnitude() > 0.0f && grounded) {
        // The factor scales the speed, not the curve: 4 units per second with a factor of 0.7 is
        // passed on as 2.8.
        camera.SetLocalPosition(motionBob.DoHeadBob(
            velocity.Magnitude() * (body->Running() ? RunningStrideLengthen : 1.0f)));
        position = camera.LocalPosition();
    } else {
        position = camera.LocalPosition();
        // Height goes back to rest before the dip is subtracted; otherwise the offset would pile
        // up frame after frame.
        position.y = m_OriginalCameraPosition.y;
    }
    position.y -= jumpAndLandingBob.Offset();
    camera.SetLocalPosition(position);

    // The previous flag starts false, so the first update on the ground also plays a dip. The
    // offset was read above, so a new dip shows from the next update.
    if (!m_PreviouslyGrounded && grounded) {
        jumpAndLandingBob.Play(*this);
    }
    m_PreviouslyGrounded = grounded;
}

void KdHeadBob::Register(engine::TypeRegistry& registry) {
    registry.Component<KdHeadBob>("KdHeadBob")
        .Field("Camera", &KdHeadBob::Camera)
        .Field("motionBob", &KdHeadBob::motionBob)
        .Field("jumpAndLandingBob", &KdHeadBob::jumpAndLandingBob)
        .Field("rigidbodyFirstPersonController", &KdHeadBob::rigidbodyFirstPersonController)
        .Field("StrideInterval", &KdHeadBob::StrideInterval)
        .Field("RunningStrideLengthen", &KdHeadBob::RunningStrideLengthen);
}

}  // namespace Korvex
