/*
 * Collects what a frame draws from the enabled components of a world. Gather empties the list
 * first, so one list can be reused from frame to frame. The entries point to cameras, lights,
 * meshes and materials without owning them, while the matrix, layer and shadow flags are values
 * taken at the time of the call.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void DrawList::Clear() {
    cameras.clear();
    lights.clear();
    items.clear();
    triangles = 0;
}

void DrawList::Gather(World& world) {
    Clear();
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        if (c->Enabled()) {
            cameras.push_back(c);
        }
    }
    // Cameras of equal depth keep the order in which the world returned them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Light* l : world.FindObjectsOfType<Light>()) {
        if (l->Enabled()) {
            lights.push_back(l);
        }
    }
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->Enabled()) {
            continue;
        }
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh) {
            continue;
        }
        items.push_back({filter->mesh.get(), r->DrawMaterial(),
                         r->GetTransform().LocalToWorldMatrix(), r->GetGameObject().Layer(),
                         r->castShadows, r->receiveShadows});
        triangles += filter->mesh->TriangleCount();
    }
}

}  // namespace engine
