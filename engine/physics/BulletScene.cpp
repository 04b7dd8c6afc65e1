// Index of this file:
//   [SECTION] resolving objects
//   [SECTION] pair rules and material combination
//   [SECTION] query callbacks
//   [SECTION] the scene
//   [SECTION] queries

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

namespace {
// A query walks the layer trees when the objects its mask leaves out are at least a quarter
// as many as the ones it wants.
constexpr int kFewLeftOut = 4;
}  // namespace

// =================================================================================================
// [SECTION] resolving objects

ColliderProxy* ResolveProxy(const btCollisionObject* object, int childIndex) {
    // The user index says what the user pointer points at, so both must be set together before an
    // object can be resolved. An object with neither tag resolves to null.
    switch (object->getUserIndex()) {
        case kTagCollider:
            // childIndex is ignored here. AcceptHit passes on Bullet's triangle index, which for a
            // mesh is a triangle number and says nothing about children.
            return static_cast<ColliderProxy*>(object->getUserPointer());
        case kTagBody: {
            const auto* body = static_cast<const BodyProxy*>(object->getUserPointer());
            const auto& children = body->children;
            // Bullet's index is a position in the compound, so the body's children must be kept in
            // the compound's order. The lower bound is tested before the cast, which would turn -1
            // into a huge number.
            if (childIndex >= 0 && static_cast<size_t>(childIndex) < children.size()) {
                return children[static_cast<size_t>(childIndex)];
            }
            // Without a usable index a lone child is the one possible answer. With two or more the
            // hit can't be told apart and resolves to null, so the caller drops it.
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
    // A trigger is refused here before its layer is looked at, so a matching mask does not bring
    // it back.
    if (IsTriggerRole(proxy.role) && !m_hitTriggers) {
        return false;
    }
    // The layer is read from the game object at query time, while the trees hold the layers of the
    // last filing. Layer 3, for instance, is tested against mask bit 8.
    const int layer = proxy.collider->GetGameObject().Layer();
    return (m_mask & (1 << layer)) != 0;
}

namespace {

// =================================================================================================
// [SECTION] pair rules and material combination

const BodyProxy* OwnerBody(const btCollisionObject* o) {
    if (o->getUserIndex() == kTagBody) {
        return static_cast<const BodyProxy*>(o->getUserPointer());
    }
    if (o->getUserIndex() == kTagCollider) {
        // Null for a collider that belongs to no body, so callers must not take two equal results
        // as a shared body without a null check.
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
    // Both transforms come through the user tags, so an untagged object gives null and is not
    // treated as owned.
    const Transform* owner = OwnerTransform(controller);
    const Transform* t = OwnerTransform(other);
    return owner && t && t->IsChildOf(*owner);
}

// Decides which pairs Bullet's broadphase may keep. A refused pair never reaches the narrow phase
// or the solver.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Installing a filter callback replaces Bullet's own group and mask test, so it has to be
        // repeated here. Both sides must agree: each one's group has to be in the other's mask.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const BodyProxy* ba = OwnerBody(a);
        // Parts of one body, such as its compound and its triggers, don't meet each other. Without
        // the null check two colliders that have no body would count as parts of the same one.
        if (ba && ba == OwnerBody(b)) {
            return false;
        }
        // The broadphase gives no fixed order to a pair, so the controller may be on either side
        // and both are tried.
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
    // One object without a mode is enough to fall back to the product, capped at 10: frictions 0.5
    // and 0.4 give 0.2.
    if (a->getUserIndex2() < 0 || b->getUserIndex2() < 0) {
        return std::min(a->getFriction() * b->getFriction(), btScalar(10));
    }
    return PhysicMaterial::Combine(a->getFriction(), b->getFriction(),
                                   static_cast<PhysicMaterialCombine>(a->getUserIndex2()),
                                   static_cast<PhysicMaterialCombine>(b->getUserIndex2()));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    // The fallback is the plain product, so 0.5 and 0.5 give 0.25, and an object with bounciness 0
    // stops the bounce whatever the other one has.
    if (a->getUserIndex3() < 0 || b->getUserIndex3() < 0) {
        return a->getRestitution() * b->getRestitution();
    }
    return PhysicMaterial::Combine(a->getRestitution(), b->getRestitution(),
                                   static_cast<PhysicMaterialCombine>(a->getUserIndex3()),
                                   static_cast<PhysicMaterialCombine>(b->getUserIndex3()));
}

// =================================================================================================
// [SECTION] query callbacks

// Each query runs the narrow phase itself, through BulletScene::Consider, on what its filter
// accepts: asked by Bullet's broadphase whether an object needs collision, it tests the object
// and answers no, so Bullet runs nothing more. The layer trees hand objects the same way.

// The collider hit, or null when the filter refuses it.
ColliderProxy* AcceptHit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                         const ProxyFilter& filter) {
    // For a compound Bullet puts the child's index in m_triangleIndex. Simple shapes come without
    // shape info, which becomes -1.
    ColliderProxy* proxy = ResolveProxy(o, info ? info->m_triangleIndex : -1);
    // Collider objects were already put to the filter by Consider before they were tested. For a
    // body the child is known once the hit is resolved, so that child is asked here.
    if (!proxy || (o->getUserIndex() == kTagBody && !filter.Accepts(*proxy))) {
        return nullptr;
    }
    return proxy;
}

Vector3 WorldNormal(const btCollisionObject* o, const btVector3& normal, bool inWorld) {
    // A local normal needs the object's rotation but not its position, hence the basis and not the
    // whole transform.
    return FromBt(inWorld ? normal : o->getWorldTransform().getBasis() * normal).Normalized();
}

btTransform At(const btVector3& origin) {
    return btTransform(btQuaternion::getIdentity(), origin);
}

// The objects of the layer trees one query meets, each once (a body filed under several of
// the query's layers is taken under the first of them), and only where Bullet's broadphase
// would meet them too.
class TreeVisit final : public LayerTrees::Visitor {
public:
    // The query is the box `box` or the segment `segment`, whichever is given.
    // `closest`: the query's nearest hit so far, as a fraction of its length; a hit at the
    // very start ends it, as in Bullet's broadphase.
    // `stopped`: set once the query has what it wanted.
    TreeVisit(const BulletScene& scene, uint32_t layers, const ProxyFilter& filter,
              BulletScene::NarrowPhase& narrow, const btDbvtVolume* box,
              const LayerTrees::Segment* segment, const btScalar* closest,
              const btCollisionObject* skip = nullptr, const bool* stopped = nullptr)
        : m_scene(scene),
          m_layers(layers),
          m_filter(filter),
          m_narrow(narrow),
          m_box(box),
          m_segment(segment),
          m_closest(closest),
          m_skip(skip),
          m_stopped(stopped) {}
    void Process(const btDbvtNode* leaf) override {
        // Nothing can be nearer than a hit at fraction 0, so the remaining leaves are passed over,
        // as they are once the query has been stopped.
        if ((m_closest && *m_closest == btScalar(0)) || (m_stopped && *m_stopped)) {
            return;
        }
        const auto* o = static_cast<const btCollisionObject*>(leaf->data);
        // The probe may itself be filed in the trees and would otherwise be found touching itself.
        if (o == m_skip) {
            return;
        }
        // The tree's box need not equal the one in Bullet's broadphase. Testing Bullet's box again
        // keeps the results the same whichever way a query goes. With no box given, the segment
        // must be set, as it is used unchecked.
        const btDbvtVolume& bullet = LayerTrees::BulletBox(*o);
        if (m_box ? !Intersect(bullet, *m_box) : !m_segment->Meets(bullet)) {
            return;
        }
        if (o->getUserIndex() == kTagBody) {
            // Finds the body's first leaf on a wanted layer and lets the body through in that
            // layer's tree alone. With leaves on layers 3 and 5 and both wanted, it is tested in
            // tree 3 and passed over in tree 5. With just 5 wanted, leaf 3 is skipped and tree 5
            // takes it.
            for (const TreeLeaf& l : static_cast<const BodyProxy*>(o->getUserPointer())->leaves) {
                if (m_layers & (1u << l.layer)) {
                    if (l.layer != layer) {
                        return;
                    }
                    break;
                }
            }
        }
        m_scene.Consider(*o, m_filter, m_narrow);
    }

private:
    const BulletScene& m_scene;
    uint32_t m_layers;
    // The references and pointers here belong to the running query, so a visit must not outlive
    // the call that made it.
    const ProxyFilter& m_filter;
    BulletScene::NarrowPhase& m_narrow;
    const btDbvtVolume* m_box;
    const LayerTrees::Segment* m_segment;
    // Points into the query's callback, so Process sees the fraction the latest hit left there.
    // Null for box queries, which have no length.
    const btScalar* m_closest;
    const btCollisionObject* m_skip;
    const bool* m_stopped;
};

// A ray's narrow phase, as Bullet's ray test runs it.
class RayNarrowPhase final : public BulletScene::NarrowPhase {
public:
    RayNarrowPhase(btCollisionWorld::RayResultCallback& result, const btVector3& from,
                   const btVector3& to)
        : m_result(result), m_from(At(from)), m_to(At(to)) {}
    void Test(btCollisionObject& o) override {
        // A static Bullet call that needs no broadphase entry, which lets Consider pass its
        // stand-alone m_part as well as objects of the world. Hits come back through m_result's
        // addSingleResult.
        btCollisionWorld::rayTestSingle(m_from, m_to, &o, o.getCollisionShape(),
                                        o.getWorldTransform(), m_result);
    }

private:
    btCollisionWorld::RayResultCallback& m_result;
    btTransform m_from;
    btTransform m_to;
};

// Finds the nearest hit by letting m_closestHitFraction shrink from 1: Bullet drops what lies
// beyond it, so a hit that arrives here is nearer than the one held. RayClosest reads the answer
// from `hit`.
class ClosestRay final : public btCollisionWorld::RayResultCallback {
public:
    // `narrow` receives this callback while it is still being built. That works because its
    // constructor stores the reference and calls nothing on it.
    ClosestRay(const BulletScene& scene, const ProxyFilter& filter, const btVector3& from,
               const btVector3& to)
        : narrow(*this, from, to), m_scene(scene), m_filter(filter) {
        // Triangles hit from behind are ignored, so a ray that starts inside a mesh can leave it
        // without a hit.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        m_scene.Consider(*static_cast<const btCollisionObject*>(p->m_clientObject), m_filter,
                         narrow);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderProxy* proxy = AcceptHit(r.m_collisionObject, r.m_localShapeInfo, m_filter);
        if (!proxy) {
            // Returning the old fraction leaves the ray at its current length, so a refused hit
            // does not hide something behind it.
            return m_closestHitFraction;
        }
        // Shortens the ray for all later tests: after a hit at 0.6, one at 0.8 is no longer
        // reported and one at 0.3 replaces it.
        m_closestHitFraction = r.m_hitFraction;
        // For a single child of a compound this is the scene's reused m_part, so the result is
        // identified by hit.proxy and not by this pointer.
        m_collisionObject = r.m_collisionObject;
        // The point is left unset here; RayClosest works it out from the fraction at the end.
        hit.proxy = proxy;
        hit.fraction = r.m_hitFraction;
        hit.normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
        return r.m_hitFraction;
    }
    SceneHit hit;
    // Bullet asks through a const member; the narrow phase fills this callback in.
    mutable RayNarrowPhase narrow;

private:
    const BulletScene& m_scene;
    const ProxyFilter& m_filter;
};

// Collects hits without shortening the ray. They are stored in the order found, not by distance,
// and a triangle mesh can add more than one.
class AllRays final : public btCollisionWorld::RayResultCallback {
public:
    AllRays(const BulletScene& scene, const ProxyFilter& filter, const btVector3& from,
            const btVector3& to, std::vector<SceneHit>& hits)
        : narrow(*this, from, to), m_scene(scene), m_filter(filter), m_hits(hits) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        m_scene.Consider(*static_cast<const btCollisionObject*>(p->m_clientObject), m_filter,
                         narrow);
        return false;
    }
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
        // The fraction stays at its starting value of 1, so objects behind this one are still
        // tested over the full length.
        return m_closestHitFraction;
    }
    mutable RayNarrowPhase narrow;

