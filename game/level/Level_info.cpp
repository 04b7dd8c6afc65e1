/*
 * Keeps the budgets in a compile-time table and copies one row into the running scene. Budget
 * turns a level number into a row, and level_count passes the row for Utils_::Level on to the
 * Ui_Man and the TimeCount it finds.
 */
#include "game/level/Level_info.h"

#include <array>

#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"

namespace range {

namespace {

// Row i is level i + 1: bullets, targets, seconds.
constexpr std::array<LevelBudget, Level_info::kLevelCount> kBudgets{{
    {5, 3, 60.0f},
    {6, 4, 60.0f},
    {4, 2, 40.0f},
    {10, 7, 50.0f},
    {9, 7, 45.0f},
    {5, 3, 40.0f},
    {30, 24, 60.0f},
    {6, 4, 25.0f},
    {12, 8, 45.0f},
    {7, 5, 40.0f},
    {7, 5, 50.0f},
    {6, 4, 22.0f},
    {9, 7, 25.0f},
    {10, 8, 40.0f},
    {7, 5, 60.0f},
}};

}  // namespace

const LevelBudget* Level_info::Budget(int32_t levelNumber) {
    // Levels count from 1, the array from 0: level 3 reads index 2, which is {4, 2, 40.0f}. Levels
    // 0 and 16 give null.
    if (levelNumber < 1 || levelNumber > kLevelCount) {
        return nullptr;
    }
    return &kBudgets[static_cast<size_t>(levelNumber - 1)];
}

void Level_info::level_count() {
    const LevelBudget* row = Budget(Utils_::Level);
    if (!row) {
        return;
    }
    // The two receivers are looked up separately, so a missing one does not keep the other from
    // its values.
    if (Ui_Man* man = engine::FindObjectOfType<Ui_Man>()) {
        man->Total_buttlets = row->bullets;
        man->Total_target = row->targets;
    }
    if (TimeCount* clock = engine::FindObjectOfType<TimeCount>()) {
        clock->timer = row->seconds;
    }
}

void Level_info::Register(engine::TypeRegistry& registry) {
    registry.Component<Level_info>("Level_info").Operation("level_count", &Level_info::level_count);
}

}  // namespace range
