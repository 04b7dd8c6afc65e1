#pragma once

// Internal to the physics library.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Proxies.h"

namespace engine::physics_detail {

// Which colliders a query sees.
class ProxyFilter {
public:
    virtual ~ProxyFilter() = default;
    virtual bool Accepts(const ColliderProxy& proxy) const = 0;
};

// By layer mask and trigger treatment: what the public queries use.
class LayerFilter final : public ProxyFilter {
public:
    LayerFilter(int layerMask, bool hitTriggers) : m_mask(layerMask), m_hitTriggers(hitTriggers) {}
    bool Accepts(const ColliderProxy& proxy) const override;

private:
    int m_mask;
    bool m_hitTriggers;
};

struct SceneHit {
    ColliderProxy* proxy = nullptr;
    Vector3 point;
    Vector3 normal;
    float fraction = 0.0f;  // of the way from start to end
};

// The collider a Bullet object (and, for a body, its child shape) stands for; null when none.
ColliderProxy* ResolveProxy(const btCollisionObject* object, int childIndex);
bool IsTriggerRole(ProxyRole role);

// The Bullet world and its queries. Bullet objects are added and removed by the physics world;
// user pointers and indices follow Proxies.h.
class BulletScene {
public:
    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    btDiscreteDynamicsWorld& World() { return *m_world; }
    btCollisionDispatcher& Dispatcher() { return *m_dispatcher; }

    void AddObject(btCollisionObject& object, int group);
    void AddBody(btRigidBody& body, int group);
    void RemoveObject(btCollisionObject& object);
    void RemoveBody(btRigidBody& body);

    // Rays miss convex colliders their origin is inside of (Bullet's own rule) and the back
    // faces of meshes.
    bool RayClosest(Vector3 from, Vector3 to, const ProxyFilter& filter, SceneHit& hit) const;
    void RayAll(Vector3 from, Vector3 to, const ProxyFilter& filter,
                std::vector<SceneHit>& hits) const;
    // A convex shape moved without turning. Colliders it overlaps at the start are skipped
    // unless `blockedAtStart`; with `approachingOnly`, surfaces it moves away from are too.
    bool SweepClosest(const btConvexShape& shape, Vector3 from, Vector3 to, Quaternion rotation,
                      const ProxyFilter& filter, bool blockedAtStart, bool approachingOnly,
                      SceneHit& hit) const;
    // Colliders that `probe` (not in the world) overlaps by more than `tolerance`, each once,
    // in no particular order.
    void Overlapping(btCollisionObject& probe, const ProxyFilter& filter, float tolerance,
                     std::vector<ColliderProxy*>& found);
    // Deepest overlaps of `probe`: for each collider, the push (direction × depth) that takes
    // the probe out of it.
    void Penetrations(btCollisionObject& probe, const ProxyFilter& filter,
                      std::vector<std::pair<ColliderProxy*, Vector3>>& pushes);
    // Distance from `point` beyond which there is nothing in the world.
    float ReachFrom(Vector3 point) const;

private:
    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btOverlapFilterCallback> m_pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
};

}  // namespace engine::physics_detail
