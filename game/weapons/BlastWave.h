#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Korvex {

// The blast shared by bullets and grenades: each collider found within the radius (in the
// query's order) damages the IHealth of its own object, and the body on its own object is
// pushed by an explosion force of `power` centred on `center`, lifted as if the centre were 3
// units lower. Each collider counts separately, so a body with three colliders takes three hits.
//
// Solid cover shields: a collider is caught only when a straight line from `center` reaches the
// centre of its bounds or one of their corners (drawn a little inwards) without meeting another
// solid collider on the ray-cast layers. Triggers are no cover, nor are the colliders of
// `source` (the exploding object, may be null) or of the caught object and its body.
void BlastWave(const std::vector<engine::Collider*>& found, engine::Vector3 center, float radius,
               float power, int32_t damage, const engine::GameObject* source);

}  // namespace Korvex
