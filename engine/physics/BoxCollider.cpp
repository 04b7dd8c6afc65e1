/*
 * Holds a box's centre and size, calls ShapeChanged after either is set so the new values take
 * effect, and describes both as a ColliderShape.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::SetCenter(Vector3 center) {
    m_center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    m_size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = m_center;
    s.size = m_size;
    return s;
}

}  // namespace engine
