#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class PrimitiveType : uint8_t { Cube, Sphere, Cylinder, Capsule, Plane, Quad };

// Triangle geometry. The primitives have Unity's sizes: a unit cube, a sphere of diameter 1, a
// cylinder and capsule 2 high and 1 wide, a 10 × 10 plane facing up, a unit quad facing -z.
class Mesh final : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;  // three indices per triangle, clockwise seen from outside

    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // Content path of a primitive's built-in mesh ("Primitives/Cube").
    static const char* PrimitivePath(PrimitiveType type);

    Bounds ComputeBounds() const;
    size_t TriangleCount() const { return triangles.size() / 3; }
};

}  // namespace engine
