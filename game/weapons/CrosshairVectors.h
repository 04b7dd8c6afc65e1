#pragma once

#include "engine/math/Vector3.h"

namespace Korvex {

// Target positions of the four crosshair arms for one CrosshairParam, each in its arm's parent
// space.
struct CrosshairVectors {
    engine::Vector3 up;
    engine::Vector3 down;
    engine::Vector3 left;
    engine::Vector3 right;
};

}  // namespace Korvex
