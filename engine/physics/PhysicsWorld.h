#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;
class Runtime;

namespace physics_detail {
class BulletScene;
class ChangeQueue;
class ContactTracker;
class ControllerMotor;
class ShapeFactory;
struct BodyProxy;
struct ColliderProxy;
struct PairEvent;
}  // namespace physics_detail

// What a physics world has done since it was made, for tests and benchmarks.
struct PhysicsCounters {
    uint64_t steps = 0;
    // Colliders and bodies whose transforms were read again because they had changed.
    uint64_t collidersSynced = 0;
    uint64_t bodiesSynced = 0;
    // Colliders the queries handed to the narrow phase (a body's count one each).
    uint64_t narrowPhaseColliders = 0;
};

// The physics of one runtime, over Bullet: engine::InstallEngineModules adds it, or add it with
//   runtime.AddModule(std::make_unique<PhysicsWorld>(runtime));
// Colliders, bodies and character controllers join it when enabled and leave it when disabled
// or destroyed. Each physics step (after the components' FixedUpdate) it reads the transforms
// code has moved, simulates one step of Time::FixedDeltaTime(), writes the bodies' poses back,
// and then reports trigger and contact changes. The Physics facade reaches it through the
// current runtime. Transforms report their changes (TransformObserver), so colliders and
// bodies that did not move cost a step nothing.
//
// Callbacks, the children of a body and overlap results go by creation order of the colliders,
// and Bullet meets objects in the order they joined, so a scene replays the same way every run.
// Add the module before loading scenes: colliders enabled before it exists never join.
class PhysicsWorld final : public RuntimeModule {
public:
    // Settings from the runtime's settings file ("physics.*" values); problems are logged.
    explicit PhysicsWorld(Runtime& runtime);
    PhysicsWorld(Runtime& runtime, PhysicsSettings settings);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics of the current runtime, or null when it has none.
    static PhysicsWorld* Current();

    const PhysicsSettings& Settings() const { return m_settings; }
    void SetGravity(Vector3 gravity);
    void SetQueriesHitTriggers(bool hit) { m_settings.queriesHitTriggers = hit; }
    void SetAutoSyncTransforms(bool sync) { m_settings.autoSyncTransforms = sync; }

    void OnPhysicsStep(float stepSeconds) override;
    // Gives Bullet every transform code has changed since the last step.
    void SyncTransforms();

    // Queries; see Physics for what each does.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                    int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);
    int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                              int layerMask, QueryTriggerInteraction triggers);
    bool CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers);

    size_t ColliderCount() const { return m_colliders.size(); }
    size_t BodyCount() const { return m_bodies.size(); }
    PhysicsCounters Counters() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;

    using ColliderProxy = physics_detail::ColliderProxy;
    using BodyProxy = physics_detail::BodyProxy;

    // Membership and stepping (PhysicsWorld.cpp).
    void AddCollider(Collider& collider);
    // `notify`: tell the colliders it touched that it left (not while it is being freed).
    void RemoveCollider(Collider& collider, bool notify = true);
    // Geometry, trigger flag or material changed.
    void RefreshCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    // Mass, kinematic or gravity switch, constraints or detection mode changed.
    void RefreshBody(Rigidbody& body);
    void ApplyDragAndRecordVelocities(float stepSeconds);
    void WriteBackAll();
    void WriteBack(BodyProxy& body);

    // Placing colliders and building bodies (PhysicsWorldProxies.cpp).
    BodyProxy* FindBodyFor(const Collider& collider) const;
    // Decides the collider's role, builds its shape and puts it into Bullet.
    void PlaceCollider(ColliderProxy& proxy);
    void TakeOut(ColliderProxy& proxy);
    void RebuildBody(BodyProxy& body);
    void ApplyBodySettings(BodyProxy& body);
    // Reads the collider's transform; re-places it when its scale or parents changed.
    void SyncCollider(ColliderProxy& proxy);
    void SyncBody(BodyProxy& body, float stepSeconds);
    void MoveStandalone(ColliderProxy& proxy);
    // Wakes the dynamic bodies whose boxes overlap the given one.
    void WakeBodiesNear(Vector3 min, Vector3 max);
    void WakeBodiesNear(const ColliderProxy& proxy);

    // Callbacks and character controllers (PhysicsWorldEvents.cpp).
    void Dispatch(const std::vector<physics_detail::PairEvent>& events, bool checkTouching);
    CollisionFlags MoveController(CharacterController& controller, Vector3 motion);

    // Queries (PhysicsWorldQueries.cpp).
    bool HitTriggers(QueryTriggerInteraction triggers) const;
    RaycastHit MakeHit(const ColliderProxy& proxy, Vector3 point, Vector3 normal,
                       float distance) const;
    // The colliders overlapping the sphere into m_found, in creation order; with `firstOnly`,
    // the search stops at the first one.
    void FindOverlaps(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers,
                      bool firstOnly);

    Runtime& m_runtime;
    PhysicsSettings m_settings;
    std::unique_ptr<physics_detail::BulletScene> m_scene;
    std::unique_ptr<physics_detail::ShapeFactory> m_shapes;
    std::unique_ptr<physics_detail::ContactTracker> m_contacts;
    std::unique_ptr<physics_detail::ControllerMotor> m_motor;
    std::unique_ptr<physics_detail::ChangeQueue> m_changes;
    PhysicsCounters m_counters;
    // Reused by each sync, so a step allocates nothing.
    std::vector<ColliderProxy*> m_syncColliders;
    std::vector<BodyProxy*> m_syncBodies;
    // Reused by each overlap query, so one that fills a caller's buffer allocates nothing.
    std::vector<ColliderProxy*> m_found;
    // Each owns its proxy; a removal moves the last one into the gap.
    std::vector<std::unique_ptr<ColliderProxy>> m_colliders;
    std::vector<std::unique_ptr<BodyProxy>> m_bodies;
};

}  // namespace engine
