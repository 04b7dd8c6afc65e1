#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// The walking head bob: the camera's rest position plus a looping curve read at two cycle
// positions, one sideways and one vertical, that advance with the distance walked.
class KdCurveControlledBob {
public:
    // Amplitudes in the camera's local units.
    float HorizontalBobRange = 0.33f;
    float VerticalBobRange = 0.33f;
    // One bob period: a wave over 2 time units.
    engine::AnimationCurve Bobcurve{
        {0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {1.5f, -1.0f}, {2.0f, 0.0f}};
    // Speed of the vertical cycle relative to the sideways one.
    float VerticaltoHorizontalRatio = 1.0f;

    // `bobBaseInterval`: distance walked per bob period.
    void Setup(const engine::Transform& camera, float bobBaseInterval);
    // The camera's local position for this step at `speed` (units per second); its depth is 0.
    engine::Vector3 DoHeadBob(float speed);

    float CyclePositionX() const { return m_CyclePositionX; }
    float CyclePositionY() const { return m_CyclePositionY; }

    static void Register(engine::TypeRegistry& registry);

private:
    float m_CyclePositionX = 0.0f;
    float m_CyclePositionY = 0.0f;
    float m_BobBaseInterval = 0.0f;
    engine::Vector3 m_OriginalCameraPosition;
    float m_Time = 0.0f;
};

}  // namespace Korvex
