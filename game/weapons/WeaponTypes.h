#pragma once

#include <cstdint>

namespace Korvex {

// How a weapon delivers a shot: hit-scan rays, physical bullets pushed by an impulse, or one
// object thrown after a wait.
enum class AttackType : int32_t { RayCast = 0, Physics = 1, Throw = 2 };

// One fixed reload time, or a time that grows with the number of missing cartridges.
enum class ReloadType : int32_t { Default = 0, Sequential = 1 };

// Declared for weapon and ammunition settings; nothing stores or reads them yet.
enum class ShootType : int32_t { Default = 0, Fractional = 1 };
enum class BulletType : int32_t { Default = 0, Fractional = 1 };

}  // namespace Korvex
