#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/player/IFirstPersonBody.h"
#include "game/player/KdCurveControlledBob.h"
#include "game/player/KdLerpControlledBob.h"

namespace engine {
class Camera;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// Applies the walking bob and the landing dip to the camera of a rigid-body first-person
// controller, which does not bob its camera itself.
class KdHeadBob : public engine::Component {
public:
    engine::Ref<engine::Camera> Camera;
    KdCurveControlledBob motionBob;
    KdLerpControlledBob jumpAndLandingBob;
    engine::Ref<IFirstPersonBody> rigidbodyFirstPersonController;
    // Distance per bob period, and its factor while running.
    float StrideInterval = 0.0f;
    float RunningStrideLengthen = 0.0f;

    void Start() override;
    void Update() override;

    static void Register(engine::TypeRegistry& registry);

private:
    bool m_PreviouslyGrounded = false;
    engine::Vector3 m_OriginalCameraPosition;
    bool m_Ready = false;
};

}  // namespace Korvex
