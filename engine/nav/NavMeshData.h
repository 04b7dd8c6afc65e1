#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMeshGeometry;

// A baked navigation mesh (one Detour tile) with a query object for the main thread.
class NavMeshData {
public:
    // Bakes `geometry` with Recast; null with `error` set when nothing walkable comes out.
    static std::shared_ptr<NavMeshData> Bake(const NavMeshGeometry& geometry,
                                             const NavMeshBuildSettings& settings,
                                             std::string& error);
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    dtNavMesh* Mesh() const { return m_mesh; }
    dtNavMeshQuery* Query() const { return m_query; }
    const dtQueryFilter& Filter() const { return *m_filter; }
    const NavMeshBuildSettings& Settings() const { return m_settings; }
    Bounds GetBounds() const { return m_bounds; }
    int PolygonCount() const { return m_polygons; }

    // The nearest point on the mesh within a box of `halfExtents` around `p`.
    bool FindNearest(Vector3 p, Vector3 halfExtents, uint64_t& poly, Vector3& point) const;
    // The nearest point anywhere on the mesh.
    bool FindNearestAnywhere(Vector3 p, uint64_t& poly, Vector3& point) const;

private:
    NavMeshData() = default;

    dtNavMesh* m_mesh = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    std::unique_ptr<dtQueryFilter> m_filter;
    NavMeshBuildSettings m_settings;
    Bounds m_bounds;
    int m_polygons = 0;
};

}  // namespace engine
