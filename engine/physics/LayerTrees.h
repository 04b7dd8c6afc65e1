#pragma once

// Internal to the physics library.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

// Where a Bullet object is filed in the layer trees.
struct TreeLeaf {
    int layer = 0;
    btDbvtNode* node = nullptr;
};

// The Bullet objects of the world filed by layer, one tree per layer, so that a query for some
// layers walks past nothing of the others: Bullet's own broadphase holds every object in one
// tree and would hand each one in the query's box to its filter. A body is filed under every
// layer its solid colliders are on. Boxes are the objects' own, a little widened so small
// moves need no refiling; the narrow phase decides what is hit, so the boxes only have to
// hold the shapes.
class LayerTrees {
public:
    LayerTrees() = default;
    ~LayerTrees();
    LayerTrees(const LayerTrees&) = delete;
    LayerTrees& operator=(const LayerTrees&) = delete;

    // Files `object` under each layer of `layers` (bit n: layer n); `leaves` says where.
    void File(btCollisionObject& object, uint32_t layers, std::vector<TreeLeaf>& leaves);
    void Unfile(std::vector<TreeLeaf>& leaves);
    // The object moved or changed shape: its boxes follow.
    void Refit(const btCollisionObject& object, std::vector<TreeLeaf>& leaves);

    // Layers that hold at least one object.
    uint32_t Filled() const { return m_filled; }

    // Walks leaves; `layer` says whose tree the leaf handed to Process is in.
    class Visitor : public btDbvt::ICollide {
    public:
        int layer = 0;
    };

    // Calls policy.Process(node) for each leaf under `layers` whose box overlaps `box`, layer
    // by layer from layer 0; node->data is the btCollisionObject.
    void Overlapping(uint32_t layers, const btDbvtVolume& box, Visitor& policy) const;
    // The same for the boxes met by the segment from `from` to `to`, itself widened by the box
    // [boxMin, boxMax] around it (zero for a ray; a swept shape's box for a sweep).
    void Along(uint32_t layers, const btVector3& from, const btVector3& to, const btVector3& boxMin,
               const btVector3& boxMax, Visitor& policy) const;

private:
    static btDbvtVolume BoxOf(const btCollisionObject& object);

    std::array<btDbvt, 32> m_trees;
    uint32_t m_filled = 0;
    mutable btAlignedObjectArray<const btDbvtNode*> m_stack;
};

}  // namespace engine::physics_detail
