#pragma once

#include <cstdint>

#include "engine/core/Asset.h"

namespace engine {

// How the values of two touching materials combine. When the two ask for different modes,
// the later one in this list wins.
enum class PhysicMaterialCombine : uint8_t { Average, Minimum, Multiply, Maximum };

// Surface of colliders, shared by path ("PhysicMaterials/Wood"). Its name is the last part of
// its content path; game code tells surfaces apart by it.
class PhysicMaterial final : public Asset {
public:
    // Coulomb friction coefficient, 0 (ice) and up.
    float friction = 0.6f;
    // 0: no bounce, 1: bounces back at the speed it came.
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static float Combine(float a, float b, PhysicMaterialCombine modeA,
                         PhysicMaterialCombine modeB);
};

}  // namespace engine