private:
    const BulletScene& m_scene;
    const ProxyFilter& m_filter;
    std::vector<SceneHit>& m_hits;
};

// A convex sweep's narrow phase, as Bullet's sweep test runs it.
class SweepNarrowPhase final : public BulletScene::NarrowPhase {
public:
    SweepNarrowPhase(btCollisionWorld::ConvexResultCallback& result, const btConvexShape& shape,
                     const btTransform& from, const btTransform& to)
        : m_result(result), m_shape(shape), m_from(from), m_to(to) {}
    void Test(btCollisionObject& o) override {
        // Static like the ray's test, so it also works on m_part. The last argument allows no
        // penetration before a hit counts.
        btCollisionWorld::objectQuerySingle(&m_shape, m_from, m_to, &o, o.getCollisionShape(),
                                            o.getWorldTransform(), m_result, 0);
    }

private:
    btCollisionWorld::ConvexResultCallback& m_result;
    const btConvexShape& m_shape;
    btTransform m_from;
    btTransform m_to;
};

// Keeps the nearest hit in the way ClosestRay does, but can also refuse contacts at the start and
// surfaces the shape is not moving into. Refused hits leave the fraction alone, so a farther
// object can still be the answer.
class ClosestSweep final : public btCollisionWorld::ConvexResultCallback {
public:
    ClosestSweep(const BulletScene& scene, const ProxyFilter& filter, const btConvexShape& shape,
                 const btTransform& from, const btTransform& to, Vector3 direction,
                 bool blockedAtStart, bool approachingOnly)
        : narrow(*this, shape, from, to),
          m_scene(scene),
          m_filter(filter),
          m_direction(direction),
          m_blockedAtStart(blockedAtStart),
          m_approachingOnly(approachingOnly) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        m_scene.Consider(*static_cast<const btCollisionObject*>(p->m_clientObject), m_filter,
                         narrow);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Fraction 0 means the shape touches or overlaps the object before it moves. Unless the
        // caller wants that to block, the object is passed over and the sweep goes on.
        if (!m_blockedAtStart && r.m_hitFraction <= 0.0f) {
            return m_closestHitFraction;
        }
        ColliderProxy* proxy = AcceptHit(r.m_hitCollisionObject, r.m_localShapeInfo, m_filter);
        if (!proxy) {
            return m_closestHitFraction;
        }
        const Vector3 normal =
            WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorld);
        // The normal faces back along the motion when the shape runs into a surface. Moving along
        // (1, 0, 0), a wall with normal (-1, 0, 0) gives -1 and counts, while a floor with normal
        // (0, 1, 0) gives 0 and is refused. The small margin keeps rounding from turning a sliding
        // contact into a block.
        if (m_approachingOnly && Vector3::Dot(normal, m_direction) > -1e-4f) {
            return m_closestHitFraction;
        }
        // Set after all the refusals, since it limits what Bullet reports from here on.
        m_closestHitFraction = r.m_hitFraction;
        hit.proxy = proxy;
        hit.fraction = r.m_hitFraction;
        hit.normal = normal;
        // Bullet hands the world hit point in the "local" member.
        hit.point = FromBt(r.m_hitPointLocal);
        return r.m_hitFraction;
    }
    SceneHit hit;
    mutable SweepNarrowPhase narrow;

