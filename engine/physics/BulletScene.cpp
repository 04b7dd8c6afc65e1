#include "engine/physics/BulletScene.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionGroups.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

// --- resolving objects -------------------------------------------------------------------------

ColliderProxy* ResolveProxy(const btCollisionObject* object, int childIndex) {
    switch (object->getUserIndex()) {
        case kTagCollider:
            return static_cast<ColliderProxy*>(object->getUserPointer());
        case kTagBody: {
            const auto* body = static_cast<const BodyProxy*>(object->getUserPointer());
            const auto& children = body->children;
            if (childIndex >= 0 && static_cast<size_t>(childIndex) < children.size()) {
                return children[static_cast<size_t>(childIndex)];
            }
            return children.size() == 1 ? children.front() : nullptr;
        }
        default:
            return nullptr;
    }
}

bool IsTriggerRole(ProxyRole role) {
    return role == ProxyRole::StaticTrigger || role == ProxyRole::BodyTrigger;
}

bool LayerFilter::Accepts(const ColliderProxy& proxy) const {
    if (IsTriggerRole(proxy.role) && !m_hitTriggers) {
        return false;
    }
    const int layer = proxy.collider->GetGameObject().Layer();
    return (m_mask & (1 << layer)) != 0;
}

namespace {

// --- pair rules and material combination -------------------------------------------------------

const BodyProxy* OwnerBody(const btCollisionObject* o) {
    if (o->getUserIndex() == kTagBody) {
        return static_cast<const BodyProxy*>(o->getUserPointer());
    }
    if (o->getUserIndex() == kTagCollider) {
        return static_cast<const ColliderProxy*>(o->getUserPointer())->body;
    }
    return nullptr;
}

const Transform* OwnerTransform(const btCollisionObject* o) {
    if (o->getUserIndex() == kTagBody) {
        return &static_cast<const BodyProxy*>(o->getUserPointer())->rigidbody->GetTransform();
    }
    if (o->getUserIndex() == kTagCollider) {
        return &static_cast<const ColliderProxy*>(o->getUserPointer())->collider->GetTransform();
    }
    return nullptr;
}

bool IsController(const btCollisionObject* o) {
    return o->getUserIndex() == kTagCollider &&
           static_cast<const ColliderProxy*>(o->getUserPointer())->role == ProxyRole::Controller;
}

// A character controller does not meet what hangs below it in the hierarchy.
bool ControllerOwns(const btCollisionObject* controller, const btCollisionObject* other) {
    const Transform* owner = OwnerTransform(controller);
    const Transform* t = OwnerTransform(other);
    return owner && t && t->IsChildOf(*owner);
}

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const BodyProxy* ba = OwnerBody(a);
        if (ba && ba == OwnerBody(b)) {
            return false;
        }
        if (IsController(a) && ControllerOwns(a, b)) {
            return false;
        }
        if (IsController(b) && ControllerOwns(b, a)) {
            return false;
        }
        return true;
    }
};

// Objects carry their material's friction and bounciness and, in user indices 2 and 3, the
// combine modes; objects without them (-1) combine the way Bullet does.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    if (a->getUserIndex2() < 0 || b->getUserIndex2() < 0) {
        return std::min(a->getFriction() * b->getFriction(), btScalar(10));
    }
    return PhysicMaterial::Combine(a->getFriction(), b->getFriction(),
                                   static_cast<PhysicMaterialCombine>(a->getUserIndex2()),
                                   static_cast<PhysicMaterialCombine>(b->getUserIndex2()));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    if (a->getUserIndex3() < 0 || b->getUserIndex3() < 0) {
        return a->getRestitution() * b->getRestitution();
    }
    return PhysicMaterial::Combine(a->getRestitution(), b->getRestitution(),
                                   static_cast<PhysicMaterialCombine>(a->getUserIndex3()),
                                   static_cast<PhysicMaterialCombine>(b->getUserIndex3()));
}

// --- query callbacks ---------------------------------------------------------------------------

bool NeedsObject(const btBroadphaseProxy* p, const ProxyFilter& filter) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kTagCollider) {
        const auto* proxy = static_cast<const ColliderProxy*>(o->getUserPointer());
        return filter.Accepts(*proxy);
    }
    // A body's children are told apart only once a child is hit.
    return o->getUserIndex() == kTagBody;
}

