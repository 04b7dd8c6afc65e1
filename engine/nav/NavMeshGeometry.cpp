/*
 * Gathers world-space triangles for a navigation bake. Primitive collider shapes are turned into
 * points and triangles and handed to AddConvex, which fixes the winding, while mesh shapes go
 * through AddMesh with their own winding. Both append to the same three arrays: flat vertex
 * floats, index triples and one area per triangle, so the triangle and area arrays have to grow
 * together. Hash and GetBounds read what has been gathered so far.
 */
#include "engine/nav/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/Mathf.h"
#include "engine/physics/ColliderShape.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// With 12 segments and 6 rings a round shape has 1 + 5 * 12 + 1 = 62 points and 120 triangles.
constexpr int kSegments = 12;  // around a round shape
constexpr int kRings = 6;      // from pole to pole

// A unit-radius ball as rings of points, poles first and last; `stretch` pulls the upper and
// lower halves apart along y (a capsule's straight part).
void RoundPoints(std::vector<Vector3>& points, std::vector<int>& tris, float stretch) {
    // Point 0 is the top pole, so ring r starts at 1 + (r - 1) * kSegments; the lambda below
    // relies on this order.
    points.push_back({0.0f, 1.0f + stretch, 0.0f});
    for (int r = 1; r < kRings; ++r) {
        const float phi = Mathf::kPi * static_cast<float>(r) / kRings;
        const float y = std::cos(phi);
        const float ring = std::sin(phi);
        // Rings 1 and 2 move up and rings 4 and 5 move down. Ring 3, the equator, stays at y = 0,
        // so the straight part is made of the two bands next to it. This needs an even kRings.
        const float shift = r < kRings / 2 ? stretch : (r > kRings / 2 ? -stretch : 0.0f);
        for (int s = 0; s < kSegments; ++s) {
            const float theta = 2.0f * Mathf::kPi * static_cast<float>(s) / kSegments;
            points.push_back({ring * std::cos(theta), y + shift, ring * std::sin(theta)});
        }
    }
    points.push_back({0.0f, -1.0f - stretch, 0.0f});
    const int last = static_cast<int>(points.size()) - 1;
    // The modulo closes each ring: at(1, 12) is at(1, 0), which is point 1.
    auto at = [](int ring, int seg) {
        return 1 + (ring - 1) * kSegments + (seg % kSegments);
    };
    for (int s = 0; s < kSegments; ++s) {
        // The winding is not looked after here, because AddConvex turns each triangle outwards
        // later.
        tris.insert(tris.end(), {0, at(1, s), at(1, s + 1)});
        tris.insert(tris.end(), {last, at(kRings - 1, s + 1), at(kRings - 1, s)});
        for (int r = 1; r + 1 < kRings; ++r) {
            tris.insert(tris.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            tris.insert(tris.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    }
}

// Hashes the raw bytes of the elements, so T must have no padding; float, int and the one-byte
// area enum meet that. `h` carries over from call to call, which chains several arrays into one
// digest.
template <typename T>
void HashBytes(uint64_t& h, const std::vector<T>& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size() * sizeof(T);
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;  // FNV-1a
    }
}

}  // namespace

// Returns the index of the new vertex, counted in vertices and not floats: 0 for the first one.
int NavMeshGeometry::AddVertex(Vector3 v) {
    m_vertices.insert(m_vertices.end(), {v.x, v.y, v.z});
    return static_cast<int>(m_vertices.size() / 3) - 1;
}

void NavMeshGeometry::AddConvex(const std::vector<Vector3>& points,
                                const std::vector<int>& triangles, Vector3 centre,
                                NavMeshArea area) {
    // Taken before the points go in, so that the shape's local indices can be shifted past the
    // vertices already there.
    const int base = static_cast<int>(m_vertices.size() / 3);
    for (const Vector3& p : points) {
        AddVertex(p);
    }
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        const Vector3 pa = points[static_cast<size_t>(a)];
        const Vector3 pb = points[static_cast<size_t>(b)];
        const Vector3 pc = points[static_cast<size_t>(c)];
        // Recast takes a triangle's face from Cross(b - a, c - a); make it point outwards.
        const Vector3 face = Vector3::Cross(pb - pa, pc - pa);
        // The test uses the transformed points, so a mirroring matrix needs no special case. For
        // box corners 0, 1, 3 with half size 1 and an identity matrix, the face is (0, 0, 4) and
        // the centroid lies at z = -1 from the centre; the dot product is -4, so the order becomes
        // 0, 3, 1. A triangle without area gives 0 and keeps its order.
        if (Vector3::Dot(face, (pa + pb + pc) / 3.0f - centre) < 0.0f) {
            std::swap(b, c);
        }
        m_triangles.insert(m_triangles.end(), {base + a, base + b, base + c});
        m_areas.push_back(area);
    }
}

