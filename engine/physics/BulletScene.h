#pragma once

// Internal to the physics library.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerTrees.h"
#include "engine/physics/Proxies.h"

namespace engine::physics_detail {

// Which colliders a query sees.
class ProxyFilter {
public:
    virtual ~ProxyFilter() = default;
    virtual bool Accepts(const ColliderProxy& proxy) const = 0;
    // The layers it can accept anything on (bit n: layer n); colliders elsewhere are never
    // looked at.
    virtual uint32_t Layers() const { return ~0u; }
};

// By layer mask and trigger treatment: what the public queries use.
class LayerFilter final : public ProxyFilter {
public:
    LayerFilter(int layerMask, bool hitTriggers) : m_mask(layerMask), m_hitTriggers(hitTriggers) {}
    bool Accepts(const ColliderProxy& proxy) const override;
    uint32_t Layers() const override { return static_cast<uint32_t>(m_mask); }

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
//
// Static colliders go into Bullet's broadphase only, not its list of objects, which Bullet
// walks several times each step: a level's thousands of walls and props cost a step nothing.
// Every object is also filed by layer (LayerTrees): a query whose mask leaves out many of the
// objects walks the trees of its layers instead of the broadphase. A query hands each collider its
// filter accepts to the narrow phase, and no other: a body whose colliders it accepts only in
// part has those tested one by one.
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
    // The object (a body too) was placed anew: its boxes follow.
    void Moved(btCollisionObject& object);
    // A collider of the object changed layer.
    void Refile(btCollisionObject& object);
    // One simulation step; the boxes of the bodies it moved follow.
    void Step(float seconds);

    // Colliders handed to the narrow phase by queries so far.
    uint64_t NarrowPhaseColliders() const { return m_narrowPhase; }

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
    // in no particular order; with `firstOnly`, the first one found.
    void Overlapping(btCollisionObject& probe, const ProxyFilter& filter, float tolerance,
                     bool firstOnly, std::vector<ColliderProxy*>& found);
    // Deepest overlaps of `probe`: for each collider, the push (direction × depth) that takes
    // the probe out of it.
    void Penetrations(btCollisionObject& probe, const ProxyFilter& filter,
                      std::vector<std::pair<ColliderProxy*, Vector3>>& pushes);
    // Distance from `point` beyond which there is nothing in the world.
    float ReachFrom(Vector3 point) const;

    // Runs the narrow phase of one query on one Bullet object, or on one child of a body
    // standing in as an object of its own.
    class NarrowPhase {
    public:
        virtual void Test(btCollisionObject& object) = 0;

    protected:
        ~NarrowPhase() = default;
    };
    // Hands `object` to `narrow` as far as `filter` accepts it; false when it accepts none.
    bool Consider(const btCollisionObject& object, const ProxyFilter& filter,
                  NarrowPhase& narrow) const;

private:
    // Which layers' trees a query walks, or 0 to use the broadphase: it wants every layer that
    // holds anything, or leaves out only a few objects. `none`: it wants nothing there is.
    uint32_t TreeLayers(const ProxyFilter& filter, bool& none) const;
    uint32_t LayersOf(const btCollisionObject& object) const;
    // The contacts of `probe` deeper than `tolerance`: visit(proxy, push out of it).
    template <typename Visit>
    void Contacts(btCollisionObject& probe, const ProxyFilter& filter, float tolerance,
                  bool firstOnly, Visit visit);
    static std::vector<TreeLeaf>& LeavesOf(const btCollisionObject& object);

    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btOverlapFilterCallback> m_pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    LayerTrees m_trees;
    // One child of a body, tested as an object of its own.
    mutable btCollisionObject m_part;
    mutable uint64_t m_narrowPhase = 0;
};

}  // namespace engine::physics_detail
