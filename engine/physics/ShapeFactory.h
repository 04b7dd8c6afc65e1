#pragma once

// Internal to the physics library.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/Proxies.h"

namespace engine {
class Mesh;
}

namespace engine::physics_detail {

// Makes Bullet shapes from collider geometry at a given scale. Triangle meshes are turned into
// a tree once per mesh content and shared by every collider using that mesh.
class ShapeFactory {
public:
    ShapeFactory();
    ~ShapeFactory();

    // `scale` is the collider's scale in the world. A mesh with no usable triangles gives no
    // shape; `problem` then says why.
    ShapeInstance Build(const ColliderShape& shape, Vector3 scale, std::string& problem);

private:
    struct MeshData;
    std::shared_ptr<MeshData> MeshDataFor(const Mesh& mesh, std::string& problem);

    // Looked up by the mesh's address; the content hash tells whether the mesh changed.
    struct CachedMesh {
        std::weak_ptr<MeshData> data;
        uint64_t hash = 0;
    };
    std::unordered_map<const Mesh*, CachedMesh> m_meshes;
};

}  // namespace engine::physics_detail
