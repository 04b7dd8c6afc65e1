/*
 * Runs the field-of-view kick as two coroutines over one shared camera. Setup must succeed first,
 * because it records the resting view that both kicks add to. Each kick derives its starting t
 * from the view as it stands, then writes one value per frame.
 */
#include "game/player/KdFOVKick.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Korvex {

bool KdFOVKick::Setup(engine::Camera* camera) {
    if (!camera) {
        engine::Log::Error(kNoCameraMessage);
        return false;
    }
    if (IncreaseCurve.Length() == 0) {
        engine::Log::Error(kNoCurveMessage);
        return false;
    }
    Camera = camera;
    originalFov = camera->fieldOfView;
    return true;
}

// `originalFov` stays as Setup left it, so kicks on the new camera still start from and return to
// the first camera's view.
void KdFOVKick::ChangeCamera(engine::Camera* camera) {
    Camera = camera;
}

// With a rest of 60, an increase of 3 and a view now at 61.5, this gives 0.5.
float KdFOVKick::ResumeTime() const {
    return std::fabs((Camera->fieldOfView - originalFov) / FOVIncrease);
}

engine::Routine KdFOVKick::FOVKickUp() {
    if (!Camera) {
        co_return;
    }
    float t = ResumeTime();
    while (t < TimeToIncrease) {
        // Checked again after each wait, since the reference can become empty between frames.
        if (!Camera) {
            co_return;
        }
        Camera->fieldOfView =
            originalFov + IncreaseCurve.Evaluate(t / TimeToIncrease) * FOVIncrease;
        t += engine::Time::DeltaTime();
        co_await engine::WaitForEndOfFrame{};
    }
}

engine::Routine KdFOVKick::FOVKickDown() {
    if (!Camera) {
        co_return;
    }
    float t = ResumeTime();
    while (t > 0.0f) {
        if (!Camera) {
            co_return;
        }
        Camera->fieldOfView =
            originalFov + IncreaseCurve.Evaluate(t / TimeToDecrease) * FOVIncrease;
        t -= engine::Time::DeltaTime();
        co_await engine::WaitForEndOfFrame{};
    }
    // The loop ends without writing at t = 0, so the exact resting view is set here.
    if (Camera) {
        Camera->fieldOfView = originalFov;
    }
}

void KdFOVKick::Register(engine::TypeRegistry& registry) {
    registry.Record<KdFOVKick>("KdFOVKick")
        .Field("FOVIncrease", &KdFOVKick::FOVIncrease)
        .Field("TimeToIncrease", &KdFOVKick::TimeToIncrease)
        .Field("TimeToDecrease", &KdFOVKick::TimeToDecrease)
        .Field("IncreaseCurve", &KdFOVKick::IncreaseCurve);
}

}  // namespace Korvex