// The collider hit, or null when the filter refuses it.
ColliderProxy* AcceptHit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                         const ProxyFilter& filter) {
    ColliderProxy* proxy = ResolveProxy(o, info ? info->m_triangleIndex : -1);
    if (!proxy || (o->getUserIndex() == kTagBody && !filter.Accepts(*proxy))) {
        return nullptr;
    }
    return proxy;
}

Vector3 WorldNormal(const btCollisionObject* o, const btVector3& normal, bool inWorld) {
    return FromBt(inWorld ? normal : o->getWorldTransform().getBasis() * normal).Normalized();
}

class ClosestRay final : public btCollisionWorld::RayResultCallback {
public:
    explicit ClosestRay(const ProxyFilter& filter) : m_filter(filter) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override { return NeedsObject(p, m_filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderProxy* proxy = AcceptHit(r.m_collisionObject, r.m_localShapeInfo, m_filter);
        if (!proxy) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit.proxy = proxy;
        hit.fraction = r.m_hitFraction;
        hit.normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
        return r.m_hitFraction;
    }
    SceneHit hit;

private:
    const ProxyFilter& m_filter;
};

class AllRays final : public btCollisionWorld::RayResultCallback {
public:
    AllRays(const ProxyFilter& filter, std::vector<SceneHit>& hits)
        : m_filter(filter), m_hits(hits) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override { return NeedsObject(p, m_filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderProxy* proxy = AcceptHit(r.m_collisionObject, r.m_localShapeInfo, m_filter);
        if (!proxy) {
            return m_closestHitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        SceneHit h;
        h.proxy = proxy;
        h.fraction = r.m_hitFraction;
        h.normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
        m_hits.push_back(h);
        return m_closestHitFraction;
    }

private:
    const ProxyFilter& m_filter;
    std::vector<SceneHit>& m_hits;
};

class ClosestSweep final : public btCollisionWorld::ConvexResultCallback {
public:
    ClosestSweep(const ProxyFilter& filter, Vector3 direction, bool blockedAtStart,
                 bool approachingOnly)
        : m_filter(filter),
          m_direction(direction),
          m_blockedAtStart(blockedAtStart),
          m_approachingOnly(approachingOnly) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return NeedsObject(p, m_filter); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (!m_blockedAtStart && r.m_hitFraction <= 0.0f) {
            return m_closestHitFraction;
        }
        ColliderProxy* proxy = AcceptHit(r.m_hitCollisionObject, r.m_localShapeInfo, m_filter);
        if (!proxy) {
            return m_closestHitFraction;
        }
        const Vector3 normal =
            WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorld);
        if (m_approachingOnly && Vector3::Dot(normal, m_direction) > -1e-4f) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        hit.proxy = proxy;
        hit.fraction = r.m_hitFraction;
        hit.normal = normal;
        // Bullet hands the world hit point in the "local" member.
        hit.point = FromBt(r.m_hitPointLocal);
        return r.m_hitFraction;
    }
    SceneHit hit;

private:
    const ProxyFilter& m_filter;
    Vector3 m_direction;
    bool m_blockedAtStart;
    bool m_approachingOnly;
};

// Calls `visit(proxy, pushOnProbe)` for each contact of the probe deeper than `tolerance`.
template <typename Visit>
class ProbeContacts final : public btCollisionWorld::ContactResultCallback {
public:
    ProbeContacts(const btCollisionObject& probe, const ProxyFilter& filter, float tolerance,
                  Visit visit)
        : m_probe(probe), m_filter(filter), m_tolerance(tolerance), m_visit(visit) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return p->m_clientObject != &m_probe && NeedsObject(p, m_filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        const float depth = -cp.getDistance();
        if (depth <= m_tolerance) {
            return 0;
        }
        const bool probeFirst = w0->getCollisionObject() == &m_probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        const btCollisionWorld::LocalShapeInfo info{-1, probeFirst ? index1 : index0};
        if (ColliderProxy* proxy = AcceptHit(other->getCollisionObject(), &info, m_filter)) {
            // The normal points from the second object to the first.
            const Vector3 n = FromBt(cp.m_normalWorldOnB);
            m_visit(proxy, (probeFirst ? n : -n) * depth);
        }
        return 0;
    }

private:
    const btCollisionObject& m_probe;
    const ProxyFilter& m_filter;
    float m_tolerance;
    Visit m_visit;
};

}  // namespace

