#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);
    float Radius() const { return m_radius; }
    void SetRadius(float radius);

    ColliderShape Shape() const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
};

}  // namespace engine