private:
    const BulletScene& m_scene;
    const ProxyFilter& m_filter;
    Vector3 m_direction;
    bool m_blockedAtStart;
    bool m_approachingOnly;
};

// Calls `visit(proxy, pushOnProbe)` for each contact of the probe deeper than `tolerance`.
template <typename Visit>
class ProbeContacts final : public btCollisionWorld::ContactResultCallback,
                            public BulletScene::NarrowPhase {
public:
    // `stopAtFirst`: no more narrow phase once a contact is found.
    ProbeContacts(const BulletScene& scene, btCollisionWorld& world, btCollisionObject& probe,
                  const ProxyFilter& filter, float tolerance, bool stopAtFirst, Visit visit)
        : m_scene(scene),
          m_world(world),
          m_probe(probe),
          m_filter(filter),
          m_tolerance(tolerance),
          m_stopAtFirst(stopAtFirst),
          m_visit(visit) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        // The probe is left out of its own contacts, and after a stop the remaining candidates are
        // turned down without being tested.
        if (p->m_clientObject != &m_probe && !stopped) {
            // Bullet asks through a const member; the narrow phase fills this callback in.
            auto& self = const_cast<ProbeContacts&>(*this);
            m_scene.Consider(*static_cast<const btCollisionObject*>(p->m_clientObject), m_filter,
                             self);
        }
        return false;
    }
    // As Bullet's contact test runs the narrow phase of one pair.
    void Test(btCollisionObject& o) override { m_world.contactPairTest(&m_probe, &o, *this); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet's distance is negative when shapes overlap, so a distance of -0.02 is a depth of
        // 0.02. The comparison refuses equality, so at tolerance 0 shapes that merely touch don't
        // count.
        const float depth = -cp.getDistance();
        if (depth <= m_tolerance) {
            return 0;
        }
        // Bullet may put the probe on either side of the pair. The other object, its child index
        // and the direction of the normal all depend on which side it is.
        const bool probeFirst = w0->getCollisionObject() == &m_probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        // The child index goes into the triangle field because that is where AcceptHit looks for
        // it.
        const btCollisionWorld::LocalShapeInfo info{-1, probeFirst ? index1 : index0};
        if (ColliderProxy* proxy = AcceptHit(other->getCollisionObject(), &info, m_filter)) {
            // The normal points from the second object to the first.
            const Vector3 n = FromBt(cp.m_normalWorldOnB);
            // The push is the move that takes the probe out of the contact. With the probe second,
            // a normal of (0, 1, 0) and a depth of 0.2 give (0, -0.2, 0).
            m_visit(proxy, (probeFirst ? n : -n) * depth);
            // Set after an accepted contact, so refused ones don't end the search. It keeps
            // further objects from being tested, but contacts of the object in hand can still
            // arrive.
            stopped = m_stopAtFirst;
        }
        return 0;
    }
    bool stopped = false;

