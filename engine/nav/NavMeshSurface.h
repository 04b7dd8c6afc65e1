#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

class NavigationModule;

// Which objects a surface bakes: its own hierarchy, or every object of the world.
enum class CollectObjects : uint8_t { Children, All };
// Static colliders (those without a Rigidbody on them or above, not triggers, not character
// colliders and not on navigation agents), or the meshes of mesh filters.
enum class NavMeshCollectGeometry : uint8_t { PhysicsColliders, RenderMeshes };

// Asks for a navigation mesh baked from the static geometry of a scene or template, with the
// agent settings given here. The mesh is baked when the surface is switched on (the load of
// its scene or template) and the navigation module next needs it; the bake of the same
// geometry with the same settings is remembered, so loading a template again costs no bake.
// With several surfaces on, their geometry is baked together with the first one's settings.
class NavMeshSurface final : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float voxelSize = 0.0f;  // 0: half the radius
    float minRegionArea = 2.0f;
    NavMeshPartition partition = NavMeshPartition::Watershed;
    CollectObjects collectObjects = CollectObjects::Children;
    NavMeshCollectGeometry useGeometry = NavMeshCollectGeometry::PhysicsColliders;
    // Layers whose objects are baked, one bit per layer.
    int32_t layerMask = -1;

    NavMeshBuildSettings BuildSettings() const;
    // Adds the world-space triangles this surface bakes.
    void CollectGeometry(NavMeshGeometry& out) const;
    // Bakes again now, for geometry that changed since the load.
    void BuildNavMesh();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationModule;
    NavigationModule* m_module = nullptr;
};

}  // namespace engine
