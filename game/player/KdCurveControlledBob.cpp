/*
 * Turns movement speed into a camera position that swings along a repeating curve. Setup must run
 * first, as it stores the rest position, the interval and the curve's last key time, which serves
 * as the cycle length. Each DoHeadBob call samples the curve at two separate phases, then moves
 * both on.
 */
#include "game/player/KdCurveControlledBob.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Korvex {

void KdCurveControlledBob::Setup(const engine::Transform& camera, float bobBaseInterval) {
    // Divides the advance in DoHeadBob, so it must not be zero.
    m_BobBaseInterval = bobBaseInterval;
    m_OriginalCameraPosition = camera.LocalPosition();
    m_Time = Bobcurve.LastKeyTime();
}

engine::Vector3 KdCurveControlledBob::DoHeadBob(float speed) {
    // The curve is read before the cycles advance.
    const float x =
        m_OriginalCameraPosition.x + Bobcurve.Evaluate(m_CyclePositionX) * HorizontalBobRange;
    const float y =
        m_OriginalCameraPosition.y + Bobcurve.Evaluate(m_CyclePositionY) * VerticalBobRange;

    // Frame time, which inside a physics step is the step's length.
    const float advance = speed * engine::Time::DeltaTime() / m_BobBaseInterval;
    // Speed 5 over 0.02 s with interval 5 advances x by 0.02; a ratio of 2 advances y by 0.04,
    // giving two vertical swings per horizontal one.
    m_CyclePositionX += advance;
    m_CyclePositionY += advance * VerticaltoHorizontalRatio;
    // Subtracting keeps the overshoot, so the swing does not jump: with length 2, a phase of 2.01
    // goes on at 0.01. One length at most comes off per call, so an advance should stay shorter
    // than the cycle.
    if (m_CyclePositionX > m_Time) {
        m_CyclePositionX -= m_Time;
    }
    if (m_CyclePositionY > m_Time) {
        m_CyclePositionY -= m_Time;
    }
    return {x, y, 0.0f};
}

void KdCurveControlledBob::Register(engine::TypeRegistry& registry) {
    registry.Record<KdCurveControlledBob>("KdCurveControlledBob")
        .Field("HorizontalBobRange", &KdCurveControlledBob::HorizontalBobRange)
        .Field("VerticalBobRange", &KdCurveControlledBob::VerticalBobRange)
        .Field("Bobcurve", &KdCurveControlledBob::Bobcurve)
        .Field("VerticaltoHorizontalRatio", &KdCurveControlledBob::VerticaltoHorizontalRatio);
}

}  // namespace Korvex
