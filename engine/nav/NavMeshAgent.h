#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

class NavigationModule;

enum class ObstacleAvoidanceType : uint8_t {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};

// An agent of the navigation module's crowd: it plans a path to its destination on the
// navigation mesh and walks it, steering round other agents. Speeds are metres per second,
// acceleration metres per second squared, angular speed degrees per second.
//
// When it is switched on, the agent is put on the mesh near its object (the object's position
// is its feet, plus `BaseOffset`); an object too far from any mesh leaves it off the mesh,
// which it reports instead of failing. It moves its object each frame unless `UpdatePosition`
// is off: then it simulates on its own and the object moves only when code moves it.
class NavMeshAgent final : public Component {
public:
    float Speed() const { return m_speed; }
    void SetSpeed(float v);
    float Acceleration() const { return m_acceleration; }
    void SetAcceleration(float v);
    float AngularSpeed() const { return m_angularSpeed; }
    void SetAngularSpeed(float v) { m_angularSpeed = v; }
    // It stops this far from the destination.
    float StoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float v) { m_stoppingDistance = v; }
    float Radius() const { return m_radius; }
    void SetRadius(float v);
    float Height() const { return m_height; }
    void SetHeight(float v);
    // How far the object sits above the mesh.
    float BaseOffset() const { return m_baseOffset; }
    void SetBaseOffset(float v) { m_baseOffset = v; }
    ObstacleAvoidanceType ObstacleAvoidance() const { return m_avoidance; }
    void SetObstacleAvoidance(ObstacleAvoidanceType v);
    bool UpdatePosition() const { return m_updatePosition; }
    // Switched back on, the object jumps to the agent's simulated position.
    void SetUpdatePosition(bool v);
    // Turn the object towards where it walks.
    bool UpdateRotation() const { return m_updateRotation; }
    void SetUpdateRotation(bool v) { m_updateRotation = v; }
    // Stopped, it slows to a halt and keeps its destination.
    bool IsStopped() const { return m_stopped; }
    void SetIsStopped(bool v);

    // Heads for the nearest point of the mesh to `target`. False (with an error, once until
    // the agent is on a mesh again) for an agent off the mesh.
    bool SetDestination(Vector3 target);
    // The point on the mesh it heads for; its own position when it has none.
    Vector3 Destination() const;
    bool HasPath() const;
    bool PathPending() const;
    // Along the path; infinity while the path is being planned, 0 without a destination.
    float RemainingDistance() const;
    Vector3 Velocity() const;
    Vector3 DesiredVelocity() const;
    // The simulated position, with the base offset.
    Vector3 NextPosition() const;
    void SetNextPosition(Vector3 p);
    bool IsOnNavMesh() const { return m_index >= 0; }
    // Moves the agent to the mesh near `position`, dropping its path.
    bool Warp(Vector3 position);
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationModule;

    // The module's view of the agent.
    void ApplyParameters();
    void RequestTarget();
    void AfterStep(float dt);
    float GoalDistance() const;
    void FillParameters(dtCrowdAgentParams& p) const;
    const dtCrowdAgent* Agent() const;
    dtCrowdAgent* EditableAgent();
    // Makes sure the module has a mesh and has tried to place this agent.
    void Prepare() const;

    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    float m_angularSpeed = 120.0f;
    float m_stoppingDistance = 0.0f;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    float m_baseOffset = 0.0f;
    ObstacleAvoidanceType m_avoidance = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    bool m_updatePosition = true;
    bool m_updateRotation = true;
    bool m_stopped = false;

    NavigationModule* m_module = nullptr;
    int m_slot = -1;        // in the module's list
    int m_index = -1;       // in the crowd; -1 off the mesh
    bool m_placed = false;  // placement was tried on the present mesh
    bool m_queued = false;  // its destination waits for the crowd
    bool m_hasDestination = false;
    bool m_arrived = false;
    bool m_warnedOffMesh = false;
    Vector3 m_destination;
    uint64_t m_destinationPoly = 0;
    Vector3 m_written;  // where it last put its object
    Vector3 m_simulated;
    bool m_hasSimulated = false;
};

}  // namespace engine
