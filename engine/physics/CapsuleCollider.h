#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along one local axis (`direction` 0 x, 1 y, 2 z). `height` runs
// from end to end and is never less than the diameter.
class CapsuleCollider final : public Collider {
public:
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    float Height() const { return m_height; }
    void SetHeight(float height);
    int Direction() const { return m_direction; }
    // Out-of-range axes are refused with an error.
    void SetDirection(int axis);

    ColliderShape Shape() const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

}  // namespace engine
