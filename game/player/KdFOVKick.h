#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"

namespace engine {
class Camera;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// Widens the camera's field of view when running starts and narrows it back when it ends, along
// `IncreaseCurve` (0 to 1 over the kick). An interrupted kick resumes where the view stands.
class KdFOVKick {
public:
    inline static const char* const kNoCameraMessage =
        "FOVKick camera is null, please supply the camera to the constructor";
    inline static const char* const kNoCurveMessage =
        "FOVKick Increase curve is null, please define the curve for the field of view kicks";

    engine::Ref<engine::Camera> Camera;
    // Field of view at Setup, degrees.
    float originalFov = 0.0f;
    // Extra degrees at the full kick.
    float FOVIncrease = 3.0f;
    // Seconds to reach the full kick and to return.
    float TimeToIncrease = 1.0f;
    float TimeToDecrease = 1.0f;
    // Empty means none: the editor must supply it.
    engine::AnimationCurve IncreaseCurve;

    // Validates and remembers the camera and its field of view. Without a camera or a curve it
    // logs the error and returns false: the caller's start-up stops there.
    bool Setup(engine::Camera* camera);
    void ChangeCamera(engine::Camera* camera);
    engine::Routine FOVKickUp();
    engine::Routine FOVKickDown();

    static void Register(engine::TypeRegistry& registry);

private:
    // Kick time matching the camera's current field of view.
    float ResumeTime() const;
};

}  // namespace Korvex
