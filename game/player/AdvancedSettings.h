#pragma once

namespace Korvex {

// Ground probing of the rigid-body first-person controller (distances in metres).
struct AdvancedSettings {
    // Extra probe length below the capsule's lower sphere for the ground check.
    float groundCheckDistance = 0.01f;
    // Extra probe length for keeping the body on the ground after it leaves it.
    float stickToGroundHelperDistance = 0.5f;
    // Steering and velocity turning while airborne.
    bool airControl = false;
    // Fraction by which the probe sphere is smaller than the capsule's radius.
    float shellOffset = 0.0f;
};

}  // namespace Korvex
