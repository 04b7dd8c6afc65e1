/*
 * Ties a collider component to the physics world: enabling adds it, and disabling, destroying or
 * deleting it takes it out. The world, a friend class, sets `m_world` and `m_proxy`; the code here
 * only reads them, and does nothing to the world while `m_world` is null. Changes to trigger
 * state, material or geometry all go through ShapeChanged.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Proxies.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

Collider::~Collider() {
    if (m_world) {
        m_world->RemoveCollider(*this, false);
    }
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->AddCollider(*this);
    }
}

void Collider::OnDisable() {
    if (m_world) {
        m_world->RemoveCollider(*this);
    }
}

void Collider::OnDestroy() {
    if (m_world) {
        m_world->RemoveCollider(*this);
    }
}

void Collider::SetIsTrigger(bool trigger) {
    if (m_isTrigger == trigger) {
        return;
    }
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    m_material = std::move(material);
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_world) {
        m_world->RefreshCollider(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (m_proxy && m_proxy->role != ProxyRole::Controller) {
        return m_proxy->body ? m_proxy->body->rigidbody : nullptr;
    }
    // Out of the world, or a character controller: the nearest body above that is in one.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (auto* rb = t->GetGameObject().GetComponent<Rigidbody>(); rb && rb->IsInPhysicsWorld()) {
            return rb;
        }
    }
    return nullptr;
}

Bounds Collider::GetBounds() const {
    if (!m_proxy || !m_proxy->inScene) {
        return Bounds(GetTransform().Position(), Vector3::Zero());
    }
    btVector3 lo, hi;
    // A child's box has to be built from the body's pose and the child's offset in the compound:
    // with an unrotated body at x = 10 and an offset of 2, it lies around x = 12.
    if (m_proxy->role == ProxyRole::BodyChild) {
        const btRigidBody& body = *m_proxy->body->body;
        const btCompoundShape& compound = *m_proxy->body->compound;
        const int i = m_proxy->childIndex;
        compound.getChildShape(i)->getAabb(body.getWorldTransform() * compound.getChildTransform(i),
                                           lo, hi);
    } else {
        m_proxy->object->getCollisionShape()->getAabb(m_proxy->object->getWorldTransform(), lo, hi);
    }
    Bounds b;
    b.center = FromBt((lo + hi) * 0.5f);
    // Extents are half sizes: corners at 1 and 3 give center 2 and extent 1.
    b.extents = FromBt((hi - lo) * 0.5f);
    return b;
}

}  // namespace engine
