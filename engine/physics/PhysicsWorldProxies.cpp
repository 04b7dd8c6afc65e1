// Index of this file:
//   [SECTION] placing colliders
//   [SECTION] bodies
//   [SECTION] following transforms

// Where each collider sits in Bullet (its own object or a child of its body's compound), how
// bodies are built from their colliders, and how code's changes to transforms reach Bullet.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/ChangeQueue.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionGroups.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Proxies.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeFactory.h"

namespace engine {

using namespace physics_detail;

namespace {

// Speeds below these for two seconds put a body to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Friction of a collider that has no material; its bounciness is then 0 and both combine modes are
// Average.
constexpr float kDefaultFriction = 0.6f;
// Up to this many bodies, a collider that moves asks each one whether it is near rather than
// searching Bullet's broadphase, which holds every collider of the level.
constexpr size_t kFewBodies = 32;

// Identifies the chain of parents, so re-parenting is noticed; compared for equality only.
uint64_t AncestryOf(const Transform& t) {
    // Multiplying after each xor makes the order of the parents count, not just which ones they
    // are. A transform without a parent gets the start value.
    uint64_t h = 14695981039346656037ull;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
    }
    return h;
}

// Records the local poses from the collider's transform up to, but not including, the body's. For
// a collider on a hand under an arm under the body, that is hand and arm. Local values do not
// change when the body itself moves, so plain motion of the body does not look like a change of
// shape.
void SnapshotChain(ColliderProxy& proxy, const Transform* bodyTransform) {
    proxy.chain.clear();
    for (const Transform* t = &proxy.collider->GetTransform(); t && t != bodyTransform;
         t = t->Parent()) {
        proxy.chain.push_back({t, t->LocalPosition(), t->LocalRotation(), t->LocalScale()});
    }
}

// Compares exactly, without a tolerance, so the smallest edit counts. SyncCollider tests for
// re-parenting first, so the stored transforms are walked just when the chain of parents is
// unchanged.
bool ChainChanged(const ColliderProxy& proxy) {
    for (const PoseLink& link : proxy.chain) {
        const Transform& t = *link.transform;
        if (t.LocalPosition() != link.localPosition || t.LocalRotation() != link.localRotation ||
            t.LocalScale() != link.localScale) {
            return true;
        }
    }
    return false;
}

void ApplyMaterial(btCollisionObject& o, const PhysicMaterial* m) {
    o.setFriction(m ? m->friction : kDefaultFriction);
    o.setRestitution(m ? m->bounciness : 0.0f);
    // Bullet has no combine modes of its own, so they travel in the object's spare user indices:
    // friction in 2, bounce in 3.
    o.setUserIndex2(static_cast<int>(m ? m->frictionCombine : PhysicMaterialCombine::Average));
    o.setUserIndex3(static_cast<int>(m ? m->bounceCombine : PhysicMaterialCombine::Average));
}

// Where the collider's shape sits in the world. A controller's capsule stays upright.
btTransform ShapePose(const ColliderProxy& p) {
    // The controller's offset is not rotated either, which matches MoveController, where the motor
    // starts from the position plus the plain offset.
    if (p.role == ProxyRole::Controller) {
        return ToBt(p.position + p.shape.offset, Quaternion::Identity());
    }
    return ToBt(p.position + p.rotation * p.shape.offset, p.rotation);
}

int GroupOf(ProxyRole role) {
    switch (role) {
        case ProxyRole::Static:
            return kGroupStatic;
        case ProxyRole::StaticTrigger:
            return kGroupStaticTrigger;
        case ProxyRole::BodyTrigger:
            return kGroupBodyTrigger;
        case ProxyRole::Controller:
            return kGroupKinematic;
        case ProxyRole::BodyChild:
            break;
    }
    // A body child has no collision object of its own to put in a group; its shape goes in with
    // the body.
    return 0;
}

class WakeCallback final : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The user pointer means a BodyProxy on bodies and a ColliderProxy on lone colliders, so
        // the tag must be checked before the cast.
        if (o->getUserIndex() == kTagBody) {
            auto* b = static_cast<BodyProxy*>(o->getUserPointer());
            if (!b->rigidbody->IsKinematic()) {
                b->body->activate(true);
            }
        }
        return true;
    }
};

}  // namespace

// =================================================================================================
// [SECTION] placing colliders

PhysicsWorld::BodyProxy* PhysicsWorld::FindBodyFor(const Collider& collider) const {
    // The nearest Rigidbody wins, starting with the collider's own object. One without a proxy is
    // passed over and the search goes on upwards; null means the collider stands alone.
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        if (const auto* rb = t->GetGameObject().GetComponent<Rigidbody>(); rb && rb->m_proxy) {
            return rb->m_proxy;
        }
    }
    return nullptr;
}

