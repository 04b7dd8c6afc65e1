#pragma once

#include <string>

namespace Korvex {

// The tilt range of the muzzle, in degrees, while the weapon's animation reports `state`.
struct BulletSpreadParam {
    std::string state;
    float maxX = 0.0f;
    float minX = 0.0f;
    float maxY = 0.0f;
    float minY = 0.0f;
};

}  // namespace Korvex
