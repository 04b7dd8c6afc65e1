/*
 * Picks the random point function that matches the spawn area's shape.
 */
#include "game/player/SpawnShape.h"

#include "game/util/Extension.h"

namespace Korvex {

engine::Vector3 RandomSpawnPoint(SpawnShape shape, engine::Vector3 center, float radius,
                                 float lenght, float weight) {
    switch (shape) {
        case SpawnShape::Rectangle:
            return Utility::Extension::RandomPositionInRectangle(center, lenght, weight);
        case SpawnShape::Circle:
            return Utility::Extension::RandomPositionInCircle(center, radius);
    }
    // Reached only by a value outside the enum, which yields the centre itself.
    return center;
}

}  // namespace Korvex
