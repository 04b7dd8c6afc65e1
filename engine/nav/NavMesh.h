#pragma once

#include "engine/math/Vector3.h"

namespace engine {

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.0f;
    bool hit = false;
};

// Queries on the navigation mesh of the current runtime's navigation module.
class NavMesh {
public:
    // The nearest point of the mesh within `maxDistance` of `source`.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    // Walks the mesh's surface in a straight line from `source` (which must be near the mesh)
    // towards `target`; true when an edge stops it first, with `hit` at that edge.
    static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit);
};

}  // namespace engine
