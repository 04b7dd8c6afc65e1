#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

namespace Korvex {

// Area of a random spawn point around a spawner.
enum class SpawnShape : int32_t { Rectangle = 0, Circle = 1 };

// A random point of the area at `center`'s height: a circle of `radius`, or a rectangle
// `lenght` along z by `weight` along x.
engine::Vector3 RandomSpawnPoint(SpawnShape shape, engine::Vector3 center, float radius,
                                 float lenght, float weight);

}  // namespace Korvex