// Picks the collider's role, records the pose and scale it was placed with, builds its shape and
// puts it into Bullet. The proxy must be out of the scene on entry, which is why SyncCollider
// calls TakeOut first.
void PhysicsWorld::PlaceCollider(ColliderProxy& proxy) {
    Collider& collider = *proxy.collider;
    const Transform& t = collider.GetTransform();
    BodyProxy* body = nullptr;
    // A controller gets no body even when an ancestor has a Rigidbody, since its own Move drives
    // it.
    if (dynamic_cast<CharacterController*>(&collider)) {
        proxy.role = ProxyRole::Controller;
    } else {
        body = FindBodyFor(collider);
        if (body && dynamic_cast<MeshCollider*>(&collider)) {
            Log::Warning(Format("The MeshCollider of '{0}' stays static: triangle meshes do not "
                                "move with the Rigidbody of '{1}'",
                                collider.Name(), body->rigidbody->Name()),
                         &collider);
            body = nullptr;
        }
        if (body) {
            proxy.role = collider.IsTrigger() ? ProxyRole::BodyTrigger : ProxyRole::BodyChild;
        } else {
            proxy.role = collider.IsTrigger() ? ProxyRole::StaticTrigger : ProxyRole::Static;
        }
    }
    proxy.body = body;
    // SyncCollider compares the transform with these values later to decide whether to move the
    // object or place it anew.
    proxy.position = t.Position();
    proxy.rotation = t.Rotation();
    proxy.scale = t.LossyScale();
    proxy.ancestry = AncestryOf(t);
    proxy.chain.clear();
    if (proxy.role == ProxyRole::BodyChild && &body->rigidbody->GetTransform() != &t) {
        SnapshotChain(proxy, &body->rigidbody->GetTransform());
    }
    std::string problem;
    proxy.shape = m_shapes->Build(collider.Shape(), proxy.scale, problem);
    // Without a shape the proxy keeps its role and scale but stays out of the scene. SyncCollider
    // tries again once the scale or the body it belongs to changes.
    if (!proxy.shape.shape) {
        Log::Warning(Format("The {0} of '{1}' collides with nothing: {2}", collider.Type().Name(),
                            collider.Name(), problem),
                     &collider);
        return;
    }

    if (proxy.role == ProxyRole::BodyChild) {
        // Children stay sorted by id, so the compound does not depend on the order in which
        // colliders were enabled: 5 inserted into 3 and 7 gives 3, 5, 7. The first child also
        // supplies the material of the whole body.
        auto& children = body->children;
        children.insert(std::upper_bound(children.begin(), children.end(), &proxy,
                                         [](const ColliderProxy* a, const ColliderProxy* b) {
                                             return a->id < b->id;
                                         }),
                        &proxy);
        proxy.inScene = true;
        RebuildBody(*body);
        return;
    }
    // TakeOut leaves the object in the proxy, so a collider placed again reuses it. The object
    // points back at the proxy, which must therefore keep its address.
    if (!proxy.object) {
        proxy.object = std::make_unique<btCollisionObject>();
        proxy.object->setUserPointer(&proxy);
        proxy.object->setUserIndex(kTagCollider);
    }
    btCollisionObject& o = *proxy.object;
    o.setCollisionShape(proxy.shape.shape.get());
    ApplyMaterial(o, collider.SharedMaterial().get());
    switch (proxy.role) {
        case ProxyRole::Static:
            o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            break;
        case ProxyRole::StaticTrigger:
            o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
            break;
        case ProxyRole::BodyTrigger:
            o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
            body->triggers.push_back(&proxy);
            break;
        case ProxyRole::Controller:
            o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            break;
        case ProxyRole::BodyChild:
            break;
    }
    // Static objects rest like Bullet's static bodies do, so sleeping bodies on them stay asleep.
    const bool still = proxy.role == ProxyRole::Static || proxy.role == ProxyRole::StaticTrigger;
    // Objects of the other roles can move, so they are kept from falling asleep.
    o.forceActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    // The transform is set before the object is added, so that its broadphase box starts in the
    // right place. WakeBodiesNear returns early for a proxy out of the scene, so `inScene` must be
    // set before that call.
    o.setWorldTransform(ShapePose(proxy));
    m_scene->AddObject(o, GroupOf(proxy.role));
    proxy.inScene = true;
    WakeBodiesNear(proxy);
}

