#pragma once

// Internal to the physics library: broadphase groups and which of them meet.

#include <cstdint>

namespace engine::physics_detail {

enum CollisionGroup : int {
    kGroupStatic = 1 << 0,
    kGroupDynamic = 1 << 1,
    kGroupKinematic = 1 << 2,  // kinematic bodies and character controllers
    kGroupStaticTrigger = 1 << 3,
    kGroupBodyTrigger = 1 << 4,
};

// Pairs that can report something: anything with a dynamic body; triggers with anything that
// moves; a trigger moving with a body with static colliders too. Static-static, and kinematic
// with static or kinematic, never meet.
constexpr int MaskOf(int group) {
    switch (group) {
        case kGroupStatic:
            return kGroupDynamic | kGroupBodyTrigger;
        case kGroupDynamic:
            return kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupStaticTrigger |
                   kGroupBodyTrigger;
        case kGroupKinematic:
            return kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
        case kGroupStaticTrigger:
            return kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
        case kGroupBodyTrigger:
            return kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupStaticTrigger |
                   kGroupBodyTrigger;
        default:
            return 0;
    }
}

}  // namespace engine::physics_detail