private:
    const BulletScene& m_scene;
    btCollisionWorld& m_world;
    btCollisionObject& m_probe;
    const ProxyFilter& m_filter;
    float m_tolerance;
    bool m_stopAtFirst;
    Visit m_visit;
};

}  // namespace

// =================================================================================================
// [SECTION] the scene

BulletScene::BulletScene() {
    // These two are globals of Bullet, shared by all its worlds in the process. That is why the
    // functions also handle objects that carry no combine mode.
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
    m_pairFilter = std::make_unique<PairFilter>();
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    // The pair cache keeps a plain pointer, so m_pairFilter has to live as long as the broadphase.
    // It is installed before there are objects, so that no pair is formed without it.
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_pairFilter.get());
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                        m_solver.get(), m_config.get());
    // Objects at rest keep their boxes; the physics world updates moved ones itself.
    m_world->setForceUpdateAllAabbs(false);
}

BulletScene::~BulletScene() {
    // The world uses the dispatcher and the broadphase while it clears its objects, and holds them
    // by plain pointer, so it has to go before them.
    m_world.reset();
}

// Gives the place where an object's tree leaves are kept. Whatever is not tagged as a body is cast
// to a ColliderProxy unchecked, so objects must have their tag and pointer before they are added.
std::vector<TreeLeaf>& BulletScene::LeavesOf(const btCollisionObject& object) {
    if (object.getUserIndex() == kTagBody) {
        return static_cast<BodyProxy*>(object.getUserPointer())->leaves;
    }
    return static_cast<ColliderProxy*>(object.getUserPointer())->leaves;
}

