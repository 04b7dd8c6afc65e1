/*
 * Holds a body's settings and carries velocities, forces and target poses to its Bullet body while
 * a physics world has it. Enabling asks the current world to add the body; disabling, destroying
 * and the destructor ask it to remove the body. Setters store their value in a member first, so
 * settings made outside a world are kept. Velocity and pose queries read the Bullet body through
 * m_proxy when there is one, else the stored velocities or the transform. Forces do nothing
 * without a proxy or on a kinematic body.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/ChangeQueue.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Proxies.h"

namespace engine {

using namespace physics_detail;

namespace {

// One flag per axis, in the order ConstraintList returns them, so a combined value comes apart
// into its axes.
constexpr RigidbodyConstraints kSingleFlags[] = {
    RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
    RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
    RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ};

}  // namespace

Rigidbody::~Rigidbody() {
    if (m_world) {
        m_world->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->AddBody(*this);
    }
}

void Rigidbody::OnDisable() {
    if (m_world) {
        m_world->RemoveBody(*this);
    }
}

void Rigidbody::OnDestroy() {
    if (m_world) {
        m_world->RemoveBody(*this);
    }
}

// --- settings ------------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // The floor keeps the division by m_mass in AddForce finite: a mass of 0 or -5 is stored as
    // 1e-7.
    m_mass = std::max(mass, 1e-7f);
    if (m_world) {
        m_world->RefreshBody(*this);
    }
}

void Rigidbody::SetDrag(float drag) {
    m_drag = std::max(0.0f, drag);
}

void Rigidbody::SetAngularDrag(float drag) {
    m_angularDrag = std::max(0.0f, drag);
}

void Rigidbody::SetUseGravity(bool use) {
    if (m_useGravity == use) {
        return;
    }
    m_useGravity = use;
    if (m_world) {
        m_world->ApplyBodySettings(*m_proxy);
        // Bullet does not integrate a sleeping body, so one at rest would ignore the new setting
        // until something else woke it.
        m_proxy->body->activate(true);
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (m_isKinematic == kinematic) {
        return;
    }
    m_isKinematic = kinematic;
    if (kinematic) {
        m_velocity = {};
        m_angularVelocity = {};
    }
    if (m_world) {
        // A target set by MovePosition or MoveRotation means something only to a kinematic body,
        // so it is dropped before the world rebuilds its view of this one.
        m_proxy->hasTarget = false;
        m_world->RefreshBody(*this);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    m_constraints = constraints;
    if (m_world) {
        m_world->ApplyBodySettings(*m_proxy);
    }
}

std::vector<RigidbodyConstraints> Rigidbody::ConstraintList() const {
    std::vector<RigidbodyConstraints> out;
    for (RigidbodyConstraints flag : kSingleFlags) {
        if (HasAny(m_constraints, flag)) {
            out.push_back(flag);
        }
    }
    return out;
}

void Rigidbody::SetConstraintList(const std::vector<RigidbodyConstraints>& flags) {
    // Flags are merged by OR, so duplicates change nothing and an empty list clears all
    // constraints.
    RigidbodyConstraints all = RigidbodyConstraints::None;
    for (RigidbodyConstraints f : flags) {
        all = all | f;
    }
    SetConstraints(all);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    m_collisionDetection = mode;
    if (m_world) {
        m_world->ApplyBodySettings(*m_proxy);
    }
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    m_maxAngularVelocity = std::max(0.0f, radiansPerSecond);
}

// --- motion --------------------------------------------------------------------------------------

Vector3 Rigidbody::Velocity() const {
    return m_proxy ? FromBt(m_proxy->body->getLinearVelocity()) : m_velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (m_isKinematic) {
        return;
    }
    m_velocity = velocity;
    if (m_proxy) {
        m_proxy->body->setLinearVelocity(ToBt(velocity));
        m_proxy->body->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    return m_proxy ? FromBt(m_proxy->body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
    if (m_isKinematic) {
        return;
    }
    m_angularVelocity = radiansPerSecond;
    if (m_proxy) {
        m_proxy->body->setAngularVelocity(ToBt(radiansPerSecond));
        m_proxy->body->activate(true);
    }
}

Vector3 Rigidbody::Position() const {
    if (!m_proxy) {
        return GetTransform().Position();
    }
    const btTransform& frame = m_proxy->body->getWorldTransform();
    // Bullet puts a body's origin at its centre of mass, so the pivot is found by turning the
    // stored offset into world axes and subtracting it. With the origin at (5, 1, 0), no rotation
    // and an offset of (0, 1, 0), the pivot is (5, 0, 0).
    return FromBt(frame.getOrigin()) - FromBt(frame.getRotation()) * m_proxy->centerOfMass;
}

Quaternion Rigidbody::Rotation() const {
    return m_proxy ? FromBt(m_proxy->body->getWorldTransform().getRotation())
                   : GetTransform().Rotation();
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    return m_proxy ? FromBt(m_proxy->body->getCenterOfMassPosition()) : GetTransform().Position();
}

void Rigidbody::MovePosition(Vector3 position) {
    if (m_proxy && m_isKinematic) {
        // The first move since the last target fills in the other half from the current pose, so
        // MovePosition alone keeps the orientation. If MoveRotation has already set a target, its
        // rotation is left as it is.
        if (!m_proxy->hasTarget) {
            m_proxy->targetRotation = Rotation();
        }
        m_proxy->hasTarget = true;
        m_proxy->targetPosition = position;
        // Setting a target does not touch the transform, so no notification would queue the body;
        // it is queued here by hand.
        m_proxy->changes->BodyMoved(*m_proxy);
        return;
    }
    GetTransform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (m_proxy && m_isKinematic) {
        // Mirrors MovePosition: the position is filled in only when no target exists yet.
        if (!m_proxy->hasTarget) {
            m_proxy->targetPosition = Position();
        }
        m_proxy->hasTarget = true;
        m_proxy->targetRotation = rotation.Normalized();
        m_proxy->changes->BodyMoved(*m_proxy);
        return;
    }
    GetTransform().SetRotation(rotation);
}

// --- forces --------------------------------------------------------------------------------------

void Rigidbody::AddVelocityChange(Vector3 linear, Vector3 angular) {
    // Callers must have checked m_proxy. The change is scaled per axis by Bullet's linear and
    // angular factors, so an axis with factor 0 gains no velocity. SetVelocity and
    // SetAngularVelocity do not apply these factors.
    btRigidBody& body = *m_proxy->body;
    body.setLinearVelocity(body.getLinearVelocity() + ToBt(linear) * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() + ToBt(angular) * body.getAngularFactor());
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!m_proxy || m_isKinematic) {
        return;
    }
    btRigidBody& body = *m_proxy->body;
    body.activate(true);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first makes the result independent of
            // it: 3 on a mass of 4 becomes a force of 12, which accelerates the body by 3.
            body.applyCentralForce(ToBt(force * m_mass));
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on a mass of 2 changes the velocity by 5 at once.
            AddVelocityChange(force / m_mass, {});
            break;
        case ForceMode::VelocityChange:
            AddVelocityChange(force, {});
            break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // The rotation is read now, so a force waiting for the step does not turn with the body.
    AddForce(Rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!m_proxy || m_isKinematic) {
        return;
    }
    btRigidBody& body = *m_proxy->body;
    body.activate(true);
    // Bullet wants the point relative to the centre of mass, in world axes. A zero arm gives a
    // push with no turn.
    const btVector3 arm = ToBt(position) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(ToBt(force), arm);
            break;
        case ForceMode::Acceleration:
            body.applyForce(ToBt(force * m_mass), arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(ToBt(force), arm);
            break;
        case ForceMode::VelocityChange:
            // The velocity of the centre of mass changes by `force` whatever the mass, while the
            // spin gained still depends on the mass and inertia.
            body.applyImpulse(ToBt(force * m_mass), arm);
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!m_proxy || m_isKinematic) {
        return;
    }
    btRigidBody& body = *m_proxy->body;
    body.activate(true);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // Several calls before a step add up, and Sleep discards the sum.
            m_proxy->pendingAngularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            AddVelocityChange({}, torque);
            break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(Rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float power, Vector3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!m_proxy || m_isKinematic) {
        return;
    }
    const Vector3 target = WorldCenterOfMass();
    const float distance = Vector3::Distance(target, center);
    // The reach test uses the true centre, not the lowered one used for the direction. A radius of
    // 0 or less skips it and also avoids the division below.
    if (radius > 0.0f && distance >= radius) {
        return;
    }
    // With power 100, radius 10 and distance 4 the falloff is 0.6, so the push is 60.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the centre tilts the push upwards: a target 2 to the side at the same height, with
    // a modifier of 2, is pushed up at 45 degrees.
    Vector3 direction = (target - (center - Vector3::Up() * upwardsModifier)).Normalized();
    // A target exactly at the lowered centre has no direction away from it, so it goes straight
    // up.
    if (direction == Vector3::Zero()) {
        direction = Vector3::Up();
    }
    AddForce(direction * (power * falloff), mode);
}

// --- sleep ---------------------------------------------------------------------------------------

void Rigidbody::Sleep() {
    if (!m_proxy || m_isKinematic) {
        return;
    }
    btRigidBody& body = *m_proxy->body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Forces and torque gathered for the next step are cleared along with the velocities, or they
    // would move the body once it woke.
    body.clearForces();
    m_proxy->pendingAngularAcceleration = {};
    body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (m_proxy && !m_isKinematic) {
        m_proxy->body->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    // A kinematic body, or one outside a world, counts as awake.
    return m_proxy && !m_isKinematic && m_proxy->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
