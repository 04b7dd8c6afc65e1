// Trigger, contact and controller-hit callbacks, and the character controller's move.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/ControllerMotor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Proxies.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Calls `call` on each live component of `go` (not its transform) while `go` stays active and
// alive. A throwing callback is logged against its component and the others still run.
template <typename F>
void CallComponents(GameObject& go, const char* step, F&& call) {
    if (!go.ActiveInHierarchy() || go.IsDestroyPending()) {
        return;
    }
    // Callbacks may add or remove components.
    std::vector<Ref<Component>> components;
    // The list is copied as Refs because a callback that adds a component could reallocate the
    // vector under the loop. Components added meanwhile miss this event, and destroyed ones read
    // back as null and are skipped.
    components.reserve(go.Components().size());
    for (size_t i = 1; i < go.Components().size(); ++i) {
        components.emplace_back(go.Components()[i].get());
    }
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        if (!c) {
            continue;
        }
        // Checked again before each call, because an earlier callback may have switched the object
        // off; the components after it then stay silent.
        if (!go.ActiveInHierarchy()) {
            return;
        }
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::Error(Format("{0} of {1} on '{2}' failed: {3}", step, c->Type().Name(), c->Name(),
                              e.what()),
                       c);
        } catch (...) {
            Log::Error(Format("{0} of {1} on '{2}' failed: unknown exception", step,
                              c->Type().Name(), c->Name()),
                       c);
        }
    }
}

// Whether any component of the object could hear a physics callback: the physics components
// and the transform have none, and busy piles of bodies are made of nothing else.
bool Listens(const GameObject& go) {
    // Counts a component as a listener by its type, whether or not it overrides a callback. A
    // transform, a Collider and a Rigidbody give false; one more component of another type gives
    // true.
    const auto& components = go.Components();
    for (size_t i = 1; i < components.size(); ++i) {
        const Component* c = components[i].get();
        if (!dynamic_cast<const Collider*>(c) && !dynamic_cast<const Rigidbody*>(c)) {
            return true;
        }
    }
    return false;
}

// Looks at the same two objects that CallReceivers calls, so the two must change together.
// Dispatch asks here first, which spares it building a contact list for a side where nobody
// listens.
bool AnyReceiverListens(Collider& self) {
    if (Listens(self.GetGameObject())) {
        return true;
    }
    const Rigidbody* body = self.AttachedRigidbody();
    return body && &body->GetGameObject() != &self.GetGameObject() &&
           Listens(body->GetGameObject());
}

// The collider's object, then its body's object when that is another one.
template <typename F>
void CallReceivers(Collider& self, const char* step, F&& call) {
    // Both receivers are looked up and held as Refs before the first callback, since a callback
    // may detach the collider or destroy the body, and a later lookup could then give another
    // answer.
    Ref<GameObject> own(&self.GetGameObject());
    Ref<GameObject> bodyObject;
    if (Rigidbody* body = self.AttachedRigidbody(); body && &body->GetGameObject() != own.Get()) {
        bodyObject = &body->GetGameObject();
    }
    if (own) {
        CallComponents(*own, step, call);
    }
    if (bodyObject) {
        CallComponents(*bodyObject, step, call);
    }
}

const char* TriggerStep(PairEvent::Kind kind) {
    switch (kind) {
        case PairEvent::Kind::Enter:
            return "OnTriggerEnter";
        case PairEvent::Kind::Stay:
            return "OnTriggerStay";
        case PairEvent::Kind::Exit:
            break;
    }
    return "OnTriggerExit";
}

const char* CollisionStep(PairEvent::Kind kind) {
    switch (kind) {
        case PairEvent::Kind::Enter:
            return "OnCollisionEnter";
        case PairEvent::Kind::Stay:
            return "OnCollisionStay";
        case PairEvent::Kind::Exit:
            break;
    }
    return "OnCollisionExit";
}

void DeliverTrigger(PairEvent::Kind kind, Collider& self, Collider& other) {
    // Resolved again before each component's call, so when one callback destroys the other
    // collider, the remaining components are passed over.
    Ref<Collider> otherRef(&other);
    CallReceivers(self, TriggerStep(kind), [&](Component& c) {
        if (Collider* o = otherRef.Get()) {
            switch (kind) {
                case PairEvent::Kind::Enter:
                    c.OnTriggerEnter(*o);
                    break;
                case PairEvent::Kind::Stay:
                    c.OnTriggerStay(*o);
                    break;
                case PairEvent::Kind::Exit:
                    c.OnTriggerExit(*o);
                    break;
            }
        }
    });
}

// The pair as `self` sees it; `flip` when `self` is the pair's second collider.
Collision MakeCollision(const PairEvent& e, Collider& self, Collider& other, bool flip) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.AttachedRigidbody();
    c.gameObject = c.rigidbody ? &c.rigidbody->GetGameObject() : &other.GetGameObject();
    c.transform = &c.gameObject->GetTransform();
    // The event holds its velocity and normals as the first collider sees them, so the second gets
    // them negated. A contact with normal (0, 1, 0) and impulse 2 adds (0, 2, 0) to the first
    // side's impulse and (0, -2, 0) to the second's.
    const float sign = flip ? -1.0f : 1.0f;
    c.relativeVelocity = e.relativeVelocity * sign;
    c.contacts.reserve(e.contacts.size());
    for (const ContactSample& s : e.contacts) {
        c.contacts.push_back({s.point, s.normal * sign, &self, &other, s.separation});
        c.impulse += s.normal * (s.impulse * sign);
    }
    return c;
}

