/*
 * Keeps one navigation mesh and one Detour crowd in step with the enabled surfaces and agents.
 * Changes to either only set a flag; CurrentMesh then rebuilds the mesh if needed and places
 * waiting agents, in that order. Step moves the crowd: it places agents whose objects were moved,
 * sends out a limited number of destination requests, updates the crowd and lets each agent take
 * over its result. An agent's m_index is its place in the crowd, or -1 when it is not in it, and
 * its m_slot is its place in m_agents.
 */
#include "engine/nav/NavigationModule.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {

constexpr size_t kCacheSize = 8;
constexpr int kFirstCapacity = 64;

// The four qualities of obstacle avoidance, from the fewest velocity samples to the most.
void SetAvoidanceQualities(dtCrowd& crowd) {
    dtObstacleAvoidanceParams p;
    // Starts from Detour's own values in slot 0, so the fields not set below keep their defaults.
    std::memcpy(&p, crowd.getObstacleAvoidanceParams(0), sizeof(p));
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = levels[i][0];
        p.adaptiveRings = levels[i][1];
        p.adaptiveDepth = levels[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

}  // namespace

NavigationModule::NavigationModule() {
    if (!Runtime::TryCurrent()) {
        return;
    }
    // Takes in surfaces and agents that were enabled before this module existed. A surface's
    // module pointer is set by hand because AddSurface does not do it, whereas AddAgent sets the
    // agent's.
    for (NavMeshSurface* s : FindObjectsOfType<NavMeshSurface>()) {
        if (s->IsActiveAndEnabled()) {
            s->m_module = this;
            AddSurface(*s);
        }
    }
    for (NavMeshAgent* a : FindObjectsOfType<NavMeshAgent>()) {
        if (a->IsActiveAndEnabled()) {
            AddAgent(*a);
        }
    }
}

NavigationModule::~NavigationModule() {
    // The agents outlive the crowd, so their indices into it and into this module are cleared
    // first. Null entries are the holes left by RemoveAgent.
    for (NavMeshAgent* a : m_agents) {
        if (a) {
            a->m_queued = false;
            a->m_module = nullptr;
            a->m_index = -1;
            a->m_slot = -1;
        }
    }
    dtFreeCrowd(m_crowd);
}

// --- surfaces and the mesh ------------------------------------------------------------------

void NavigationModule::AddSurface(NavMeshSurface& s) {
    // Adding a surface twice neither duplicates its geometry nor causes a rebuild. The order
    // matters, as the front surface supplies the settings.
    if (std::find(m_surfaces.begin(), m_surfaces.end(), &s) == m_surfaces.end()) {
        m_surfaces.push_back(&s);
        m_dirty = true;
    }
}

void NavigationModule::RemoveSurface(NavMeshSurface& s) {
    auto it = std::find(m_surfaces.begin(), m_surfaces.end(), &s);
    if (it != m_surfaces.end()) {
        m_surfaces.erase(it);
        m_dirty = true;
    }
}

// Rebuilding comes first because placing needs the new mesh and crowd. The module keeps ownership
// of the mesh returned.
const NavMeshData* NavigationModule::CurrentMesh() {
    if (m_dirty) {
        Rebuild();
    }
    PlacePending();
    return m_mesh.get();
}

// Takes the geometry by value so that it can be moved into the cache entry after a bake.
std::shared_ptr<NavMeshData> NavigationModule::FindOrBake(const NavMeshBuildSettings& settings,
                                                          NavMeshGeometry geometry) {
    if (geometry.Empty()) {
        Log::Warning("The navigation surfaces have no static geometry to bake.");
        return nullptr;
    }
    const uint64_t hash = geometry.Hash();
    for (size_t i = 0; i < m_cache.size(); ++i) {
        // The hash rejects most entries cheaply; the full comparison guards against collisions.
        if (m_cache[i].hash == hash && m_cache[i].settings == settings &&
            m_cache[i].geometry == geometry) {
            // Moves the hit to the back, the most recently used end: a hit on B turns A, B, C into
            // A, C, B.
            std::rotate(m_cache.begin() + static_cast<std::ptrdiff_t>(i),
                        m_cache.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_cache.end());
            return m_cache.back().mesh;
        }
    }
    std::string error;
    // Counts attempts, so a failed bake is included. A failure is not cached and is tried again at
    // the next rebuild.
    ++m_bakes;
    std::shared_ptr<NavMeshData> mesh = NavMeshData::Bake(geometry, settings, error);
    if (!mesh) {
        Log::Error(Format("The navigation mesh could not be baked: {0}.", error));
        return nullptr;
    }
    if (m_cache.size() == kCacheSize) {
        // Drops the least recently used entry. If that mesh is still in use, m_mesh keeps it
        // alive.
        m_cache.erase(m_cache.begin());
    }
    m_cache.push_back({hash, settings, std::move(geometry), mesh});
    return mesh;
}

void NavigationModule::Rebuild() {
    // Cleared even if the bake fails, so a failing bake is not repeated each frame but waits for
    // the next change.
    m_dirty = false;
    std::shared_ptr<NavMeshData> mesh;
    if (!m_surfaces.empty()) {
        NavMeshGeometry geometry;
        for (const NavMeshSurface* s : m_surfaces) {
            s->CollectGeometry(geometry);
        }
        mesh = FindOrBake(m_surfaces.front()->BuildSettings(), std::move(geometry));
    }
    // With the same mesh and a working crowd, the agents keep their positions and paths. If the
    // mesh is the same but the crowd could not be made, work goes on to try the crowd again.
    if (mesh == m_mesh && (m_crowd || !mesh)) {
        return;
    }
    // A new mesh: every agent is put on it afresh from where it stands.
    for (NavMeshAgent* a : m_agents) {
        if (a) {
            a->m_index = -1;
            a->m_placed = false;
        }
    }
    // The crowd was initialised with the old mesh, so it is freed before that mesh is released.
    dtFreeCrowd(m_crowd);
    m_crowd = nullptr;
    m_mesh = std::move(mesh);
    if (m_mesh) {
        // Keeps a capacity that has already grown instead of falling back to the first one.
        RebuildCrowd(std::max(m_capacity, kFirstCapacity));
    }
    m_pending = true;
}

// --- the crowd ------------------------------------------------------------------------------

void NavigationModule::RebuildCrowd(int capacity) {
    struct Kept {
        NavMeshAgent* agent;
        float pos[3];
    };
    std::vector<Kept> kept;
    // The crowd is made for a largest radius, so it must cover the mesh's agent radius and that of
    // every registered agent.
    float radius = m_mesh->Settings().agentRadius;
    for (NavMeshAgent* a : m_agents) {
        if (!a) {
            continue;
        }
        radius = std::max(radius, a->m_radius);
        if (a->m_index >= 0 && m_crowd) {
            Kept k{a, {}};
            // Positions are copied out before the old crowd goes, as the indices mean nothing in
            // the new one.
            std::memcpy(k.pos, m_crowd->getAgent(a->m_index)->npos, sizeof(k.pos));
            kept.push_back(k);
        }
        a->m_index = -1;
    }
    dtFreeCrowd(m_crowd);
    m_crowd = dtAllocCrowd();
    m_capacity = capacity;
    m_crowdRadius = radius;
    if (!m_crowd || !m_crowd->init(capacity, radius, m_mesh->Mesh())) {
        Log::Error("The navigation crowd could not be made.");
        dtFreeCrowd(m_crowd);
        m_crowd = nullptr;
        return;
    }
    SetAvoidanceQualities(*m_crowd);
    for (const Kept& k : kept) {
        dtCrowdAgentParams p;
        k.agent->FillParameters(p);
        k.agent->m_index = m_crowd->addAgent(k.pos, &p);
        // The new crowd knows no targets, so agents under way have to ask again.
        if (k.agent->m_index >= 0 && k.agent->m_hasDestination) {
            k.agent->RequestTarget();
        }
    }
}

bool NavigationModule::Place(NavMeshAgent& a) {
    // Set before any test, so an agent that cannot be placed is not retried, with its warning, on
    // every call. Rebuild clears it when the mesh changes.
    a.m_placed = true;
    if (!m_mesh || !m_crowd) {
        return false;
    }
    if (a.m_radius > m_crowdRadius) {
        RebuildCrowd(m_capacity);
    }
    const Vector3 up = Vector3::Up() * a.m_baseOffset;
    // An agent that does not drive its object resumes from its simulated position; otherwise the
    // object's position, less the base offset, is the start.
    const Vector3 from =
        !a.m_updatePosition && a.m_hasSimulated ? a.m_simulated : a.GetTransform().Position() - up;
    // Half the width of the search box, at least 1: a radius of 0.3 gives 1, a radius of 0.8 gives
    // 1.6.
    const float across = std::max(a.m_radius * 2.0f, 1.0f);
    uint64_t poly = 0;
    Vector3 point;
    if (!m_mesh->FindNearest(from, {across, std::max(a.m_height, 1.0f), across}, poly, point)) {
        a.m_index = -1;
        Log::Warning("Failed to create agent because it is not close enough to the NavMesh", &a);
        return false;
    }
    dtCrowdAgentParams p;
    a.FillParameters(p);
    a.m_index = m_crowd->addAgent(&point.x, &p);
    // The crowd is full when addAgent returns a negative index. Doubling, for example from 64 to
    // 128, makes room before the second try.
    if (a.m_index < 0) {
        RebuildCrowd(m_capacity * 2);
        a.m_index = m_crowd ? m_crowd->addAgent(&point.x, &p) : -1;
        if (a.m_index < 0) {
            return false;
        }
    }
    a.m_warnedOffMesh = false;
    a.m_simulated = point;
    a.m_hasSimulated = true;
    if (a.m_updatePosition) {
        a.GetTransform().SetPosition(point + up);
        // Read back rather than copied from the value set, so that rounding in the transform does
        // not look to Step like a move by other code.
        a.m_written = a.GetTransform().Position();
    }
    if (a.m_hasDestination) {
        // The destination's polygon belongs to the mesh it was chosen on.
        Vector3 snapped;
        if (m_mesh->FindNearestAnywhere(a.m_destination, a.m_destinationPoly, snapped)) {
            a.m_destination = snapped;
            a.RequestTarget();
        } else {
            a.m_hasDestination = false;
        }
    }
    return true;
}

void NavigationModule::PlacePending() {
    if (!m_pending) {
        return;
    }
    // Cleared before the loop, and the loop goes by index, so an agent added while it runs is
    // still reached.
    m_pending = false;
    for (size_t i = 0; i < m_agents.size(); ++i) {
        if (NavMeshAgent* a = m_agents[i]; a && !a->m_placed) {
            Place(*a);
        }
    }
}

// Only records the agent; it enters the crowd at the next CurrentMesh.
void NavigationModule::AddAgent(NavMeshAgent& a) {
    if (a.m_module == this && a.m_slot >= 0) {
        return;
    }
    a.m_module = this;
    a.m_slot = static_cast<int>(m_agents.size());
    a.m_index = -1;
    a.m_placed = false;
    m_agents.push_back(&a);
    m_pending = true;
}

void NavigationModule::Enqueue(NavMeshAgent& a) {
    // The flag keeps an agent in the queue once. IssueRequests reads the destination when it sends
    // it, so a newer one set while waiting takes its place.
    if (!a.m_queued) {
        a.m_queued = true;
        m_requests.push_back(&a);
    }
}

void NavigationModule::IssueRequests() {
    int issued = 0;
    while (!m_requests.empty() && issued < kRequestsPerFrame) {
        NavMeshAgent* a = m_requests.front();
        m_requests.pop_front();
        a->m_queued = false;
        // Agents that have left the crowd or lost their destination are dropped without using up
        // the limit. With 40 valid requests, three steps send 16, 16 and 8.
        if (a->m_index >= 0 && a->m_hasDestination) {
            m_crowd->requestMoveTarget(a->m_index, static_cast<dtPolyRef>(a->m_destinationPoly),
                                       &a->m_destination.x);
            ++issued;
        }
    }
}

void NavigationModule::RemoveAgent(NavMeshAgent& a) {
    if (a.m_queued) {
        a.m_queued = false;
        // The queue holds plain pointers, so the agent must be taken out before it goes away.
        m_requests.erase(std::find(m_requests.begin(), m_requests.end(), &a));
    }
    if (a.m_index >= 0 && m_crowd) {
        m_crowd->removeAgent(a.m_index);
    }
    a.m_index = -1;
    const auto slot = static_cast<size_t>(a.m_slot);
    if (a.m_slot >= 0 && slot < m_agents.size() && m_agents[slot] == &a) {
        // Leaves a hole instead of erasing, so the slots of other agents and any loop over
        // m_agents stay valid. Compact closes the holes later.
        m_agents[slot] = nullptr;
        ++m_agentHoles;
    }
    a.m_slot = -1;
    a.m_module = nullptr;
}

void NavigationModule::Compact() {
    if (m_agentHoles == 0) {
        return;
    }
    size_t out = 0;
    // Packs in place and keeps the order: A, null, C becomes A, C, and C gets slot 1. The write
    // position never passes the read position.
    for (NavMeshAgent* a : m_agents) {
        if (a) {
            a->m_slot = static_cast<int>(out);
            m_agents[out++] = a;
        }
    }
    m_agents.resize(out);
    m_agentHoles = 0;
}

// --- the frame ------------------------------------------------------------------------------

void NavigationModule::OnFrameStart() {
    CurrentMesh();
}

void NavigationModule::OnAnimate() {
    Step(Time::DeltaTime());
}

void NavigationModule::Step(float dt) {
    CurrentMesh();
    Compact();
    // A paused game stops here, after the mesh has been brought up to date and waiting agents
    // placed.
    if (!m_crowd || dt <= 0.0f) {
        return;
    }
    // An object moved by code takes its agent along.
    for (size_t i = 0; i < m_agents.size(); ++i) {
        NavMeshAgent* a = m_agents[i];
        // The limit is a squared distance: 1e-6 means a move of more than 0.001 units since the
        // agent last wrote its position.
        if (a && a->m_index >= 0 && a->m_updatePosition &&
            (a->GetTransform().Position() - a->m_written).SqrMagnitude() > 1e-6f) {
            m_crowd->removeAgent(a->m_index);
            a->m_index = -1;
            Place(*a);
        }
    }
    IssueRequests();
    m_crowd->update(dt, nullptr);
    // The count is fixed beforehand, so agents added during AfterStep wait for the next step;
    // removed ones turn null and are skipped.
    const size_t n = m_agents.size();
    for (size_t i = 0; i < n; ++i) {
        if (NavMeshAgent* a = m_agents[i]; a && a->m_index >= 0) {
            a->AfterStep(dt);
        }
    }
}

}  // namespace engine
