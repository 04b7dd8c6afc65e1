/*
 * Appends shapes to a list of vertices and triangles: indices are offset by the vertices already
 * there, so many shapes can share one mesh.
 */
#include "engine/ui/UiMesh.h"

#include <cmath>

namespace engine {

void UiMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({{min.x, min.y}, {uvMin.x, uvMin.y}});
    vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}});
    vertices.push_back({{max.x, max.y}, {uvMax.x, uvMax.y}});
    vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}});
    // The two triangles share the diagonal from min to max; in an empty mesh they are 0, 1, 2 and
    // 0, 2, 3.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiMesh::AddFan(const std::vector<Vertex>& polygon) {
    if (polygon.size() < 3) {
        return;
    }
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        indices.insert(indices.end(), {base, base + i, base + i + 1});
    }
}

float UiMesh::Area() const {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector2 a = vertices[indices[i]].position;
        const Vector2 b = vertices[indices[i + 1]].position;
        const Vector2 c = vertices[indices[i + 2]].position;
        // The absolute value makes winding irrelevant, and overlapping triangles count twice.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace engine
