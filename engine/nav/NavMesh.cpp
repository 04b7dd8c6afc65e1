/*
 * Answers one-off questions about the walkable surface, with no agent involved. Both queries clear
 * `hit`, look up the mesh of the current runtime's module and snap `source` to it with a box
 * search. Without a runtime, module or mesh, sampling fails and a ray counts as blocked.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationModule.h"

namespace engine {

namespace {

const NavMeshData* CurrentMesh() {
    Runtime* rt = Runtime::TryCurrent();
    NavigationModule* module = rt ? rt->GetModule<NavigationModule>() : nullptr;
    return module ? module->CurrentMesh() : nullptr;
}

}  // namespace

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    hit = {};
    const NavMeshData* mesh = CurrentMesh();
    uint64_t poly = 0;
    Vector3 point;
    // The search box reaches past `maxDistance` at its corners, so the distance test trims it to a
    // sphere: with 1, a point 0.9 off on two axes is about 1.27 away and is refused.
    if (!mesh || maxDistance <= 0.0f ||
        !mesh->FindNearest(source, Vector3::One() * maxDistance, poly, point) ||
        Vector3::Distance(point, source) > maxDistance) {
        return false;
    }
    hit.position = point;
    hit.normal = Vector3::Up();
    hit.distance = Vector3::Distance(point, source);
    hit.hit = true;
    return true;
}

bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit) {
    hit = {};
    const NavMeshData* mesh = CurrentMesh();
    uint64_t poly = 0;
    Vector3 start;
    const float across = mesh ? std::max(mesh->Settings().agentRadius * 2.0f, 1.0f) : 0.0f;
    if (!mesh ||
        !mesh->FindNearest(source, {across, mesh->Settings().agentHeight, across}, poly, start)) {
        // `hit.hit` stays false here, unlike a stop at an edge.
        hit.position = source;
        return true;  // not on the mesh: blocked where it stands
    }
    float t = 0.0f;
    float normal[3] = {0, 0, 0};
    dtPolyRef path[64];
    int count = 0;
    mesh->Query()->raycast(static_cast<dtPolyRef>(poly), &start.x, &target.x, &mesh->Filter(), &t,
                           normal, path, &count, 64);
    // Detour sets `t` to a huge value when no edge stops the ray, and otherwise to the fraction
    // travelled.
    if (t >= 1.0f) {
        hit.position = target;
        hit.distance = Vector3::Distance(start, target);
        return false;
    }
    hit.position = Vector3::Lerp(start, target, t);
    hit.normal = {normal[0], normal[1], normal[2]};
    hit.distance = Vector3::Distance(start, hit.position);
    hit.hit = true;
    return true;
}

}  // namespace engine
