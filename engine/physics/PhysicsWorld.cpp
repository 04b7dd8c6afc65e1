/*
 * Keeps a Bullet simulation in step with the scene's colliders and bodies. Joining creates a
 * proxy, which the component points to and the world's list owns at the index held in its slot;
 * leaving detaches that proxy from Bullet, the transform and the change queue before freeing it.
 * In a step, changed transforms go into Bullet, pending spin and drag are applied, Bullet steps,
 * poses go back to the transforms, and contact events go out last. With another order, the
 * write-back could overwrite moves made by code, or callbacks could see old poses.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/ChangeQueue.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ControllerMotor.h"
#include "engine/physics/Proxies.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeFactory.h"

namespace engine {

using namespace physics_detail;

namespace {

// The world of the current runtime, kept so queries need not search the modules each time.
Runtime* g_cachedRuntime = nullptr;
PhysicsWorld* g_cachedWorld = nullptr;

// Frees the proxy in `slot`; the last one takes its place. The order then depends only on the
// history of adds and removes, so a replayed scene walks the lists alike.
template <typename P>
void RemoveSlot(std::vector<std::unique_ptr<P>>& list, size_t slot) {
    // With four proxies and slot 1, the proxy at 3 moves to 1, which frees the old one there, and
    // its own slot becomes 1. Without that update its later removal would free the wrong proxy.
    if (slot + 1 != list.size()) {
        list[slot] = std::move(list.back());
        list[slot]->slot = slot;
    }
    list.pop_back();
}

PhysicsSettings SettingsOf(Runtime& runtime) {
    std::vector<ContentError> errors;
    // The path only labels the errors; the values themselves come from the runtime's loaded
    // settings.
    const std::string file = (runtime.GetResources().ContentDir() / "settings.json").string();
    PhysicsSettings settings = PhysicsSettings::FromProject(runtime.Settings(), file, errors);
    for (const ContentError& e : errors) {
        Log::Error(e.ToString());
    }
    return settings;
}

}  // namespace

// --- construction --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime) : PhysicsWorld(runtime, SettingsOf(runtime)) {}

// The motor and the change queue take the scene by reference, so m_scene must stay declared before
// them in the class: members are built in that order and destroyed in reverse.
PhysicsWorld::PhysicsWorld(Runtime& runtime, PhysicsSettings settings)
    : m_runtime(runtime),
      m_settings(settings),
      m_scene(std::make_unique<BulletScene>()),
      m_shapes(std::make_unique<ShapeFactory>()),
      m_contacts(std::make_unique<ContactTracker>()),
      m_motor(std::make_unique<ControllerMotor>(*m_scene)),
      m_changes(std::make_unique<ChangeQueue>(*m_scene)) {
    m_scene->World().setGravity(ToBt(m_settings.gravity));
    m_found.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Otherwise Current() could hand out a freed world for as long as the same runtime stays
    // current.
    if (g_cachedWorld == this) {
        g_cachedWorld = nullptr;
        g_cachedRuntime = nullptr;
    }
    // Everything leaves Bullet before anything is freed.
    for (auto& p : m_colliders) {
        if (p->object && p->inScene) {
            m_scene->RemoveObject(*p->object);
        }
        // The component and its transform may outlive the world, so neither may keep a pointer to
        // the proxy. No exit events are sent here.
        p->collider->GetTransform().RemoveObserver(*p);
        p->collider->m_proxy = nullptr;
        p->collider->m_world = nullptr;
    }
    for (auto& b : m_bodies) {
        if (b->inScene) {
            m_scene->RemoveBody(*b->body);
        }
        b->rigidbody->GetTransform().RemoveObserver(*b);
        b->rigidbody->m_proxy = nullptr;
        b->rigidbody->m_world = nullptr;
    }
    m_bodies.clear();
    m_colliders.clear();
}

PhysicsWorld* PhysicsWorld::Current() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) {
        return nullptr;
    }
    // A runtime without physics is not cached, so the search is repeated on each call and a module
    // added later is found.
    if (rt != g_cachedRuntime || !g_cachedWorld) {
        g_cachedWorld = rt->GetModule<PhysicsWorld>();
        g_cachedRuntime = g_cachedWorld ? rt : nullptr;
    }
    return g_cachedWorld;
}

PhysicsCounters PhysicsWorld::Counters() const {
    PhysicsCounters c = m_counters;
    c.narrowPhaseColliders = m_scene->NarrowPhaseColliders();
    return c;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    m_settings.gravity = gravity;
    m_scene->World().setGravity(ToBt(gravity));
    // Bullet also stores gravity in each body, and its world-level call skips sleeping ones, so
    // the settings of every body are applied again.
    for (auto& b : m_bodies) {
        ApplyBodySettings(*b);
    }
}

// --- membership ----------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.m_proxy) {
        return;
    }
    auto owned = std::make_unique<ColliderProxy>();
    // The proxy lives on the heap, so pointers to it stay good when the list grows or a removal
    // moves its owner to another slot.
    ColliderProxy& proxy = *owned;
    proxy.collider = &collider;
    proxy.id = collider.InstanceId();
    proxy.changes = m_changes.get();
    collider.m_proxy = &proxy;
    collider.m_world = this;
    proxy.slot = m_colliders.size();
    m_colliders.push_back(std::move(owned));
    PlaceCollider(proxy);
    collider.GetTransform().AddObserver(proxy);
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) {
    ColliderProxy* proxy = collider.m_proxy;
    if (!proxy) {
        return;
    }
    // Done while the proxy still has its place, since bodies resting on this collider may be
    // asleep and would otherwise hang in the air.
    WakeBodiesNear(*proxy);
    const std::vector<PairEvent> exits = m_contacts->Forget(*proxy);
    TakeOut(*proxy);
    collider.GetTransform().RemoveObserver(*proxy);
    m_changes->Forget(*proxy);
    collider.m_proxy = nullptr;
    collider.m_world = nullptr;
    // Frees the proxy, so everything that needs it comes earlier. The exits go out afterwards,
    // when the lists are whole again and callbacks see the finished removal.
    RemoveSlot(m_colliders, proxy->slot);
    if (notify) {
        Dispatch(exits, false);
    }
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
    ColliderProxy* proxy = collider.m_proxy;
    if (!proxy) {
        return;
    }
    std::vector<PairEvent> exits;
    // Switching between trigger and solid ends the old kind of contact, so its exits are collected
    // under the old role. For a change of shape or material alone the list stays empty and the
    // contacts are kept.
    if (IsTriggerRole(proxy->role) != collider.IsTrigger()) {
        exits = m_contacts->Forget(*proxy);
    }
    WakeBodiesNear(*proxy);
    TakeOut(*proxy);
    PlaceCollider(*proxy);
    Dispatch(exits, false);
}

void PhysicsWorld::AddBody(Rigidbody& rigidbody) {
    if (rigidbody.m_proxy) {
        return;
    }
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& b = *owned;
    b.rigidbody = &rigidbody;
    b.id = rigidbody.InstanceId();
    b.changes = m_changes.get();
    b.compound = std::make_unique<btCompoundShape>(false);
    // No motion state is given: SyncBody and WriteBack carry poses between the transform and
    // Bullet instead.
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.Mass(), nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kTagBody);
    // RemoveBody stores these velocities, so a body that leaves and joins again goes on at its old
    // speed.
    b.body->setLinearVelocity(ToBt(rigidbody.m_velocity));
    b.body->setAngularVelocity(ToBt(rigidbody.m_angularVelocity));
    rigidbody.m_proxy = &b;
    rigidbody.m_world = this;
    b.slot = m_bodies.size();
    m_bodies.push_back(std::move(owned));
    RebuildBody(b);
    rigidbody.GetTransform().AddObserver(b);
    // Colliders below that were static, or moved with a body further up, now move with this one.
    for (Collider* c : rigidbody.GetComponentsInChildren<Collider>(true)) {
        // Colliders that have not joined have no proxy and are skipped, as are controllers. One
        // already attached to the right body, for example a second body further down, stays where
        // it is.
        if (ColliderProxy* p = c->m_proxy;
            p && p->role != ProxyRole::Controller && FindBodyFor(*c) != p->body) {
            TakeOut(*p);
            PlaceCollider(*p);
        }
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rigidbody) {
    BodyProxy* b = rigidbody.m_proxy;
    if (!b) {
        return;
    }
    // The velocities are saved first, as the proxy that holds the Bullet body is freed further
    // down.
    rigidbody.m_velocity = FromBt(b->body->getLinearVelocity());
    rigidbody.m_angularVelocity = FromBt(b->body->getAngularVelocity());
    rigidbody.GetTransform().RemoveObserver(*b);
    m_changes->Forget(*b);
    rigidbody.m_proxy = nullptr;
    rigidbody.m_world = nullptr;
    btVector3 lo, hi;
    // The box is read while the body still has its colliders; it is needed at the end to wake the
    // neighbours that may have rested on it.
    b->body->getAabb(lo, hi);
    // A copy, because the body's own lists are emptied before the colliders are placed again. The
    // Rigidbody's m_proxy is already null by then, so placing them cannot reach this body through
    // it.
    std::vector<ColliderProxy*> members = b->children;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    b->children.clear();
    b->triggers.clear();
    if (b->inScene) {
        m_scene->RemoveBody(*b->body);
        b->inScene = false;
    }
    for (ColliderProxy* p : members) {
        // The compound is gone; the collider finds its place anew.
        p->body = nullptr;
        if (p->object && p->inScene) {
            m_scene->RemoveObject(*p->object);
        }
        p->inScene = false;
        PlaceCollider(*p);
    }
    RemoveSlot(m_bodies, b->slot);
    WakeBodiesNear(FromBt(lo), FromBt(hi));
}

void PhysicsWorld::RefreshBody(Rigidbody& rigidbody) {
    if (BodyProxy* b = rigidbody.m_proxy) {
        RebuildBody(*b);
    }
}

// --- stepping ------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    // Only what reported a change, in the order of the lists, as a walk of them all would.
    const float step = static_cast<float>(m_runtime.GetTime().fixedDeltaTime);
    m_changes->TakeBodies(m_syncBodies);
    for (BodyProxy* b : m_syncBodies) {
        SyncBody(*b, step);
    }
    m_changes->TakeColliders(m_syncColliders);
    for (ColliderProxy* p : m_syncColliders) {
        SyncCollider(*p);
    }
}

void PhysicsWorld::ApplyDragAndRecordVelocities(float dt) {
    for (auto& b : m_bodies) {
        btRigidBody& body = *b->body;
        const Rigidbody& rb = *b->rigidbody;
        if (rb.IsKinematic()) {
            continue;
        }
        // Adds acceleration times dt: 10 rad/s² over 0.02 s gives 0.2 rad/s. The angular factor
        // scales each axis, so one with factor 0 gains nothing. The request is cleared to act for
        // a single step, and the body is woken, as a sleeping one would not turn.
        if (b->pendingAngularAcceleration != Vector3::Zero()) {
            body.setAngularVelocity(body.getAngularVelocity() +
                                    ToBt(b->pendingAngularAcceleration * dt) *
                                        body.getAngularFactor());
            b->pendingAngularAcceleration = {};
            body.activate(true);
        }
        // Drag removes a share of the speed each step: drag 2 at 0.02 s leaves 0.96 of it. The
        // clamp at 0 matters for large drag, where 60 would give -0.2 and turn the motion around.
        if (body.isActive()) {
            body.setLinearVelocity(body.getLinearVelocity() *
                                   std::max(0.0f, 1.0f - rb.Drag() * dt));
            body.setAngularVelocity(body.getAngularVelocity() *
                                    std::max(0.0f, 1.0f - rb.AngularDrag() * dt));
        }
        // Taken after drag and just before Bullet steps, because the collisions of the step will
        // change the velocity.
        b->preStepVelocity = FromBt(body.getLinearVelocity());
    }
}

void PhysicsWorld::OnPhysicsStep(float stepSeconds) {
    ++m_counters.steps;
    SyncTransforms();
    ApplyDragAndRecordVelocities(stepSeconds);
    m_scene->Step(stepSeconds);
    // Must come before the triggers are synced, as they read the transforms that this moves.
    WriteBackAll();
    // Triggers riding on bodies follow them now, so queries before the next step see them there.
    m_syncColliders.clear();
    for (auto& b : m_bodies) {
        m_syncColliders.insert(m_syncColliders.end(), b->triggers.begin(), b->triggers.end());
    }
    // Gathering by body groups the triggers by owner; sorting by slot restores the order of the
    // collider list. Slots are unique, so the result is the same on every run.
    std::sort(m_syncColliders.begin(), m_syncColliders.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->slot < b->slot; });
    for (ColliderProxy* p : m_syncColliders) {
        SyncCollider(*p);
    }
    const std::vector<PairEvent> events = m_contacts->Update(m_scene->Dispatcher());
    Dispatch(events, true);
}

void PhysicsWorld::WriteBackAll() {
    // A body below another body is written after it: writing the upper one drags the lower
    // one's transform along, and the lower one's own pose must be the last word.
    std::vector<std::pair<int, BodyProxy*>> order;
    order.reserve(m_bodies.size());
    for (auto& b : m_bodies) {
        // Counts the ancestors: a root body has depth 0, one two levels down has 2. A body below
        // another thus has the greater depth, and the stable sort keeps list order among equals.
        int depth = 0;
        for (const Transform* t = b->rigidbody->GetTransform().Parent(); t; t = t->Parent()) {
            ++depth;
        }
        order.emplace_back(depth, b.get());
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, b] : order) {
        // Tells the queue whose pose is being written, so that the transform's change report can
        // be told from a move made by code. It is reset to null after the loop, when moves count
        // as code's again.
        m_changes->SetWritingBack(b);
        WriteBack(*b);
    }
    m_changes->SetWritingBack(nullptr);
}

void PhysicsWorld::WriteBack(BodyProxy& b) {
    Rigidbody& rb = *b.rigidbody;
    Transform& t = rb.GetTransform();
    if (rb.IsKinematic()) {
        // The target is reached once the step is over and is used up by it. Without a target the
        // transform leads and there is nothing to write.
        if (b.hasTarget) {
            b.hasTarget = false;
            t.SetPositionAndRotation(b.targetPosition, b.targetRotation);
            b.position = t.Position();
            b.rotation = t.Rotation();
        }
        return;
    }
    btRigidBody& body = *b.body;
    const float maxSpin = rb.MaxAngularVelocity();
    const btVector3 spin = body.getAngularVelocity();
    // Scales the spin down to the limit and keeps its axis: 14 rad/s with a limit of 7 is halved.
    // The strict comparison also keeps a zero spin away from the division.
    if (spin.length2() > maxSpin * maxSpin) {
        body.setAngularVelocity(spin * (maxSpin / spin.length()));
    }
    // A sleeping body has not moved, so its transform is left alone and reports no change.
    if (!body.isActive()) {
        return;
    }
    const btTransform& frame = body.getWorldTransform();
    const Quaternion rotation = FromBt(frame.getRotation());
    // Bullet's origin is the centre of mass, so the turned offset is taken off to get the
    // transform's position. With origin (0, 5, 0) and offset (0, 1, 0), an unrotated body lies at
    // (0, 4, 0) and one turned half round about z at (0, 6, 0).
    t.SetPositionAndRotation(FromBt(frame.getOrigin()) - rotation * b.centerOfMass, rotation);
    // Read back instead of reusing the computed pose, since passing through a parent's transform
    // can round it; the proxy then holds exactly what the transform returns.
    b.position = t.Position();
    b.rotation = t.Rotation();
}

}  // namespace engine
