/*
 * Offers a shared mesh as a collision shape.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    ShapeChanged();
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = m_mesh;
    return s;
}

void MeshCollider::OnEnable() {
    // A mesh already set wins over the filter's. The lookup comes before the base OnEnable so that
    // the mesh is in place when that runs.
    if (!m_mesh) {
        if (const auto* filter = GetComponent<MeshFilter>()) {
            m_mesh = filter->mesh;
        }
    }
    Collider::OnEnable();
}

}  // namespace engine
