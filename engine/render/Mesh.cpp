/*
 * Builds the primitive meshes in code and measures a mesh's bounds. CreatePrimitive hands a
 * Builder to the shape functions, which append vertices and refer to them by the index returned,
 * so positions, normals and uv stay parallel. The shapes need not care about the corner order of
 * their triangles: FixWinding runs once at the end and turns those that face against their
 * normals. Round shapes come from Revolve, which turns a profile around the y axis, with Disc for
 * flat caps.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

class Builder {
public:
    explicit Builder(Mesh& m) : m_mesh(m) {}

    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        m_mesh.vertices.push_back(p);
        m_mesh.normals.push_back(n.Normalized());
        m_mesh.uv.push_back(uv);
        return static_cast<uint32_t>(m_mesh.vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        m_mesh.triangles.insert(m_mesh.triangles.end(), {a, b, c});
    }
    // Corners in order around the quad.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Front faces are those whose cross(b - a, c - a) points outwards, along the normals.
    void FixWinding() {
        auto& t = m_mesh.triangles;
        const auto& v = m_mesh.vertices;
        const auto& n = m_mesh.normals;
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            const Vector3 outward = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
            // Only the sign matters. A triangle without area gives 0 and stays as it is.
            if (Vector3::Dot(face, outward) < 0.0f) {
                std::swap(t[i + 1], t[i + 2]);
            }
        }
    }

private:
    Mesh& m_mesh;
};

// Each face gets its own four vertices, 24 in all, because a shared corner could hold only one
// normal and the edges would look rounded.
void Cube(Builder& b) {
    const Vector3 axes[6] = {Vector3::Right(), Vector3::Left(),    Vector3::Up(),
                             Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
    for (const Vector3& n : axes) {
        // Two directions across the face.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::Right() : Vector3::Up();
        // This product would be zero if u were parallel to n, which is why the top and bottom
        // faces use Right instead of Up. For n = Right, u is Up and w runs along z.
        const Vector3 w = Vector3::Cross(n, u);
        const Vector3 c = n * 0.5f;
        const uint32_t v0 = b.Vertex(c - u * 0.5f - w * 0.5f, n, {0, 0});
        const uint32_t v1 = b.Vertex(c + u * 0.5f - w * 0.5f, n, {1, 0});
        const uint32_t v2 = b.Vertex(c + u * 0.5f + w * 0.5f, n, {1, 1});
        const uint32_t v3 = b.Vertex(c - u * 0.5f + w * 0.5f, n, {0, 1});
        b.Quad(v0, v1, v2, v3);
    }
}

// Rings of a surface of revolution about y: profile points (radius, height, normal).
struct ProfilePoint {
    float radius;
    float y;
    Vector2 normal;  // (outward, up)
};

// Needs at least two profile points, as v divides by their number less one. Neighbouring points
// are joined in the order given, with v from 0 at the first to 1 at the last.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    std::vector<std::vector<uint32_t>> rings;
    for (size_t r = 0; r < profile.size(); ++r) {
        const ProfilePoint& p = profile[r];
        std::vector<uint32_t> ring;
        // One vertex more than there are segments: the last lies on the first but has u = 1
        // instead of 0, so the texture does not run backwards across the last segment. 24 segments
        // give 25 vertices per ring.
        for (int s = 0; s <= segments; ++s) {
            const float a =
                2.0f * Mathf::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cs = std::cos(a), sn = std::sin(a);
            const Vector3 pos{p.radius * cs, p.y, p.radius * sn};
            const Vector3 nrm{p.normal.x * cs, p.normal.y, p.normal.x * sn};
            ring.push_back(
                b.Vertex(pos, nrm,
                         {static_cast<float>(s) / static_cast<float>(segments),
                          static_cast<float>(r) / static_cast<float>(profile.size() - 1)}));
        }
        rings.push_back(std::move(ring));
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            const size_t i = static_cast<size_t>(s);
            b.Quad(rings[r][i], rings[r][i + 1], rings[r + 1][i + 1], rings[r + 1][i]);
        }
    }
}

// A fan around a centre vertex; 24 segments make 26 vertices and 24 triangles. The corner order is
// the same for both facings, and FixWinding turns the one that disagrees with its normals.
void Disc(Builder& b, float y, float radius, bool up, int segments) {
    const Vector3 n = up ? Vector3::Up() : Vector3::Down();
    const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * Mathf::kPi * static_cast<float>(s) / static_cast<float>(segments);
        rim.push_back(b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
                               {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
    }
    for (int s = 0; s < segments; ++s) {
        b.Triangle(centre, rim[static_cast<size_t>(s)], rim[static_cast<size_t>(s) + 1]);
    }
}

// Half-sphere profile from the pole to the equator, shifted by `yOffset`.
void AppendHemisphere(std::vector<ProfilePoint>& out, float radius, float yOffset, bool top,
                      int steps, bool includeEquator) {
    for (int i = 0; i <= steps; ++i) {
        if (!includeEquator && i == steps) {
            break;
        }
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float polar = (top ? 1.0f - t : t) * 0.5f * Mathf::kPi;  // 0 at the equator
        const float r = radius * std::cos(polar);
        const float y = radius * std::sin(polar) * (top ? 1.0f : -1.0f);
        // The normal is the direction from the hemisphere's own centre, so yOffset moves the point
        // but leaves the normal alone.
        out.push_back({r, y + yOffset, {std::cos(polar), std::sin(polar) * (top ? 1.0f : -1.0f)}});
    }
}

}  // namespace

const char* Mesh::PrimitivePath(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Primitives/Cube";
        case PrimitiveType::Sphere:
            return "Primitives/Sphere";
        case PrimitiveType::Cylinder:
            return "Primitives/Cylinder";
        case PrimitiveType::Capsule:
            return "Primitives/Capsule";
        case PrimitiveType::Plane:
            return "Primitives/Plane";
        case PrimitiveType::Quad:
            return "Primitives/Quad";
    }
    // Reached only by a value outside the enumerators.
    return "Primitives/Cube";
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    constexpr int kSegments = 24;
    switch (type) {
        case PrimitiveType::Cube:
            Cube(b);
            break;
        case PrimitiveType::Sphere: {
            std::vector<ProfilePoint> profile;
            AppendHemisphere(profile, 0.5f, 0.0f, false, 8, true);
            std::vector<ProfilePoint> top;
            AppendHemisphere(top, 0.5f, 0.0f, true, 8, false);
            // Bottom pole to equator, then equator to top pole.
            for (auto it = top.rbegin(); it != top.rend(); ++it) {
                profile.push_back(*it);
            }
            Revolve(b, profile, kSegments);
            break;
        }
        case PrimitiveType::Cylinder:
            // Radius 0.5 and height 2. The side has level normals and the discs bring their own
            // rim vertices, which keeps the edges sharp.
            Revolve(b, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, kSegments);
            Disc(b, 1.0f, 0.5f, true, kSegments);
            Disc(b, -1.0f, 0.5f, false, kSegments);
            break;
        case PrimitiveType::Capsule: {
            std::vector<ProfilePoint> profile;
            AppendHemisphere(profile, 0.5f, -0.5f, false, 8, true);
            std::vector<ProfilePoint> top;
            AppendHemisphere(top, 0.5f, 0.5f, true, 8, true);
            for (auto it = top.rbegin(); it != top.rend(); ++it) {
                profile.push_back(*it);
            }
            Revolve(b, profile, kSegments);
            break;
        }
        case PrimitiveType::Plane: {
            constexpr int kCells = 10;
            for (int z = 0; z <= kCells; ++z) {
                for (int x = 0; x <= kCells; ++x) {
                    // 11 by 11 vertices over 10 by 10 units; x and z fall from 5 to -5 while u and
                    // v rise from 0 to 1.
                    b.Vertex({5.0f - static_cast<float>(x), 0.0f, 5.0f - static_cast<float>(z)},
                             Vector3::Up(),
                             {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
                }
            }
            for (int z = 0; z < kCells; ++z) {
                for (int x = 0; x < kCells; ++x) {
                    const uint32_t i = static_cast<uint32_t>(z * (kCells + 1) + x);
                    // A row holds 11 vertices, so the neighbour in the next row is 11 further on:
                    // x = 2, z = 3 gives 35, 36, 47, 46.
                    b.Quad(i, i + 1, i + kCells + 2, i + kCells + 1);
                }
            }
            break;
        }
        case PrimitiveType::Quad: {
            const uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, Vector3::Back(), {0, 0});
            const uint32_t c = b.Vertex({0.5f, -0.5f, 0}, Vector3::Back(), {1, 0});
            const uint32_t d = b.Vertex({0.5f, 0.5f, 0}, Vector3::Back(), {1, 1});
            const uint32_t e = b.Vertex({-0.5f, 0.5f, 0}, Vector3::Back(), {0, 1});
            // In this order the cross product points along +z, against the Back normals, so
            // FixWinding swaps both triangles.
            b.Quad(a, c, d, e);
            break;
        }
    }
    // Must come after the last vertex and triangle, as it looks only at what the mesh holds now.
    b.FixWinding();
    return mesh;
}

Bounds Mesh::ComputeBounds() const {
    if (vertices.empty()) {
        return {};
    }
    // Starts at a vertex rather than the origin, which would otherwise be included even when the
    // mesh lies away from it.
    Bounds b(vertices.front(), Vector3::Zero());
    for (const Vector3& v : vertices) {
        b.Encapsulate(v);
    }
    return b;
}

}  // namespace engine