void NavMeshGeometry::AddShape(const ColliderShape& shape, const Matrix4x4& m, NavMeshArea area,
                               const Mesh* fallbackMesh) {
    std::vector<Vector3> points;
    std::vector<int> tris;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 h = shape.size * 0.5f;
            // Bits 0, 1 and 2 of the corner index choose the sign of x, y and z: corner 5 is (+x,
            // -y, +z). The index list below depends on this numbering and takes two triangles per
            // face.
            for (int i = 0; i < 8; ++i) {
                points.push_back(m.MultiplyPoint3x4(shape.center + Vector3((i & 1) ? h.x : -h.x,
                                                                           (i & 2) ? h.y : -h.y,
                                                                           (i & 4) ? h.z : -h.z)));
            }
            tris = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
            break;
        }
        case ColliderShape::Kind::Sphere:
        case ColliderShape::Kind::Capsule: {
            const bool capsule = shape.kind == ColliderShape::Kind::Capsule;
            const float r = std::max(0.0f, shape.radius);
            // The stretch is in units of the radius, as the points are scaled by r afterwards.
            // Radius 0.5 and height 2 give (1 - 0.5) / 0.5 = 1, so the pole at 2 ends up at 1,
            // half the height. A height below the diameter gives a plain ball, and a zero radius
            // skips the division.
            const float stretch =
                capsule && r > 0.0f ? std::max(0.0f, shape.height * 0.5f - r) / r : 0.0f;
            std::vector<Vector3> unit;
            RoundPoints(unit, tris, stretch);
            for (Vector3 p : unit) {
                // The capsule's axis is y in the unit shape; turn it onto x or z as asked.
                if (capsule && shape.direction == 0) {
                    p = {p.y, -p.x, p.z};
                } else if (capsule && shape.direction == 2) {
                    p = {p.x, -p.z, p.y};
                }
                points.push_back(m.MultiplyPoint3x4(shape.center + p * r));
            }
            break;
        }
        case ColliderShape::Kind::Cylinder: {
            // A twelve-sided prism: two rings, their fans and the sides between them.
            constexpr int kSides = 12;
            // The clamp keeps `axis` a valid component index for p[axis] below.
            const int axis = std::clamp(shape.direction, 0, 2);
            const float r = std::max(0.0f, shape.radius);
            const float half = std::max(0.0f, shape.height * 0.5f);
            for (int cap = 0; cap < 2; ++cap) {
                for (int i = 0; i < kSides; ++i) {
                    const float a = 2.0f * Mathf::kPi * static_cast<float>(i) / kSides;
                    Vector3 p;
                    p[axis] = cap == 0 ? -half : half;
                    p[(axis + 1) % 3] = r * std::cos(a);
                    p[(axis + 2) % 3] = r * std::sin(a);
                    points.push_back(m.MultiplyPoint3x4(shape.center + p));
                }
            }
            for (int i = 0; i < kSides; ++i) {
                const int next = (i + 1) % kSides;
                // Each cap is a fan from its first point. Leaving out i = 0 and i = 11 drops the
                // triangles that would use that point twice, so 10 per cap remain beside the 24 of
                // the sides.
                if (i > 0 && next > 0) {
                    tris.insert(tris.end(), {0, i, next, kSides, kSides + i, kSides + next});
                }
                tris.insert(tris.end(), {i, next, kSides + next, i, kSides + next, kSides + i});
            }
            break;
        }
        // A mesh need not be convex, so it skips AddConvex and returns early. With neither its own
        // mesh nor a fallback, nothing is added.
        case ColliderShape::Kind::Mesh: {
            const Mesh* mesh = shape.mesh ? shape.mesh.get() : fallbackMesh;
            if (mesh) {
                AddMesh(*mesh, m, area);
            }
            return;
        }
    }
    AddConvex(points, tris, m.MultiplyPoint3x4(shape.center), area);
}

void NavMeshGeometry::AddMesh(const Mesh& mesh, const Matrix4x4& m, NavMeshArea area) {
    const int base = static_cast<int>(m_vertices.size() / 3);
    // The vertices all go in, even those of triangles skipped below, so base + index stays right
    // for the rest.
    for (const Vector3& v : mesh.vertices) {
        AddVertex(m.MultiplyPoint3x4(v));
    }
    const int count = static_cast<int>(mesh.vertices.size());
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const auto a = static_cast<int>(mesh.triangles[i]);
        const auto b = static_cast<int>(mesh.triangles[i + 1]);
        const auto c = static_cast<int>(mesh.triangles[i + 2]);
        if (a >= count || b >= count || c >= count) {
            continue;  // a broken mesh cannot take the bake down
        }
        m_triangles.insert(m_triangles.end(), {base + a, base + b, base + c});
        m_areas.push_back(area);
    }
}

Bounds NavMeshGeometry::GetBounds() const {
    // Without vertices there is no first point to start from, so a default Bounds is returned.
    if (m_vertices.empty()) {
        return {};
    }
    Vector3 lo{m_vertices[0], m_vertices[1], m_vertices[2]};
    Vector3 hi = lo;
    for (size_t i = 0; i + 2 < m_vertices.size(); i += 3) {
        const Vector3 v{m_vertices[i], m_vertices[i + 1], m_vertices[i + 2]};
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    return Bounds((lo + hi) * 0.5f, hi - lo);
}

// The order of the arrays is part of the digest. Equal hashes do not prove equal geometry, which
// is why FindOrBake also compares the contents.
uint64_t NavMeshGeometry::Hash() const {
    uint64_t h = 14695981039346656037ull;
    HashBytes(h, m_vertices);
    HashBytes(h, m_triangles);
    HashBytes(h, m_areas);
    return h;
}

}  // namespace engine
