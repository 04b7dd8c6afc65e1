/*
 * Decides what a surface contributes to the navigation bake and keeps the surface registered with
 * the navigation module while it is enabled. When the module rebuilds, it calls CollectGeometry on
 * its surfaces and takes BuildSettings from the first. Each candidate object passes through
 * Wanted, which filters it and picks its area.
 */
#include "engine/nav/NavMeshSurface.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavigationModule.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {

// Whether a piece of geometry on `c`'s object belongs in the bake, and as what.
bool Wanted(const Component& c, int32_t layerMask, NavMeshArea& area) {
    const GameObject& go = c.GetGameObject();
    // The mask with 31 keeps the shift within the 32 bits of the layer mask. Layer 3 passes with a
    // mask of 8, since (8 >> 3) & 1 is 1.
    if (!go.ActiveInHierarchy() || ((layerMask >> (go.Layer() & 31)) & 1) == 0) {
        return false;
    }
    // Moving things are no part of a static mesh.
    if (c.GetComponentInParent<Rigidbody>(true) || c.GetComponentInParent<NavMeshAgent>(true)) {
        return false;
    }
    // Set afresh for each object: CollectGeometry reuses one variable, and an earlier override
    // would otherwise carry over.
    area = NavMeshArea::Walkable;
    if (const auto* m = c.GetComponentInParent<NavMeshModifier>()) {
        // Leaving out wins over an area override when both are set.
        if (m->ignoreFromBuild) {
            return false;
        }
        if (m->overrideArea) {
            area = m->area;
        }
    }
    return true;
}

template <typename T>
std::vector<T*> InScope(const NavMeshSurface& s) {
    return s.collectObjects == CollectObjects::All ? FindObjectsOfType<T>()
                                                   : s.GetComponentsInChildren<T>();
}

}  // namespace

// Scope, layers and geometry source are not copied: they act only through the collected triangles,
// which the module's cache compares as well.
NavMeshBuildSettings NavMeshSurface::BuildSettings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.voxelSize = voxelSize;
    s.minRegionArea = minRegionArea;
    s.partition = partition;
    return s;
}

// Appends to `out` without clearing it, so that several surfaces can fill one geometry.
void NavMeshSurface::CollectGeometry(NavMeshGeometry& out) const {
    NavMeshArea area = NavMeshArea::Walkable;
    if (useGeometry == NavMeshCollectGeometry::PhysicsColliders) {
        for (const Collider* c : InScope<Collider>(*this)) {
            if (!c->Enabled() || c->IsTrigger() || dynamic_cast<const CharacterController*>(c) ||
                !Wanted(*c, layerMask, area)) {
                continue;
            }
            // The object's render mesh serves as the fallback for a mesh collider that has none of
            // its own.
            const auto* filter = c->GetComponent<MeshFilter>();
            out.AddShape(c->Shape(), c->GetTransform().LocalToWorldMatrix(), area,
                         filter ? filter->mesh.get() : nullptr);
        }
        return;
    }
    for (const MeshFilter* f : InScope<MeshFilter>(*this)) {
        if (f->mesh && Wanted(*f, layerMask, area)) {
            out.AddMesh(*f->mesh, f->GetTransform().LocalToWorldMatrix(), area);
        }
    }
}

// Rebuilds at once instead of at the next frame. If geometry and settings match a cached bake,
// that mesh is used again; if it is the one already in use, the agents keep their places. Does
// nothing while the surface has no module.
void NavMeshSurface::BuildNavMesh() {
    if (m_module) {
        m_module->Invalidate();
        m_module->CurrentMesh();
    }
}

void NavMeshSurface::OnEnable() {
    if (Runtime* rt = Runtime::TryCurrent()) {
        // When no module exists yet, the pointer stays null; the constructor of NavigationModule
        // picks up surfaces that are already enabled.
        m_module = rt->GetModule<NavigationModule>();
        if (m_module) {
            m_module->AddSurface(*this);
        }
    }
}

void NavMeshSurface::OnDisable() {
    if (m_module) {
        m_module->RemoveSurface(*this);
        m_module = nullptr;
    }
}

}  // namespace engine
