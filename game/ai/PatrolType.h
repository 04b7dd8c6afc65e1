#pragma once

#include <cstdint>

namespace Korvex::AI {

// How a patrolling enemy picks its next patrol point.
enum class PatrolType : int32_t { Random = 0, Sequential = 1 };

}  // namespace Korvex::AI
