#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

// Triangles of one graphic in its rectangle's units; uv runs 0..1 over the picture, v up.
struct UiMesh {
    struct Vertex {
        Vector2 position;
        Vector2 uv;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax);
    // A polygon every point of which can see the first one, as a fan from it.
    void AddFan(const std::vector<Vertex>& polygon);
    // Sum of the triangles' areas (for checks of how much a fill covers).
    float Area() const;
};

}  // namespace engine