// --- the scene ---------------------------------------------------------------------------------

BulletScene::BulletScene() {
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
    m_pairFilter = std::make_unique<PairFilter>();
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_pairFilter.get());
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                        m_solver.get(), m_config.get());
    // Objects at rest keep their boxes; the physics world updates moved ones itself.
    m_world->setForceUpdateAllAabbs(false);
}

BulletScene::~BulletScene() {
    m_world.reset();
}

void BulletScene::AddObject(btCollisionObject& object, int group) {
    m_world->addCollisionObject(&object, group, MaskOf(group));
}

void BulletScene::AddBody(btRigidBody& body, int group) {
    m_world->addRigidBody(&body, group, MaskOf(group));
}

void BulletScene::RemoveObject(btCollisionObject& object) {
    m_world->removeCollisionObject(&object);
}

void BulletScene::RemoveBody(btRigidBody& body) {
    m_world->removeRigidBody(&body);
}

bool BulletScene::RayClosest(Vector3 from, Vector3 to, const ProxyFilter& filter,
                             SceneHit& hit) const {
    ClosestRay cb(filter);
    m_world->rayTest(ToBt(from), ToBt(to), cb);
    if (!cb.hit.proxy) {
        return false;
    }
    hit = cb.hit;
    hit.point = Vector3::LerpUnclamped(from, to, hit.fraction);
    return true;
}

void BulletScene::RayAll(Vector3 from, Vector3 to, const ProxyFilter& filter,
                         std::vector<SceneHit>& hits) const {
    const size_t first = hits.size();
    AllRays cb(filter, hits);
    m_world->rayTest(ToBt(from), ToBt(to), cb);
    for (size_t i = first; i < hits.size(); ++i) {
        hits[i].point = Vector3::LerpUnclamped(from, to, hits[i].fraction);
    }
}

bool BulletScene::SweepClosest(const btConvexShape& shape, Vector3 from, Vector3 to,
                               Quaternion rotation, const ProxyFilter& filter, bool blockedAtStart,
                               bool approachingOnly, SceneHit& hit) const {
    ClosestSweep cb(filter, (to - from).Normalized(), blockedAtStart, approachingOnly);
    m_world->convexSweepTest(&shape, ToBt(from, rotation), ToBt(to, rotation), cb);
    if (!cb.hit.proxy) {
        return false;
    }
    hit = cb.hit;
    return true;
}

void BulletScene::Overlapping(btCollisionObject& probe, const ProxyFilter& filter, float tolerance,
                              std::vector<ColliderProxy*>& found) {
    auto visit = [&found](ColliderProxy* proxy, Vector3) {
        if (std::find(found.begin(), found.end(), proxy) == found.end()) {
            found.push_back(proxy);
        }
    };
    ProbeContacts<decltype(visit)> cb(probe, filter, tolerance, visit);
    m_world->contactTest(&probe, cb);
}

void BulletScene::Penetrations(btCollisionObject& probe, const ProxyFilter& filter,
                               std::vector<std::pair<ColliderProxy*, Vector3>>& pushes) {
    auto visit = [&pushes](ColliderProxy* proxy, Vector3 push) {
        for (auto& [p, deepest] : pushes) {
            if (p == proxy) {
                if (push.SqrMagnitude() > deepest.SqrMagnitude()) {
                    deepest = push;
                }
                return;
            }
        }
        pushes.emplace_back(proxy, push);
    };
    ProbeContacts<decltype(visit)> cb(probe, filter, 0.0f, visit);
    m_world->contactTest(&probe, cb);
}

float BulletScene::ReachFrom(Vector3 point) const {
    btVector3 lo, hi;
    m_world->getBroadphase()->getBroadphaseAabb(lo, hi);
    float farthest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 c{(corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                        (corner & 4) ? hi.z() : lo.z()};
        farthest = std::max(farthest, Vector3::Distance(point, c));
    }
    return farthest + 1.0f;
}

}  // namespace engine::physics_detail
