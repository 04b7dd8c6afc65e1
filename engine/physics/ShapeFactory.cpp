/*
 * Builds Bullet shapes from collider descriptions, along with each shape's offset and, except for
 * meshes, its volume. Build sizes primitives directly and sends meshes through MeshDataFor, which
 * finds or makes an unscaled triangle tree. The cache holds those trees weakly, so a tree lives
 * only while some ShapeInstance holds it through keepAlive. When a mesh gives no shape, the reason
 * is left in `problem` and the returned shape is null.
 */
#include "engine/physics/ShapeFactory.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/render/Mesh.h"

namespace engine::physics_detail {

namespace {

// Bullet misbehaves with shapes of no extent; this keeps every size usable.
constexpr float kMinExtent = 1e-4f;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Mixes in one byte at a time, so order matters; the unsigned product wraps around by design.
// Taking `h` as input lets calls be chained over several buffers.
uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// Covers positions and indices, so an edit to either gives a different hash. The whole mesh is
// read on each call, even when the cached tree is then reused.
uint64_t HashMesh(const Mesh& mesh) {
    uint64_t h = 14695981039346656037ull;
    h = HashBytes(h, mesh.vertices.data(), mesh.vertices.size() * sizeof(Vector3));
    return HashBytes(h, mesh.triangles.data(), mesh.triangles.size() * sizeof(uint32_t));
}

}  // namespace

// The tree points to the array, which points into the two vectors, so the vectors must not change
// once the array is made. Members are destroyed in reverse order, so the tree goes first.
struct ShapeFactory::MeshData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
};

ShapeFactory::ShapeFactory() = default;
ShapeFactory::~ShapeFactory() = default;

std::shared_ptr<ShapeFactory::MeshData> ShapeFactory::MeshDataFor(const Mesh& mesh,
                                                                  std::string& problem) {
    const uint64_t hash = HashMesh(mesh);
    // Entries of meshes no collider uses any more go once they pile up.
    if (m_meshes.size() > 64) {
        // This must come before the reference below is taken, since erasing could remove the entry
        // it refers to.
        std::erase_if(m_meshes, [](const auto& entry) { return entry.second.data.expired(); });
    }
    CachedMesh& cached = m_meshes[&mesh];
    // The address alone is not enough: the mesh may have been edited, or another may now live
    // there. Shapes built from an older tree keep that tree alive themselves.
    if (auto data = cached.data.lock(); data && cached.hash == hash) {
        return data;
    }
    auto data = std::make_shared<MeshData>();
    data->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vector3& v : mesh.vertices) {
        data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
    }
    const size_t vertexCount = mesh.vertices.size();
    size_t dropped = 0;
    // Leftover indices that do not fill a triangle are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            ++dropped;
            continue;
        }
        data->indices.insert(data->indices.end(),
                             {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    if (dropped > 0) {
        Log::Warning(
            Format("Mesh '{0}': {1} triangles name vertices it does not have; the "
                   "collider leaves them out",
                   mesh.Name(), dropped));
    }
    // Returning before the cache is written means the mesh is tried again on the next call.
    if (data->indices.empty()) {
        problem = "its mesh has no triangles";
        return nullptr;
    }
    // Bullet keeps these pointers instead of copying the data, which is why the vectors live in
    // MeshData.
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->indices.size() / 3), data->indices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(vertexCount), data->vertices.data(),
        static_cast<int>(3 * sizeof(btScalar)));
    data->tree = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    cached.data = data;
    cached.hash = hash;
    return data;
}

ShapeInstance ShapeFactory::Build(const ColliderShape& desc, Vector3 scale, std::string& problem) {
    ShapeInstance out;
    const Vector3 s = Abs(scale);
    // The offset uses the signed scale while sizes use its magnitude. A centre of (1, 0, 0) at
    // scale (-2, 1, 1) moves to (-2, 0, 0), and the extents stay positive.
    out.offset = Vector3::Scale(desc.center, scale);
    switch (desc.kind) {
        case ColliderShape::Kind::Box: {
            Vector3 half = Vector3::Scale(Abs(desc.size), s) * 0.5f;
            half = Vector3::Max(half, {kMinExtent, kMinExtent, kMinExtent});
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Thin plates keep their shape: the rounding margin never exceeds half their depth.
            box->setMargin(std::min(box->getMargin(), 0.5f * std::min({half.x, half.y, half.z})));
            out.volume = 8.0f * half.x * half.y * half.z;
            out.shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: {
            const float r =
                std::max(kMinExtent, std::fabs(desc.radius) * std::max({s.x, s.y, s.z}));
            out.volume = 4.0f / 3.0f * Mathf::kPi * r * r * r;
            out.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Kind::Capsule: {
            // A direction outside 0 to 2 is clamped to X or Z. The other two axes follow
            // cyclically: for 1 they are 2 and 0.
            const int axis = std::clamp(desc.direction, 0, 2);
            const float axial = s[axis];
            const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(kMinExtent, std::fabs(desc.radius) * radial);
            // The height includes both round caps, while Bullet wants only the part between them.
            // At scale 1 with radius 0.5, height 2 leaves 1, and height 0.6 leaves 0, which is a
            // sphere.
            const float cylinder = std::max(0.0f, std::fabs(desc.height) * axial - 2.0f * r);
            out.volume = Mathf::kPi * r * r * cylinder + 4.0f / 3.0f * Mathf::kPi * r * r * r;
            if (axis == 0) {
                out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            } else if (axis == 1) {
                out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            } else {
                out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            }
            break;
        }
        case ColliderShape::Kind::Cylinder: {
            const int axis = std::clamp(desc.direction, 0, 2);
            const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(kMinExtent, std::fabs(desc.radius) * radial);
            // A height of 2 at an axial scale of 3 gives a half height of 3.
            const float half = std::max(kMinExtent, 0.5f * std::fabs(desc.height) * s[axis]);
            out.volume = Mathf::kPi * r * r * 2.0f * half;
            // Bullet's cylinders take half extents, the axis among them, margin included.
            Vector3 extents{r, r, r};
            extents[axis] = half;
            if (axis == 0) {
                out.shape = std::make_unique<btCylinderShapeX>(ToBt(extents));
            } else if (axis == 1) {
                out.shape = std::make_unique<btCylinderShape>(ToBt(extents));
            } else {
                out.shape = std::make_unique<btCylinderShapeZ>(ToBt(extents));
            }
            break;
        }
        case ColliderShape::Kind::Mesh: {
            // A mesh's vertices already sit relative to the pivot, so the description's centre is
            // not used.
            out.offset = {};
            if (!desc.mesh) {
                problem = "it has no mesh";
                break;
            }
            auto data = MeshDataFor(*desc.mesh, problem);
            if (!data) {
                break;
            }
            // Scale is applied in a wrapper, signs included, so colliders of different scales can
            // share one tree.
            out.shape =
                std::make_unique<btScaledBvhTriangleMeshShape>(data->tree.get(), ToBt(scale));
            // The wrapper holds only a raw pointer to the tree, so the instance must own the data
            // as well.
            out.keepAlive = std::move(data);
            break;
        }
    }
    return out;
}

}  // namespace engine::physics_detail
