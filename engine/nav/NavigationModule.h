#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshGeometry.h"

class dtCrowd;

namespace engine {

class NavMeshAgent;
class NavMeshData;
class NavMeshSurface;

// The navigation mesh of the loaded scene and the crowd of agents on it.
//
// The mesh is (re)made when the set of switched-on surfaces changes, at the start of the next
// frame or at the first query before that; a bake of the same geometry and settings is reused
// from a small cache. Agents move in the animation phase of the frame: add this module before
// the AnimationModule so animators read this frame's agent positions. New destinations go to
// the crowd at most kRequestsPerFrame a frame, so a burst of them is planned over several
// frames (the agents report a pending path meanwhile) instead of stalling one.
class NavigationModule final : public RuntimeModule {
public:
    static constexpr int kRequestsPerFrame = 16;

    NavigationModule();
    ~NavigationModule() override;
    NavigationModule(const NavigationModule&) = delete;
    NavigationModule& operator=(const NavigationModule&) = delete;

    void OnFrameStart() override;
    void OnAnimate() override;
    // The agents' move for `dt` seconds of game time.
    void Step(float dt);

    // The mesh in use, made first if the surfaces changed; null when there is none.
    const NavMeshData* CurrentMesh();
    // Bakes run so far; loads that found their mesh in the cache do not count.
    size_t BakeCount() const { return m_bakes; }
    void Invalidate() { m_dirty = true; }

    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    size_t AgentCount() const { return m_agents.size() - m_agentHoles; }

private:
    friend class NavMeshAgent;
    struct CacheEntry {
        uint64_t hash;  // of the geometry, to skip most comparisons
        NavMeshBuildSettings settings;
        NavMeshGeometry geometry;
        std::shared_ptr<NavMeshData> mesh;
    };

    void Rebuild();
    std::shared_ptr<NavMeshData> FindOrBake(const NavMeshBuildSettings& settings,
                                            NavMeshGeometry geometry);
    // Makes a crowd of `capacity` and puts every agent back in it where it was.
    void RebuildCrowd(int capacity);
    // Puts an agent on the mesh near its object; false when it is too far from it.
    bool Place(NavMeshAgent& a);
    void PlacePending();
    void Compact();
    void Enqueue(NavMeshAgent& a);
    void IssueRequests();
    dtCrowd* Crowd() const { return m_crowd; }
    const NavMeshData* Mesh() const { return m_mesh.get(); }

    std::vector<NavMeshSurface*> m_surfaces;
    std::vector<NavMeshAgent*> m_agents;
    size_t m_agentHoles = 0;
    std::deque<NavMeshAgent*> m_requests;
    std::vector<CacheEntry> m_cache;  // least recently used first
    std::shared_ptr<NavMeshData> m_mesh;
    dtCrowd* m_crowd = nullptr;
    int m_capacity = 0;
    float m_crowdRadius = 0.0f;
    size_t m_bakes = 0;
    bool m_dirty = false;
    bool m_pending = false;  // some agent waits to be placed
};

}  // namespace engine
