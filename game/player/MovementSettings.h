#pragma once

#include "engine/device/KeyCode.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Speeds and jump of the rigid-body first-person controller (units per second, impulses in
// newton-seconds), and the target speed its input chose last.
class MovementSettings {
public:
    float ForwardSpeed = 8.0f;
    float BackwardSpeed = 4.0f;
    float StrafeSpeed = 4.0f;
    // Factor on the target speed while `RunKey` is held.
    float RunMultiplier = 2.0f;
    // Read straight from the keyboard, not through the input facade.
    engine::KeyCode RunKey = engine::KeyCode::LeftShift;
    // Upward impulse of a jump.
    float JumpForce = 30.0f;
    // Factor on the push by ground slope in degrees: full on flat ground, none at 90.
    engine::AnimationCurve SlopeCurveModifier = DefaultSlopeCurve();
    float CurrentTargetSpeed = 8.0f;

    // Chooses the target speed for `input` (x sideways, y forward); an input of exactly zero
    // keeps the last one.
    void UpdateDesiredTargetSpeed(engine::Vector2 input);
    // The run key was held at the last input update.
    bool Running() const { return m_Running; }

    // Keys (-90, 1), (0, 1), (90, 0), straight between 0 and 90.
    static engine::AnimationCurve DefaultSlopeCurve();
    static void Register(engine::TypeRegistry& registry);

private:
    bool m_Running = false;
};

}  // namespace Korvex
