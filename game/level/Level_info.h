#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Bullets, targets and seconds of one level.
struct LevelBudget {
    int32_t bullets = 0;
    int32_t targets = 0;
    float seconds = 0.0f;
};

// Holds every level's budget and hands the selected level's row to the run controller and the
// countdown when the level starts.
class Level_info final : public engine::Component {
public:
    // Writes Total_buttlets, Total_target and timer for Utils_::Level; nothing for a level
    // without a row.
    void level_count();

    static constexpr int32_t kLevelCount = 15;
    // The row of `levelNumber`, or null when there is none.
    static const LevelBudget* Budget(int32_t levelNumber);

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
