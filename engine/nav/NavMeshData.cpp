/*
 * Turns level triangles into a single-tile Detour mesh and answers nearest-point queries on it.
 * `Bake` runs the Recast stages in a fixed order, each feeding the next: voxels, walkable
 * filtering, regions, contours, polygons, height detail and finally Detour's own data block. A
 * stage that fails ends the bake with a null result and a message in `error`. The finished object
 * owns the mesh, a query bound to it and a filter that lets through the polygons flagged as
 * walkable.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "engine/nav/NavMeshGeometry.h"

namespace engine {

namespace {

// Recast releases before 1.6 report nothing from rasterising (it cannot fail there); the
// browser build links one of those.
template <typename... Args>
bool Rasterize(Args&&... args) {
    // The test has to sit in a template: only there is the branch not taken left uncompiled, and
    // returning a void call as bool would not build.
    if constexpr (std::is_void_v<decltype(rcRasterizeTriangles(args...))>) {
        rcRasterizeTriangles(args...);
        return true;
    } else {
        return rcRasterizeTriangles(args...);
    }
}

}  // namespace

// Polygon references leave this class as `uint64_t`, whichever width Detour was built with.
static_assert(sizeof(dtPolyRef) <= sizeof(uint64_t));

namespace {

// Detour's filter passes a polygon only if it shares a flag with the include mask, so walkable
// ones need a bit that is not 0.
constexpr unsigned short kWalkFlag = 1;
// Size of the query's node pool, which bounds how far one path search can spread.
constexpr int kQueryNodes = 4096;

// Makes Recast's free function part of the pointer's type, so each early return in `Bake` releases
// what was built so far.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

}  // namespace

NavMeshData::~NavMeshData() {
    // The query points into the mesh, so it goes first. This also runs for a half-built object
    // when `Bake` fails late.
    dtFreeNavMeshQuery(m_query);
    dtFreeNavMesh(m_mesh);
}

std::shared_ptr<NavMeshData> NavMeshData::Bake(const NavMeshGeometry& geometry,
                                               const NavMeshBuildSettings& s, std::string& error) {
    if (geometry.Empty()) {
        error = "there is no geometry to bake";
        return nullptr;
    }
    const float cs = s.VoxelSize();
    const float ch = s.VoxelHeight();
    // Written as `!(x > 0)` so that NaN is refused as well.
    if (!(cs > 0.0f) || !(ch > 0.0f) || !(s.agentHeight > 0.0f)) {
        error = "the agent's radius and height must be above 0";
        return nullptr;
    }
    const std::vector<float>& verts = geometry.Vertices();
    const std::vector<int>& tris = geometry.Triangles();
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(geometry.TriangleCount());

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast wants these in voxels. Height and radius round up and climb rounds down, so rounding
    // never lets the agent through where it does not fit. With the default settings the voxels are
    // 0.25 m wide and 0.125 m high, which gives a height of 16, a climb of 3 (from 3.2) and a
    // radius of 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Square metres become a count of voxel columns: 2 / (0.25 * 0.25) is 32.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = 400;  // 20 x 20 voxels
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cs;
    cfg.detailSampleMaxError = 1.0f * ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return nullptr;
    }
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    // Has to follow the slope test, which would otherwise mark these triangles walkable again.
    // They are still rasterised, so they go on blocking the space they fill.
    for (int i = 0; i < ntris; ++i) {
        if (geometry.Areas()[static_cast<size_t>(i)] == NavMeshArea::NotWalkable) {
            areas[static_cast<size_t>(i)] = RC_NULL_AREA;
        }
    }
    if (!Rasterize(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                   cfg.walkableClimb)) {
        error = "the triangles could not be rasterised";
        return nullptr;
    }
    // Runs before the other two filters because it can make spans walkable, such as a low kerb,
    // while they only take walkability away. Run later, it could bring back spans they had ruled
    // out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Compact chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "out of memory for the compact height field";
        return nullptr;
    }
    // The compact field has replaced it, so its memory is released before the remaining stages.
    solid.reset();
    // Pulls the area back from walls and edges by the agent's radius, so that its centre can
    // follow the mesh's border without its body overlapping a wall.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "the walkable area could not be eroded";
        return nullptr;
    }
    bool regions = false;
    switch (s.partition) {
        case NavMeshPartition::Watershed:
            // Watershed grows regions from the distance field, so that is built first; the
            // monotone way does without it.
            regions = rcBuildDistanceField(&ctx, *chf) &&
                      rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshPartition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
    }
    if (!regions) {
        error = "the regions could not be built";
        return nullptr;
    }
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "the contours could not be built";
        return nullptr;
    }
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "the polygons could not be built";
        return nullptr;
    }
    Detail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        error = "the detail mesh could not be built";
        return nullptr;
    }
    // Caught here for a clear message, as Detour would refuse an empty mesh without saying why.
    if (pmesh->npolys == 0) {
        error = "nothing is walkable for this agent";
        return nullptr;
    }
    // Detour's tiles index vertices with 16 bits and refuse a count of 0xffff or more.
    if (pmesh->nverts >= 0xffff) {
        error = "the level is too large for one tile";
        return nullptr;
    }
    // Recast leaves the flags for the caller to fill. A polygon left at 0 is invisible to queries
    // through this class's filter.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike their namesakes in `cfg`, which are in voxels.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Copies the arrays into one new block, so the Recast meshes may be freed when this function
    // returns.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour could not take the polygons";
        return nullptr;
    }
    std::shared_ptr<NavMeshData> out(new NavMeshData());
    out->m_mesh = dtAllocNavMesh();
    // With `DT_TILE_FREE_DATA` the mesh owns the block once `init` succeeds; until then it must be
    // freed here.
    if (!out->m_mesh || dtStatusFailed(out->m_mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "Detour could not take the polygons";
        return nullptr;
    }
    out->m_query = dtAllocNavMeshQuery();
    if (!out->m_query || dtStatusFailed(out->m_query->init(out->m_mesh, kQueryNodes))) {
        error = "out of memory for queries";
        return nullptr;
    }
    out->m_filter = std::make_unique<dtQueryFilter>();
    out->m_filter->setIncludeFlags(kWalkFlag);
    out->m_filter->setExcludeFlags(0);
    out->m_settings = s;
    const Vector3 lo{pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
    const Vector3 hi{pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
    // Kept for `FindNearestAnywhere`, which sizes its search box from it.
    out->m_bounds = Bounds((lo + hi) * 0.5f, hi - lo);
    out->m_polygons = pmesh->npolys;
    return out;
}

bool NavMeshData::FindNearest(Vector3 p, Vector3 halfExtents, uint64_t& poly,
                              Vector3& point) const {
    const float centre[3] = {p.x, p.y, p.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a reference of 0 when the box holds no polygon, so both are
    // tested. On false, `poly` and `point` are left untouched.
    if (dtStatusFailed(m_query->findNearestPoly(centre, extents, m_filter.get(), &ref, nearest)) ||
        ref == 0) {
        return false;
    }
    poly = ref;
    point = {nearest[0], nearest[1], nearest[2]};
    return true;
}

bool NavMeshData::FindNearestAnywhere(Vector3 p, uint64_t& poly, Vector3& point) const {
    // A box around `p` that takes in the whole mesh.
    const Vector3 far = Vector3::Max(m_bounds.Max() - p, p - m_bounds.Min());
    // The farther side is taken on each axis, since the box is centred on `p`. For a mesh from 0
    // to 10 and `p` at 12 that is 12, and with the 1 m margin the box spans -1 to 25.
    return FindNearest(p, far + Vector3::One(), poly, point);
}

}  // namespace engine