// A body's layers are those of its children together: children on layers 0 and 3 give 1 | 8 = 9.
// They are read as they are now, so a later layer change needs a Refile.
uint32_t BulletScene::LayersOf(const btCollisionObject& object) const {
    auto bit = [](const ColliderProxy& p) {
        return 1u << p.collider->GetGameObject().Layer();
    };
    if (object.getUserIndex() == kTagBody) {
        uint32_t layers = 0;
        for (const ColliderProxy* c :
             static_cast<const BodyProxy*>(object.getUserPointer())->children) {
            // Children that share a layer set the same bit, so the body gets that layer once.
            layers |= bit(*c);
        }
        return layers;
    }
    return bit(*static_cast<const ColliderProxy*>(object.getUserPointer()));
}

// The shape, transform, user index and user pointer must be set beforehand, because the box and
// the layers are taken from them here.
void BulletScene::AddObject(btCollisionObject& object, int group) {
    // Static objects stay out of Bullet's object list, which spares Step from going over them. In
    // return nothing renews their boxes by itself, and a moved one has to be passed to Moved.
    if (group == kGroupStatic || group == kGroupStaticTrigger) {
        // Into the broadphase only, as Bullet's own add would put it there.
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        // The handle is how Moved, Refile and RemoveObject find out about the broadphase entry, so
        // it must be stored on the object.
        object.setBroadphaseHandle(
            m_broadphase->createProxy(lo, hi, object.getCollisionShape()->getShapeType(), &object,
                                      group, MaskOf(group), m_dispatcher.get()));
    } else {
        m_world->addCollisionObject(&object, group, MaskOf(group));
    }
    m_trees.File(object, LayersOf(object), LeavesOf(object));
}

// As in AddObject, the body must already be tagged and have its children listed, or it is filed
// under no layer and queries that walk the trees miss it.
void BulletScene::AddBody(btRigidBody& body, int group) {
    m_world->addRigidBody(&body, group, MaskOf(group));
    m_trees.File(body, LayersOf(body), LeavesOf(body));
}

