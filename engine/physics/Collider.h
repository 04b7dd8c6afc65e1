#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderProxy;
}

// A shape in the physics world, on its object's layer. It takes part while it is enabled on an
// active object of a runtime with a PhysicsWorld, follows its transform when code moves or
// re-parents it (read before each physics step), and moves with the nearest enabled
// Rigidbody on its object or an ancestor. A trigger only reports what enters it.
//
// Physics callbacks (OnTriggerEnter/Stay/Exit, OnCollisionEnter/Stay/Exit) go to every
// component of the collider's object, and of its body's object when that is another one,
// whether the component is enabled or not, while the object is active.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    // The shared surface material; null means the default one (friction 0.6, no bounce).
    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // World-space box around the collider; empty (zero size at the object's position) while
    // it is not in a physics world.
    Bounds GetBounds() const;
    bool IsInPhysicsWorld() const { return m_proxy != nullptr; }

    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    // Derived colliders call this after changing their geometry.
    void ShapeChanged();
    PhysicsWorld* World() const { return m_world; }

private:
    friend class PhysicsWorld;

    bool m_isTrigger = false;
    std::shared_ptr<PhysicMaterial> m_material;
    PhysicsWorld* m_world = nullptr;
    physics_detail::ColliderProxy* m_proxy = nullptr;
};

}  // namespace engine
