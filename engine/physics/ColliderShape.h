#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Vector3.h"

namespace engine {

class Mesh;

// The geometry a collider asks for, in its object's local space before scale.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Cylinder, Mesh };

    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};  // box
    float radius = 0.5f;             // sphere, capsule, cylinder
    float height = 2.0f;             // capsule, cylinder: end to end
    int direction = 1;               // capsule and cylinder axis: 0 x, 1 y, 2 z
    std::shared_ptr<Mesh> mesh;      // triangle mesh
};

}  // namespace engine
