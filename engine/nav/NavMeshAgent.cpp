/*
 * Ties a component to one agent record in a Detour crowd. Settings are copied into that record,
 * and destinations are snapped to the mesh, then either slide the end of the present path or wait
 * in the module's queue. After a crowd step, `AfterStep` reads the simulated position back,
 * decides whether the agent has arrived and moves and turns the object. Crowd access hangs on
 * `m_index`: at -1 there is no record, so the public queries fall back to the transform, zero or
 * false.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationModule.h"

namespace engine {

namespace {

// Nearer than this to its destination an agent has arrived.
constexpr float kArrival = 0.05f;
// The most corners `RemainingDistance` unrolls; the buffer on its stack holds three floats for
// each.
constexpr int kStraightPath = 256;

Vector3 ToVector(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

// Needs `m_module` set and `m_index` at 0 or above. Detour returns null for an index out of range,
// and callers use the result unchecked, so they test `IsOnNavMesh()` first.
const dtCrowdAgent* NavMeshAgent::Agent() const {
    return m_module->Crowd()->getAgent(m_index);
}

dtCrowdAgent* NavMeshAgent::EditableAgent() {
    return m_module->Crowd()->getEditableAgent(m_index);
}

// The returned mesh is dropped, as the call is made for its effect. It comes before a test of
// `m_index`, which placement can change.
void NavMeshAgent::Prepare() const {
    if (m_module) {
        m_module->CurrentMesh();
    }
}

void NavMeshAgent::FillParameters(dtCrowdAgentParams& p) const {
    p = {};
    p.radius = m_radius;
    p.height = m_height;
    p.maxAcceleration = m_acceleration;
    // Stopping and arriving both work through a top speed of 0, so the crowd brakes the agent
    // within its acceleration and its path is kept.
    p.maxSpeed = m_stopped || m_arrived ? 0.0f : m_speed;
    // Both ranges grow with the radius: 0.5 gives 6 m for noticing neighbours and walls and 15 m
    // for shortening the path.
    p.collisionQueryRange = m_radius * 12.0f;
    p.pathOptimizationRange = m_radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION;
    if (m_avoidance != ObstacleAvoidanceType::NoObstacleAvoidance) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // The crowd's avoidance presets count from 0 and the enum keeps 0 for none, so low quality
        // (1) picks preset 0 and high quality (4) preset 3.
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(m_avoidance) - 1);
    }
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(this);
}

// Pushes the whole set of parameters, so a setter only has to change its field first. Off the mesh
// nothing is sent and the fields simply keep their values.
void NavMeshAgent::ApplyParameters() {
    if (!m_module || m_index < 0) {
        return;
    }
    // A Detour crowd is created for a largest agent radius, so an agent that outgrows it needs a
    // new crowd rather than an update.
    if (m_radius > m_module->m_crowdRadius) {
        m_module->RebuildCrowd(m_module->m_capacity);  // takes the new parameters too
        return;
    }
    dtCrowdAgentParams p;
    FillParameters(p);
    m_module->Crowd()->updateAgentParameters(m_index, &p);
}

void NavMeshAgent::RequestTarget() {
    m_module->Enqueue(*this);
}

// --- settings -------------------------------------------------------------------------------

void NavMeshAgent::SetSpeed(float v) {
    m_speed = std::max(0.0f, v);
    ApplyParameters();
}

void NavMeshAgent::SetAcceleration(float v) {
    m_acceleration = std::max(0.0f, v);
    ApplyParameters();
}

void NavMeshAgent::SetRadius(float v) {
    // The floor also keeps the ranges derived from the radius above 0.
    m_radius = std::max(0.01f, v);
    ApplyParameters();
}

void NavMeshAgent::SetHeight(float v) {
    m_height = std::max(0.01f, v);
    ApplyParameters();
}

void NavMeshAgent::SetObstacleAvoidance(ObstacleAvoidanceType v) {
    m_avoidance = v;
    ApplyParameters();
}

void NavMeshAgent::SetIsStopped(bool v) {
    if (v != m_stopped) {
        m_stopped = v;
        ApplyParameters();
    }
}

void NavMeshAgent::SetUpdatePosition(bool v) {
    // Moves the object only on a change from off to on; off the mesh there is no simulated
    // position to jump to.
    if (v && !m_updatePosition && IsOnNavMesh()) {
        GetTransform().SetPosition(NextPosition());
        m_written = GetTransform().Position();
    }
    m_updatePosition = v;
}

// --- paths ----------------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(Vector3 target) {
    // Gives the module a chance to place the agent first, so a destination set early is not
    // refused needlessly.
    Prepare();
    if (!IsOnNavMesh()) {
        if (!m_warnedOffMesh) {
            m_warnedOffMesh = true;
            Log::Error(
                "\"SetDestination\" can only be called on an active agent that has been placed "
                "on a NavMesh.",
                this);
        }
        return false;
    }
    const NavMeshData& mesh = *m_module->Mesh();
    const float across = std::max(m_radius * 4.0f, 2.0f);
    uint64_t poly = 0;
    Vector3 point;
    // Tries a box near the target first, 2 m to each side and 4 m up and down for the default
    // size, and searches the whole mesh only when that finds nothing.
    if (!mesh.FindNearest(target, {across, std::max(m_height * 2.0f, 4.0f), across}, poly, point) &&
        !mesh.FindNearestAnywhere(target, poly, point)) {
        return false;
    }
    // Less than 0.1 mm from the present destination (1e-8 is the squared distance) counts as the
    // same one, so repeating a call each frame does not plan again.
    if (m_hasDestination && (point - m_destination).SqrMagnitude() < 1e-8f) {
        return true;
    }
    dtCrowdAgent* ag = EditableAgent();
    // A target that moved a little (a chased one) slides the path's end instead of planning anew.
    const bool nudge = m_hasDestination && !m_queued &&
                       ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                       Vector3::Distance(point, m_destination) < std::max(m_radius, 0.5f);
    // Stored only after `nudge` is worked out, since that compares the new point with the old
    // destination.
    m_destination = point;
    m_destinationPoly = poly;
    m_hasDestination = true;
    // Arrival had set the top speed to 0; without this the agent would get a path and stand still.
    if (m_arrived) {
        m_arrived = false;
        ApplyParameters();
    }
    // When the slide fails, control falls through to a full request. When it works, the crowd's
    // own target is set from the corridor's end, which may have stopped at an edge short of
    // `point`, so the two agree.
    if (nudge && ag->corridor.moveTargetPosition(&point.x, mesh.Query(), &mesh.Filter())) {
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        return true;
    }
    RequestTarget();
    return true;
}

Vector3 NavMeshAgent::Destination() const {
    return m_hasDestination ? m_destination : NextPosition();
}

bool NavMeshAgent::HasPath() const {
    return m_hasDestination && IsOnNavMesh() && Agent()->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::PathPending() const {
    if (!m_hasDestination || !IsOnNavMesh()) {
        return false;
    }
    // Tested before the crowd's state, which knows nothing yet of a destination still in the
    // queue.
    if (m_queued) {
        return true;
    }
    const unsigned char s = Agent()->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::RemainingDistance() const {
    if (!m_hasDestination || !IsOnNavMesh()) {
        return 0.0f;
    }
    const dtCrowdAgent* ag = Agent();
    // While a request is queued or planned, the corridor does not yet lead to the new destination,
    // so its length would mislead.
    if (m_queued || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return std::numeric_limits<float>::infinity();
    }
    const NavMeshData& mesh = *m_module->Mesh();
    float points[kStraightPath * 3];
    int count = 0;
    mesh.Query()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                   ag->corridor.getPathCount(), points, nullptr, nullptr, &count,
                                   kStraightPath);
    float length = 0.0f;
    Vector3 at = ToVector(ag->npos);
    for (int i = 0; i < count; ++i) {
        const Vector3 next = ToVector(&points[i * 3]);
        length += Vector3::Distance(at, next);
        at = next;
    }
    // Adds nothing when the corners reach the target. If the buffer filled up first, the rest is
    // counted as a straight line, so the result is then a lower estimate.
    return length + Vector3::Distance(at, ToVector(ag->corridor.getTarget()));
}

// A cheaper measure than `RemainingDistance`: it sums the few corners the crowd already found in
// its step. It needs an agent on the mesh with a valid target.
float NavMeshAgent::GoalDistance() const {
    const dtCrowdAgent* ag = Agent();
    // Detour drops corners the agent practically stands on, so none left means it is at the goal.
    if (ag->ncorners == 0) {
        return 0.0f;
    }
    // The last known corner is not the path's end, so the goal is further off than can be told
    // here; infinity keeps it from counting as arrived.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        return std::numeric_limits<float>::infinity();
    }
    float length = 0.0f;
    Vector3 at = ToVector(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vector3 next = ToVector(&ag->cornerVerts[i * 3]);
        length += Vector3::Distance(at, next);
        at = next;
    }
    return length;
}

Vector3 NavMeshAgent::Velocity() const {
    return IsOnNavMesh() ? ToVector(Agent()->vel) : Vector3::Zero();
}

Vector3 NavMeshAgent::DesiredVelocity() const {
    return IsOnNavMesh() ? ToVector(Agent()->dvel) : Vector3::Zero();
}

Vector3 NavMeshAgent::NextPosition() const {
    if (!IsOnNavMesh()) {
        return GetTransform().Position();
    }
    return ToVector(Agent()->npos) + Vector3::Up() * m_baseOffset;
}

void NavMeshAgent::SetNextPosition(Vector3 p) {
    if (!IsOnNavMesh()) {
        return;
    }
    const NavMeshData& mesh = *m_module->Mesh();
    dtCrowdAgent* ag = EditableAgent();
    const Vector3 feet = p - Vector3::Up() * m_baseOffset;
    // Walks the corridor's start along the surface instead of setting the position outright, which
    // keeps the path joined to the agent. The agent ends where that walk ends, which may be short
    // of `p`.
    ag->corridor.movePosition(&feet.x, mesh.Query(), &mesh.Filter());
    dtVcopy(ag->npos, ag->corridor.getPos());
}

bool NavMeshAgent::Warp(Vector3 position) {
    Prepare();
    if (!m_module) {
        return false;
    }
    // The agent leaves the crowd and is placed afresh, since its old corridor starts at the place
    // it is leaving.
    if (m_index >= 0) {
        m_module->Crowd()->removeAgent(m_index);
        m_index = -1;
    }
    m_hasDestination = false;
    m_arrived = false;
    GetTransform().SetPosition(position);
    // The remembered feet position moves too, so that it does not still hold the old place when
    // `Place` runs.
    m_simulated = position - Vector3::Up() * m_baseOffset;
    m_hasSimulated = true;
    return m_module->Place(*this);
}

void NavMeshAgent::ResetPath() {
    m_hasDestination = false;  // a queued request is dropped when its turn comes
    m_arrived = false;
    if (IsOnNavMesh()) {
        m_module->Crowd()->resetMoveTarget(m_index);
        // Restores the top speed that arrival may have set to 0.
        ApplyParameters();
    }
}

// --- the frame ------------------------------------------------------------------------------

void NavMeshAgent::AfterStep(float dt) {
    // Needs an agent that is in the crowd, as the record is read without a check.
    const dtCrowdAgent* ag = Agent();
    m_simulated = ToVector(ag->npos);
    m_hasSimulated = true;
    if (m_hasDestination && !m_queued && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float d = GoalDistance();
        // Arriving and leaving use different limits, so small shoves do not make the agent flicker
        // between them. With a stopping distance of 1 and a radius of 0.5 it arrives at 1 m and
        // sets off again beyond 1.5 m.
        const float stop = std::max(m_stoppingDistance, kArrival);
        if (!m_arrived && d <= stop) {
            m_arrived = true;
            ApplyParameters();
        } else if (m_arrived && d > stop + m_radius) {
            m_arrived = false;  // pushed off its spot: walk back
            ApplyParameters();
        }
    }
    Transform& t = GetTransform();
    if (m_updatePosition) {
        t.SetPosition(m_simulated + Vector3::Up() * m_baseOffset);
        // Read back rather than kept from the sum, so it matches what the transform itself
        // reports.
        m_written = t.Position();
    }
    // Height is left out, so the object stays upright on slopes.
    const Vector3 heading{ag->vel[0], 0.0f, ag->vel[2]};
    // Below 0.01 m/s the direction is mostly noise, or none at all, so the object keeps its
    // facing. Above it the turn is capped: 120 degrees a second over 0.02 s gives at most 2.4
    // degrees.
    if (m_updateRotation && heading.SqrMagnitude() > 1e-4f) {
        t.SetRotation(Quaternion::RotateTowards(t.Rotation(), Quaternion::LookRotation(heading),
                                                m_angularSpeed * dt));
    }
}

void NavMeshAgent::OnEnable() {
    if (Runtime* rt = Runtime::TryCurrent()) {
        if (auto* module = rt->GetModule<NavigationModule>()) {
            module->AddAgent(*this);
        }
    }
}

void NavMeshAgent::OnDisable() {
    // Null when the agent never joined a module, as when it was enabled without a runtime.
    if (m_module) {
        m_module->RemoveAgent(*this);
    }
}

}  // namespace engine
