#pragma once

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

// A static triangle mesh: level geometry that other shapes hit and slide along. Without a mesh
// of its own it takes the one of the MeshFilter on its object when it is enabled. It never
// moves with a Rigidbody (a warning says so when one is attached).
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    ColliderShape Shape() const override;
    void OnEnable() override;

private:
    std::shared_ptr<Mesh> m_mesh;
};

}  // namespace engine
