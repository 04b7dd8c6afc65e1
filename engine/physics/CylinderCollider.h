#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A cylinder around `center` along one local axis (`direction` 0 x, 1 y, 2 z): `height` from
// cap to cap, caps of `radius`. Bottles and cans stand on its flat caps, where a capsule would
// roll over. The axis is scaled by the object's scale along it, the caps by the larger of the
// other two.
class CylinderCollider final : public Collider {
public:
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);
    float Radius() const { return m_radius; }
    // Negative values count as their magnitude.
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