void BulletScene::RemoveObject(btCollisionObject& object) {
    m_trees.Unfile(LeavesOf(object));
    // Tells which way AddObject went. Static objects never got a place in Bullet's list, so their
    // index is still -1 and the broadphase entry is taken out by hand.
    if (object.getWorldArrayIndex() >= 0) {
        m_world->removeCollisionObject(&object);
    } else if (btBroadphaseProxy* bp = object.getBroadphaseHandle()) {
        // The pairs and their cached contact data refer to the proxy, so they are cleared before
        // it is destroyed.
        m_broadphase->getOverlappingPairCache()->cleanProxyFromPairs(bp, m_dispatcher.get());
        m_broadphase->destroyProxy(bp, m_dispatcher.get());
        // Marks the object as out of the broadphase, which Refile tests and which keeps a freed
        // proxy from being used.
        object.setBroadphaseHandle(nullptr);
    }
}

void BulletScene::RemoveBody(btRigidBody& body) {
    m_trees.Unfile(LeavesOf(body));
    m_world->removeRigidBody(&body);
}

// For an object already added whose transform or shape has changed. Queries go either through the
// broadphase or through the trees, so both boxes have to follow or one of the two ways would miss
// it.
void BulletScene::Moved(btCollisionObject& object) {
    m_world->updateSingleAabb(&object);
    m_trees.Refit(object, LeavesOf(object));
}

void BulletScene::Refile(btCollisionObject& object) {
    // An object without a handle is not in the scene; it gets its current layers when it is added.
    if (object.getBroadphaseHandle()) {
        m_trees.File(object, LayersOf(object), LeavesOf(object));
    }
}

void BulletScene::Step(float seconds) {
    // With 0 substeps Bullet advances by exactly `seconds` in one step and does not split or
    // interpolate it, so the caller is responsible for a steady step length.
    m_world->stepSimulation(seconds, 0);
    // The step renews the broadphase boxes of what is in Bullet's list (static colliders are
    // not), bodies that fell asleep in it included.
    const btCollisionObjectArray& objects = m_world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        // LeavesOf casts the user pointer, so whatever is put in Bullet's list must carry one of
        // the two tags.
        m_trees.Refit(*objects[i], LeavesOf(*objects[i]));
    }
}

// =================================================================================================
// [SECTION] queries

bool BulletScene::Consider(const btCollisionObject& object, const ProxyFilter& filter,
                           NarrowPhase& narrow) const {
    // Bullet's narrow phase takes objects that are not const, although the queries themselves are
    // const.
    auto& o = const_cast<btCollisionObject&>(object);
    if (object.getUserIndex() == kTagCollider) {
        if (!filter.Accepts(*static_cast<const ColliderProxy*>(object.getUserPointer()))) {
            return false;
        }
        // Counts colliders put to the narrow phase, not calls of Test: a body with three accepted
        // children adds 3 even when it is tested in one go.
        ++m_narrowPhase;
        narrow.Test(o);
        return true;
    }
    if (object.getUserIndex() != kTagBody) {
        return false;
    }
    const auto& children = static_cast<const BodyProxy*>(object.getUserPointer())->children;
    size_t accepted = 0;
    for (const ColliderProxy* c : children) {
        accepted += filter.Accepts(*c) ? 1 : 0;
    }
    // Covers a body without children too, so the equality below can't hold with 0 on both sides.
    if (accepted == 0) {
        return false;
    }
    m_narrowPhase += accepted;
    // With all children wanted, one test of the compound is enough and the hit's child index tells
    // them apart.
    if (accepted == children.size()) {
        narrow.Test(o);
        return true;
    }
    // Some of a compound's children: each one alone, at its place in the world.
    const auto& compound = static_cast<const btCompoundShape&>(*object.getCollisionShape());
    for (ColliderProxy* c : children) {
        if (!filter.Accepts(*c)) {
            continue;
        }
        // m_part is one object reused for all parts and queries, so a query must not start another
        // on the same scene from inside its test. childIndex has to match the child's place in the
        // compound.
        m_part.setCollisionShape(
            const_cast<btCollisionShape*>(compound.getChildShape(c->childIndex)));
        // The child's transform is relative to the body. Without rotation, a body at x = 10 with a
        // child at x = 2 puts the part at 12.
        m_part.setWorldTransform(object.getWorldTransform() *
                                 compound.getChildTransform(c->childIndex));
        // Tagged as a collider, the part resolves straight to this child, whatever index Bullet
        // reports.
        m_part.setUserPointer(c);
        m_part.setUserIndex(kTagCollider);
        narrow.Test(m_part);
    }
    // Lets go of the shape, which belongs to the body and may be gone before m_part is used again.
    m_part.setCollisionShape(nullptr);
    return true;
}