void PhysicsWorld::TakeOut(ColliderProxy& proxy) {
    BodyProxy* body = proxy.body;
    if (proxy.inScene) {
        if (proxy.role == ProxyRole::BodyChild) {
            auto& children = body->children;
            // There is no check for a missing entry: a body child marked as in the scene must be
            // in this list, as PlaceCollider sets both together. The rebuild then works out mass
            // centre and inertia without it.
            children.erase(std::find(children.begin(), children.end(), &proxy));
            RebuildBody(*body);
        } else {
            m_scene->RemoveObject(*proxy.object);
        }
    }
    if (body && proxy.role == ProxyRole::BodyTrigger) {
        auto& triggers = body->triggers;
        // This runs outside the `inScene` test and tolerates a missing entry, because a trigger
        // whose shape failed to build has this role and body but was not listed.
        triggers.erase(std::remove(triggers.begin(), triggers.end(), &proxy), triggers.end());
    }
    proxy.inScene = false;
    proxy.body = nullptr;
    proxy.childIndex = -1;
}

// =================================================================================================
// [SECTION] bodies

void PhysicsWorld::RebuildBody(BodyProxy& b) {
    // The body leaves the scene while its shape, mass and group change, and is added again at the
    // end. That is also how a switch between kinematic and dynamic reaches its collision group.
    if (b.inScene) {
        m_scene->RemoveBody(*b.body);
        b.inScene = false;
    }
    const Transform& bt = b.rigidbody->GetTransform();
    b.position = bt.Position();
    b.rotation = bt.Rotation();
    const Quaternion toBody = Quaternion::Inverse(b.rotation);

    struct Part {
        Vector3 position;
        Quaternion rotation;
        float volume;
    };
    std::vector<Part> parts;
    parts.reserve(b.children.size());
    float totalVolume = 0.0f;
    Vector3 weighted;
    for (ColliderProxy* c : b.children) {
        const Transform& ct = c->collider->GetTransform();
        Part part;
        // A collider on the body's own object gets an exact identity. Multiplying the inverse by
        // the rotation could leave a rounding error, and the test for a lone shape below would
        // then fail.
        if (&ct == &bt) {
            part.rotation = Quaternion::Identity();
            part.position = c->shape.offset;
        } else {
            part.rotation = toBody * ct.Rotation();
            part.position = toBody * (ct.Position() - b.position) + part.rotation * c->shape.offset;
        }
        part.volume = c->shape.volume;
        totalVolume += part.volume;
        weighted += part.position * part.volume;
        parts.push_back(part);
    }
    // The centre of mass is weighted by volume: volume 1 at x = 0 and volume 3 at x = 2 give 6 / 4
    // = 1.5. Without any volume it is the body's origin.
    b.centerOfMass = totalVolume > 0.0f ? weighted / totalVolume : Vector3::Zero();

    // The compound is centred on the centre of mass; the inertia sums the parts' own about it.
    auto compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    const float mass = b.rigidbody->Mass();
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        ColliderProxy& c = *b.children[i];
        const Vector3 d = part.position - b.centerOfMass;
        compound->addChildShape(ToBt(d, part.rotation), c.shape.shape.get());
        c.childIndex = static_cast<int>(i);
        // Mass is shared out by volume, so a body of mass 8 with volumes 1 and 3 gives its parts 2
        // and 6. When no part has volume, the shares are equal.
        const float m = totalVolume > 0.0f ? mass * part.volume / totalVolume
                                           : mass / static_cast<float>(parts.size());
        btVector3 local;
        c.shape.shape->calculateLocalInertia(m, local);
        const btMatrix3x3 r(ToBt(part.rotation));
        const btMatrix3x3 own = r.scaled(local) * r.transpose();  // R · diag(local) · Rᵀ
        const btVector3 bd = ToBt(d);
        btMatrix3x3 shift;
        // The parallel axis term, (d·d) times identity minus d times d transposed, moves a part's
        // inertia to the body's centre of mass. For d = (2, 0, 0) and m = 3 it adds 0, 12 and 12
        // on the diagonal.
        shift.setValue(bd.dot(bd) - bd.x() * bd.x(), -bd.x() * bd.y(), -bd.x() * bd.z(),
                       -bd.y() * bd.x(), bd.dot(bd) - bd.y() * bd.y(), -bd.y() * bd.z(),
                       -bd.z() * bd.x(), -bd.z() * bd.y(), bd.dot(bd) - bd.z() * bd.z());
        for (int row = 0; row < 3; ++row) {
            inertia[row] += own[row] + shift[row] * m;
        }
    }
    // Bullet takes inertia as three values along the body's axes, so just the diagonal of the sum
    // is passed on.
    Vector3 principal{inertia[0][0], inertia[1][1], inertia[2][2]};
    // A solid ball has 0.4 · m · r², which for a radius of 0.5 is 0.1 · m. Left at zero, the
    // inertia would make Bullet treat the body as unable to turn.
    if (parts.empty()) {
        // No shape: spin like a ball of half a metre.
        principal = Vector3::One() * (0.1f * mass);
    }
    // A lone shape centred on the body needs no compound around it, which spares Bullet a layer
    // of work for every contact of the commonest body there is.
    const bool lone = parts.size() == 1 && parts[0].rotation == Quaternion::Identity();
    // The body gets its new shape before the assignment below frees the old compound, which it may
    // still point to. The new compound is kept even for a lone shape, because ApplyBodySettings
    // measures it.
    b.body->setCollisionShape(lone ? b.children[0]->shape.shape.get()
                                   : static_cast<btCollisionShape*>(compound.get()));
    b.compound = std::move(compound);
    // Marks a body without colliders as having no combine modes; with children, ApplyMaterial
    // overwrites both.
    b.body->setUserIndex2(-1);
    b.body->setUserIndex3(-1);
    if (!b.children.empty()) {
        ApplyMaterial(*b.body, b.children.front()->collider->SharedMaterial().get());
    }
    b.inertia = principal;
    // Bullet puts a body's origin at its centre of mass, while the transform's is the object's
    // pivot. With the pivot at (0, 1, 0), no rotation and a centre of (0, 0.5, 0), Bullet gets (0,
    // 1.5, 0).
    b.body->setWorldTransform(ToBt(b.position + b.rotation * b.centerOfMass, b.rotation));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // Needs the inertia and compound stored above, and must come before AddBody, since Bullet
    // hands world gravity to an added body unless its flags forbid it.
    ApplyBodySettings(b);
    m_scene->AddBody(*b.body, b.rigidbody->IsKinematic() ? kGroupKinematic : kGroupDynamic);
    b.inScene = true;
    if (!b.rigidbody->IsKinematic()) {
        b.body->activate(true);
    }
}