void DeliverCollision(PairEvent::Kind kind, Collider& self, const Collision& collision) {
    CallReceivers(self, CollisionStep(kind), [&](Component& c) {
        switch (kind) {
            case PairEvent::Kind::Enter:
                c.OnCollisionEnter(collision);
                break;
            case PairEvent::Kind::Stay:
                c.OnCollisionStay(collision);
                break;
            case PairEvent::Kind::Exit:
                c.OnCollisionExit(collision);
                break;
        }
    });
}

}  // namespace

// Delivers events in order, the first collider's side before the second's. With `checkTouching`,
// an Enter or Stay must also still be touching in the contact tracker; an Exit is exempt, since it
// reports a pair that has parted.
void PhysicsWorld::Dispatch(const std::vector<PairEvent>& events, bool checkTouching) {
    // A callback may end a pair (by disabling a collider) before its other side hears of it.
    auto live = [&](const PairEvent& e) {
        return e.first && e.second &&
               (!checkTouching || e.kind == PairEvent::Kind::Exit || m_contacts->IsTouching(e.key));
    };
    for (const PairEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            // Asked again for the second side, as the first side's callbacks have run by then. A
            // dead pair is dead for both, hence break; a side without listeners gets continue,
            // because the other may still have some.
            if (!live(e)) {
                break;
            }
            Collider& self = side == 0 ? *e.first : *e.second;
            Collider& other = side == 0 ? *e.second : *e.first;
            if (!AnyReceiverListens(self)) {
                continue;
            }
            if (e.trigger) {
                DeliverTrigger(e.kind, self, other);
            } else {
                const Collision collision = MakeCollision(e, self, other, side == 1);
                DeliverCollision(e.kind, self, collision);
            }
        }
    }
}

CollisionFlags PhysicsWorld::MoveController(CharacterController& cc, Vector3 motion) {
    ColliderProxy* proxy = cc.m_proxy;
    if (!proxy || !cc.IsActiveAndEnabled()) {
        Log::Warning("CharacterController.Move called on inactive controller", &cc);
        return CollisionFlags::None;
    }
    const double dt = m_runtime.GetTime().deltaTime;
    // The comparison is strict, so with a minimum of 0 even a zero motion reaches the motor. With
    // a minimum of 0.001, a motion of 0.0005 stops here and clears the flags and velocity of the
    // move before.
    if (motion.Magnitude() < cc.MinMoveDistance()) {
        cc.m_flags = CollisionFlags::None;
        cc.m_velocity = {};
        return cc.m_flags;
    }
    // Code may have placed the controller since the last step.
    SyncCollider(*proxy);
    if (!proxy->inScene) {
        return CollisionFlags::None;
    }
    const Vector3 s = proxy->scale;
    ControllerMotor::Capsule capsule;
    // Radius 0.5 and height 2 at scale (1, 1.5, 2) give radius 0.5 * 2 = 1 and total height 3, so
    // the straight part is 3 - 2 = 1. A capsule shorter than its two caps gets a cylinder of 0 and
    // becomes a sphere.
    capsule.radius = std::max(1e-4f, cc.Radius() * std::max(std::fabs(s.x), std::fabs(s.z)));
    capsule.cylinder = std::max(0.0f, cc.Height() * std::fabs(s.y) - 2.0f * capsule.radius);
    capsule.skin = std::max(0.0f, cc.SkinWidth());
    capsule.stepOffset = std::max(0.0f, cc.StepOffset());
    capsule.slopeLimit = cc.SlopeLimit();

    Transform& t = cc.GetTransform();
    const Vector3 start = t.Position();
    const ControllerMove move =
        m_motor->Move(*proxy, capsule, start + proxy->shape.offset, motion, cc.IsGrounded());
    t.SetPosition(start + move.displacement);
    // MoveStandalone reads these fields, so they are set first. Storing the pose as the transform
    // reports it also keeps the next SyncCollider from seeing a difference and moving the object
    // again.
    proxy->position = t.Position();
    proxy->rotation = t.Rotation();
    MoveStandalone(*proxy);
    cc.m_flags = move.flags;
    // Velocity follows the distance really covered, not the motion asked for: blocked after 0.1 in
    // a step of 0.02 s, the speed is 5. A zero time step gives zero velocity instead of a division
    // by zero.
    cc.m_velocity = dt > 0.0 ? move.displacement / static_cast<float>(dt) : Vector3::Zero();

    // Kept in a local because a callback below may move the controller again and overwrite its
    // flags.
    const CollisionFlags flags = move.flags;
    if (move.hits.empty() || !Listens(cc.GetGameObject())) {
        return flags;
    }
    // Callbacks may disable colliders, which frees their proxies.
    struct Record {
        Ref<Collider> collider;
        Vector3 point;
        Vector3 normal;
        float travelled;
    };
    std::vector<Record> records;
    records.reserve(move.hits.size());
    for (const ControllerHit& h : move.hits) {
        records.push_back({h.proxy->collider, h.point, h.normal, h.travelled});
    }
    const Vector3 direction = motion.Normalized();
    Ref<CharacterController> self(&cc);
    for (const Record& r : records) {
        Collider* other = r.collider.Get();
        // A callback may have destroyed this collider or the controller itself; once `self` is
        // gone, the remaining records are skipped here too.
        if (!other || !self) {
            continue;
        }
        ControllerColliderHit hit;
        hit.controller = &cc;
        hit.collider = other;
        hit.rigidbody = other->AttachedRigidbody();
        hit.gameObject = &other->GetGameObject();
        hit.transform = &other->GetTransform();
        hit.point = r.point;
        hit.normal = r.normal;
        hit.moveDirection = direction;
        hit.moveLength = r.travelled;
        CallComponents(cc.GetGameObject(), "OnControllerColliderHit",
                       [&hit](Component& c) { c.OnControllerColliderHit(hit); });
    }
    return flags;
}

}  // namespace engine
