#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh;
struct ColliderShape;

// What a triangle is for the bake: ground an agent may walk on (if flat enough), or
// something that only blocks.
enum class NavMeshArea : uint8_t { Walkable, NotWalkable };

// World-space triangles gathered for a bake.
class NavMeshGeometry {
public:
    // A collider's shape placed by its object's matrix; a mesh shape without a mesh of its own
    // uses `fallbackMesh`.
    void AddShape(const ColliderShape& shape, const Matrix4x4& localToWorld, NavMeshArea area,
                  const Mesh* fallbackMesh = nullptr);
    void AddMesh(const Mesh& mesh, const Matrix4x4& localToWorld, NavMeshArea area);

    bool Empty() const { return m_areas.empty(); }
    size_t TriangleCount() const { return m_areas.size(); }
    const std::vector<float>& Vertices() const { return m_vertices; }  // x, y, z each
    const std::vector<int>& Triangles() const { return m_triangles; }  // three indices each
    const std::vector<NavMeshArea>& Areas() const { return m_areas; }
    Bounds GetBounds() const;

    // A digest of every vertex, triangle and area, for finding an earlier bake of the same.
    uint64_t Hash() const;
    bool operator==(const NavMeshGeometry&) const = default;

private:
    int AddVertex(Vector3 v);
    // A convex solid's triangles, each turned to face away from `centre`.
    void AddConvex(const std::vector<Vector3>& points, const std::vector<int>& triangles,
                   Vector3 centre, NavMeshArea area);

    std::vector<float> m_vertices;
    std::vector<int> m_triangles;
    std::vector<NavMeshArea> m_areas;
};

}  // namespace engine
