#pragma once

#include "engine/math/Vector3.h"

namespace Korvex::AI {

// What one sight ray found: whether it hit an obstacle, where it ended, how far it went and
// along which global angle (degrees).
struct ViewCastInfo {
    bool hit = false;
    engine::Vector3 point;
    float dst = 0.0f;
    float angle = 0.0f;

    ViewCastInfo() = default;
    ViewCastInfo(bool _hit, engine::Vector3 _point, float _dst, float _angle)
        : hit(_hit), point(_point), dst(_dst), angle(_angle) {}
};

}  // namespace Korvex::AI
