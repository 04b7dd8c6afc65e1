/*
 * Stores a cylinder's dimensions and copies them into a ColliderShape on request. Each setter
 * writes its field first and calls ShapeChanged second, so whoever reads Shape() in response gets
 * the new value.
 */
#include "engine/physics/CylinderCollider.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void CylinderCollider::SetCenter(Vector3 center) {
    m_center = center;
    ShapeChanged();
}

void CylinderCollider::SetRadius(float radius) {
    m_radius = std::fabs(radius);
    ShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
    m_height = std::fabs(height);
    ShapeChanged();
}

void CylinderCollider::SetDirection(int axis) {
    // Checked before the store: an axis such as 3 leaves the old direction in place and announces
    // no change.
    if (axis < 0 || axis > 2) {
        Log::Error(Format("CylinderCollider of '{0}': direction {1} is not an axis (0 x, 1 y, 2 z)",
                          Name(), axis),
                   this);
        return;
    }
    m_direction = axis;
    ShapeChanged();
}

ColliderShape CylinderCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Cylinder;
    s.center = m_center;
    s.radius = m_radius;
    s.height = m_height;
    s.direction = m_direction;
    return s;
}

}  // namespace engine
