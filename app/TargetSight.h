#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace range {

// Where to aim at a target: the middle of its meshes' bounds in the world, and a radius that
// fits inside what can be seen of it (a plate's face, a bottle's girth). Always true.
bool TargetAimPoint(engine::GameObject& target, engine::Vector3& point, float& radius);

// Whether the main camera sees `point` on `target` with nothing else in the way.
bool TargetVisible(engine::GameObject& target, engine::Vector3 point);

// Whether the main camera sees the whole middle of `target` about `point`: the point and four
// points half `radius` from it across the view. A target half behind another (a mover that was
// hit stops where it is and stays up) shows only part of it.
bool TargetWhollyVisible(engine::GameObject& target, engine::Vector3 point, float radius);

// Whether a shot along the main camera's view meets `target` before anything else.
bool LineOfFireMeets(engine::GameObject& target);

// Whether `collider` is part of a level target, standing or already counted: it or an object
// above it carries a target marker or a target's tag.
bool PartOfTarget(const engine::Collider& collider);

// Whether a shot from `from` that leaves anywhere within `coneDegrees` of `direction` can hit
// no target: no target's whole extent comes that near the line, and rays across the cone meet
// nothing of a target first.
bool LineOfFireClear(engine::Vector3 from, engine::Vector3 direction, float coneDegrees);

}  // namespace range