// Chooses the way a query goes: 0 means Bullet's broadphase, other values are the layers whose
// trees to walk. With 100 objects wanted, 10 left out give 40 < 100 and the broadphase, while 25
// give 100 and the trees.
uint32_t BulletScene::TreeLayers(const ProxyFilter& filter, bool& none) const {
    const uint32_t filled = m_trees.Filled();
    const uint32_t wanted = filter.Layers() & filled;
    // A separate flag is needed because a return of 0 already means the broadphase. Callers must
    // look at it first and give up, as there is nothing to find.
    none = wanted == 0;
    // Nothing that is filed would be left out, so the trees could save no work.
    if (wanted == filled) {
        return 0;
    }
    // A few objects left out cost the broadphase's filter less than a walk of a tree per
    // layer; many (a crowd of enemies left out of a search for the player) cost far more.
    return m_trees.Count(filled & ~wanted) * kFewLeftOut < m_trees.Count(wanted) ? 0 : wanted;
}

// Returns false and leaves `hit` as it was when nothing is met.
bool BulletScene::RayClosest(Vector3 from, Vector3 to, const ProxyFilter& filter,
                             SceneHit& hit) const {
    bool none = false;
    const uint32_t layers = TreeLayers(filter, none);
    if (none) {
        return false;
    }
    ClosestRay cb(*this, filter, ToBt(from), ToBt(to));
    if (layers == 0) {
        // Bullet finds the candidates and asks cb.needsCollision, which tests them through the
        // same cb.narrow that the tree walk uses. Both ways therefore fill in the same result.
        m_world->rayTest(ToBt(from), ToBt(to), cb);
    } else {
        // The zero extents make the segment a line without thickness.
        const LayerTrees::Segment ray(ToBt(from), ToBt(to), btVector3(0, 0, 0), btVector3(0, 0, 0));
        TreeVisit visit(*this, layers, filter, cb.narrow, nullptr, &ray, &cb.m_closestHitFraction);
        m_trees.Along(layers, ray, visit);
    }
    if (!cb.hit.proxy) {
        return false;
    }
    hit = cb.hit;
    // A fraction of 0.25 on a ray from (0, 0, 0) to (10, 0, 0) gives (2.5, 0, 0).
    hit.point = Vector3::LerpUnclamped(from, to, hit.fraction);
    return true;
}

void BulletScene::RayAll(Vector3 from, Vector3 to, const ProxyFilter& filter,
                         std::vector<SceneHit>& hits) const {
    bool none = false;
    const uint32_t layers = TreeLayers(filter, none);
    if (none) {
        return;
    }
    // New hits are added after what the caller's list already holds, so the loop at the end must
    // start here and leave the earlier points alone.
    const size_t first = hits.size();
    AllRays cb(*this, filter, ToBt(from), ToBt(to), hits);
    if (layers == 0) {
        m_world->rayTest(ToBt(from), ToBt(to), cb);
    } else {
        const LayerTrees::Segment ray(ToBt(from), ToBt(to), btVector3(0, 0, 0), btVector3(0, 0, 0));
        TreeVisit visit(*this, layers, filter, cb.narrow, nullptr, &ray, &cb.m_closestHitFraction);
        m_trees.Along(layers, ray, visit);
    }
    for (size_t i = first; i < hits.size(); ++i) {
        hits[i].point = Vector3::LerpUnclamped(from, to, hits[i].fraction);
    }
}