void PhysicsWorld::ApplyBodySettings(BodyProxy& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.IsKinematic();
    // Clears just the kinematic bit, so the body's other flags survive.
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    if (kinematic) {
        // Mass 0 is Bullet's way of saying that no force or contact can push the body.
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setMassProps(rb.Mass(), ToBt(b.inertia));
        // A body that was kinematic would otherwise stay awake for good. Bullet's ordinary setter
        // refuses to leave this state, so the change is forced.
        if (body.getActivationState() == DISABLE_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
        }
    }
    // The world inertia comes from the mass properties just set and the body's rotation, so it is
    // worked out after both.
    body.updateInertiaTensor();
    if (rb.UseGravity() && !kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(m_settings.gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints c = rb.Constraints();
    // A factor of 0 freezes an axis and 1 leaves it free: FreezePositionY alone gives the linear
    // factor (1, 0, 1).
    auto free = [c](RigidbodyConstraints flag) {
        return HasAny(c, flag) ? 0.0f : 1.0f;
    };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    body.setDamping(0.0f, 0.0f);
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (rb.GetCollisionDetectionMode() == CollisionDetectionMode::Continuous &&
        !b.children.empty()) {
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // The thinnest half side decides when a step is long enough to tunnel. Half sides 0.5, 0.1
        // and 1 give a threshold of 0.1 and a swept sphere of 0.08. The floor keeps a flat shape
        // from getting 0, which would switch the sweep off.
        const float r = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        body.setCcdMotionThreshold(r);
        body.setCcdSweptSphereRadius(r * 0.8f);
    } else {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
    }
}

// =================================================================================================
// [SECTION] following transforms

void PhysicsWorld::SyncCollider(ColliderProxy& proxy) {
    ++m_counters.collidersSynced;
    const Transform& t = proxy.collider->GetTransform();
    const uint64_t ancestry = AncestryOf(t);
    const bool reparented = ancestry != proxy.ancestry;
    // The hash is a cheap filter: the search for a body runs just when the parents changed.
    // Controllers are left out because they have no body by design, though one may sit above them.
    // A new scale needs a new shape, as the scale is built into it.
    if ((reparented && proxy.role != ProxyRole::Controller &&
         FindBodyFor(*proxy.collider) != proxy.body) ||
        t.LossyScale() != proxy.scale) {
        TakeOut(proxy);
        PlaceCollider(proxy);
        return;
    }
    proxy.ancestry = ancestry;
    if (!proxy.inScene) {
        return;
    }
    if (proxy.role == ProxyRole::BodyChild) {
        // A child that moved relative to its body shifts the mass centre and inertia, so the whole
        // body is rebuilt. The same goes for a new chain of parents under the same body.
        if (reparented || (!proxy.chain.empty() && ChainChanged(proxy))) {
            const Transform& bodyTransform = proxy.body->rigidbody->GetTransform();
            proxy.chain.clear();
            if (&bodyTransform != &t) {
                SnapshotChain(proxy, &bodyTransform);
            }
            RebuildBody(*proxy.body);
        }
        return;
    }
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    if (position != proxy.position || rotation != proxy.rotation) {
        proxy.position = position;
        proxy.rotation = rotation;
        MoveStandalone(proxy);
    }
}

// Expects the caller to have written the new pose into the proxy, and the proxy to own an object
// that is in the scene.
void PhysicsWorld::MoveStandalone(ColliderProxy& proxy) {
    btCollisionObject& o = *proxy.object;
    o.setWorldTransform(ShapePose(proxy));
    m_scene->Moved(o);
    // Sleeping bodies it now touches or leaves must take part again (a trigger riding a body
    // moves with it, and the body is awake anyway).
    if (proxy.role != ProxyRole::BodyTrigger) {
        WakeBodiesNear(proxy);
    }
}

void PhysicsWorld::SyncBody(BodyProxy& b, float stepSeconds) {
    if (!b.inScene) {
        return;
    }
    ++m_counters.bodiesSynced;
    const Transform& t = b.rigidbody->GetTransform();
    Vector3 position = t.Position();
    Quaternion rotation = t.Rotation();
    btRigidBody& body = *b.body;
    if (b.rigidbody->IsKinematic()) {
        // A requested target takes precedence over the pose of the transform.
        if (b.hasTarget) {
            position = b.targetPosition;
            rotation = b.targetRotation;
        }
        // The stored pose is the last one given to Bullet, so a difference means movement. Going
        // 0.1 in a step of 0.02 s gives a velocity of 5.
        if (position != b.position || rotation != b.rotation) {
            // Bullet derives the kinematic body's velocity from this move over the step.
            b.preStepVelocity =
                stepSeconds > 0.0f ? (position - b.position) / stepSeconds : Vector3::Zero();
            // The interpolation transform is left behind on purpose, unlike in the dynamic case
            // below: the distance between the two is what Bullet turns into velocity.
            body.setWorldTransform(ToBt(position + rotation * b.centerOfMass, rotation));
            m_scene->Moved(body);
            b.position = position;
            b.rotation = rotation;
            // Next time round the velocity drops back to nothing, moved or not.
            m_changes->BodyMoved(b);
        } else {
            b.preStepVelocity = {};
        }
        return;
    }
    if (position != b.position || rotation != b.rotation) {
        // Code placed the body: it goes there at once, keeping its velocity.
        body.setWorldTransform(ToBt(position + rotation * b.centerOfMass, rotation));
        // With both transforms equal, Bullet sees no leftover distance from the jump.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        m_scene->Moved(body);
        body.activate(true);
        b.position = position;
        b.rotation = rotation;
    }
}

void PhysicsWorld::WakeBodiesNear(Vector3 min, Vector3 max) {
    // The margin catches bodies resting with a small gap: a box from 0 to 1 is searched from -0.05
    // to 1.05.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    const btVector3 lo = ToBt(min) - margin;
    const btVector3 hi = ToBt(max) + margin;
    if (m_bodies.size() > kFewBodies) {
        WakeCallback wake;
        m_scene->World().getBroadphase()->aabbTest(lo, hi, wake);
        return;
    }
    // The box each body has in Bullet's broadphase is the one its box test would meet.
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (auto& b : m_bodies) {
        if (!b->inScene || b->rigidbody->IsKinematic()) {
            continue;
        }
        // The cast relies on the scene using Bullet's btDbvtBroadphase, whose handles are
        // btDbvtProxy.
        const auto* handle = static_cast<const btDbvtProxy*>(b->body->getBroadphaseHandle());
        if (handle && Intersect(handle->leaf->volume, box)) {
            b->body->activate(true);
        }
    }
}

void PhysicsWorld::WakeBodiesNear(const ColliderProxy& proxy) {
    if (!proxy.inScene) {
        return;
    }
    btVector3 lo, hi;
    // A body child has no object to measure, so the box of its whole body is used.
    if (proxy.role == ProxyRole::BodyChild) {
        proxy.body->body->getAabb(lo, hi);
    } else {
        proxy.object->getCollisionShape()->getAabb(proxy.object->getWorldTransform(), lo, hi);
    }
    WakeBodiesNear(FromBt(lo), FromBt(hi));
}

}  // namespace engine
