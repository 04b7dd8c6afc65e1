#pragma once

#include <string>

namespace Korvex {

// The crosshair's spread for one weapon animation state.
struct CrosshairParam {
    // Compared exactly with WeaponAnimationSystem::ActiveState.
    std::string state;
    // The arms' rest positions are multiplied by it.
    float force = 0.0f;
    // Speed of the arms, interface units per second.
    float speed = 0.0f;
};

}  // namespace Korvex