bool BulletScene::SweepClosest(const btConvexShape& shape, Vector3 from, Vector3 to,
                               Quaternion rotation, const ProxyFilter& filter, bool blockedAtStart,
                               bool approachingOnly, SceneHit& hit) const {
    bool none = false;
    const uint32_t layers = TreeLayers(filter, none);
    if (none) {
        return false;
    }
    // The rotation is the same at both ends, so the shape slides along without turning.
    const btTransform start = ToBt(from, rotation);
    const btTransform end = ToBt(to, rotation);
    // The direction has length 1, so that the approach test compares angles and does not depend on
    // how far the sweep goes.
    ClosestSweep cb(*this, filter, shape, start, end, (to - from).Normalized(), blockedAtStart,
                    approachingOnly);
    if (layers == 0) {
        m_world->convexSweepTest(&shape, start, end, cb);
    } else {
        // The shape's box about the segment, as Bullet's sweep test widens its ray.
        btVector3 lo, hi;
        // Taken with the rotation but at the origin, so the box is relative to the segment: a
        // sphere of radius 0.5 gives -0.5 to 0.5 on each axis.
        shape.getAabb(btTransform(start.getRotation()), lo, hi);
        const LayerTrees::Segment sweep(start.getOrigin(), end.getOrigin(), lo, hi);
        TreeVisit visit(*this, layers, filter, cb.narrow, nullptr, &sweep,
                        &cb.m_closestHitFraction);
        m_trees.Along(layers, sweep, visit);
    }
    if (!cb.hit.proxy) {
        return false;
    }
    // The point is already in the hit, because for a sweep it lies on the surface touched and
    // can't be derived from the fraction.
    hit = cb.hit;
    return true;
}

// The common part of Overlapping and Penetrations. `visit` runs once per accepted contact point,
// so the same collider can come up repeatedly and the callers have to merge the results.
template <typename Visit>
void BulletScene::Contacts(btCollisionObject& probe, const ProxyFilter& filter, float tolerance,
                           bool firstOnly, Visit visit) {
    bool none = false;
    const uint32_t layers = TreeLayers(filter, none);
    if (none) {
        return;
    }
    ProbeContacts<Visit> cb(*this, *m_world, probe, filter, tolerance, firstOnly, visit);
    if (layers == 0) {
        m_world->contactTest(&probe, cb);
        return;
    }
    btVector3 lo, hi;
    // The box is taken at the probe's current transform, so the probe must be in place before the
    // call.
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    // This way does not pass through needsCollision, so the probe to skip and the stop flag are
    // handed to the visit instead. `cb` itself is the narrow phase.
    TreeVisit tree(*this, layers, filter, cb, &box, nullptr, nullptr, &probe, &cb.stopped);
    m_trees.Overlapping(layers, box, tree);
}

void BulletScene::Overlapping(btCollisionObject& probe, const ProxyFilter& filter, float tolerance,
                              bool firstOnly, std::vector<ColliderProxy*>& found) {
    Contacts(probe, filter, tolerance, firstOnly, [&found](ColliderProxy* proxy, Vector3) {
        // Several contact points of one collider give one entry. Colliders the list held before
        // the call count as well and are not added again. With firstOnly a compound can still add
        // more than one of its children.
        if (std::find(found.begin(), found.end(), proxy) == found.end()) {
            found.push_back(proxy);
        }
    });
}

void BulletScene::Penetrations(btCollisionObject& probe, const ProxyFilter& filter,
                               std::vector<std::pair<ColliderProxy*, Vector3>>& pushes) {
    // Tolerance 0 takes in all real overlaps, and the search runs to the end because a later
    // contact may be deeper.
    Contacts(probe, filter, 0.0f, false, [&pushes](ColliderProxy* proxy, Vector3 push) {
        for (auto& [p, deepest] : pushes) {
            if (p == proxy) {
                // Keeps the longest push per collider instead of adding them up: lengths 0.1 and
                // 0.3 leave 0.3. Summing the points of one face would push the probe too far.
                if (push.SqrMagnitude() > deepest.SqrMagnitude()) {
                    deepest = push;
                }
                return;
            }
        }
        pushes.emplace_back(proxy, push);
    });
}

// A length that from `point` reaches past everything in the broadphase, in whatever direction: the
// distance to the farthest corner of its bounds, plus 1. From the origin, bounds of (0, 0, 0) to
// (3, 4, 0) give 5 + 1 = 6.
float BulletScene::ReachFrom(Vector3 point) const {
    btVector3 lo, hi;
    m_world->getBroadphase()->getBroadphaseAabb(lo, hi);
    float farthest = 0.0f;
    // The three bits of the counter choose the high or low side on x, y and z, so corner 5 is high
    // x, low y, high z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 c{(corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                        (corner & 4) ? hi.z() : lo.z()};
        farthest = std::max(farthest, Vector3::Distance(point, c));
    }
    return farthest + 1.0f;
}

}  // namespace engine::physics_detail
