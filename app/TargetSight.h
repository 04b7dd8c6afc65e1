#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace range {

// Where to aim at a target: the middle of its meshes' bounds in the world, and a radius that
// fits inside what can be seen of it (a plate's face, a bottle's girth). Always true.
bool TargetAimPoint(engine::GameObject& target, engine::Vector3& point, float& radius);

// Whether the main camera sees `point` on `target` with nothing else in the way.
bool TargetVisible(engine::GameObject& target, engine::Vector3 point);

}  // namespace range
