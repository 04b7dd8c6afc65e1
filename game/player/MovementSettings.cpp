/*
 * Chooses the rigid-body controller's target speed from the movement input and the run key, and
 * supplies the default slope curve. The chosen speed and the running flag persist between calls,
 * so they describe the last non-zero input.
 */
#include "game/player/MovementSettings.h"

#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"

namespace Korvex {

void MovementSettings::UpdateDesiredTargetSpeed(engine::Vector2 input) {
    // Returns before the run key is read, so the running flag also keeps its last value while
    // there is no input.
    if (input.x == 0.0f && input.y == 0.0f) {
        return;
    }
    // Later tests win: forward over backward over strafing.
    if (input.x != 0.0f) {
        CurrentTargetSpeed = StrafeSpeed;
    }
    if (input.y < 0.0f) {
        CurrentTargetSpeed = BackwardSpeed;
    }
    if (input.y > 0.0f) {
        CurrentTargetSpeed = ForwardSpeed;
    }
    if (engine::Input::GetKey(RunKey)) {
        // A base speed was assigned just above, so the factor does not compound from call to call:
        // 8 forward becomes 16 each time.
        CurrentTargetSpeed *= RunMultiplier;
        m_Running = true;
    } else {
        m_Running = false;
    }
}

engine::AnimationCurve MovementSettings::DefaultSlopeCurve() {
    // The tangents between 0 and 90 degrees make that segment a straight line.
    constexpr float kFall = -1.0f / 90.0f;
    // A slope of 45 degrees gives 1 - 45/90 = 0.5. The zero incoming tangent at 0 keeps the
    // downhill side level.
    return engine::AnimationCurve{engine::Keyframe(-90.0f, 1.0f),
                                  engine::Keyframe(0.0f, 1.0f, 0.0f, kFall),
                                  engine::Keyframe(90.0f, 0.0f, kFall, 0.0f)};
}

void MovementSettings::Register(engine::TypeRegistry& registry) {
    registry.Record<MovementSettings>("MovementSettings")
        .Field("ForwardSpeed", &MovementSettings::ForwardSpeed)
        .Field("BackwardSpeed", &MovementSettings::BackwardSpeed)
        .Field("StrafeSpeed", &MovementSettings::StrafeSpeed)
        .Field("RunMultiplier", &MovementSettings::RunMultiplier)
        .Field("RunKey", &MovementSettings::RunKey)
        .Field("JumpForce", &MovementSettings::JumpForce)
        .Field("SlopeCurveModifier", &MovementSettings::SlopeCurveModifier)
        .Field("CurrentTargetSpeed", &MovementSettings::CurrentTargetSpeed);
}

}  // namespace Korvex
