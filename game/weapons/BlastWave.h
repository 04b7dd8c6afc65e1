#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace Korvex {

// The blast shared by bullets and grenades: each collider found within the radius (in the
// query's order) damages the IHealth of its own object, and the body on its own object is
// pushed by an explosion force of `power` centred on `center`, lifted as if the centre were 3
// units lower. Each collider counts separately, so a body with three colliders takes three hits.
void BlastWave(const std::vector<engine::Collider*>& found, engine::Vector3 center, float radius,
               float power, int32_t damage);

}  // namespace Korvex
