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
// layer its solid colliders are on.
//
// Each box holds the one Bullet's broadphase keeps for the object, a little widened so small
// moves need no refiling. A query checks what the trees find against Bullet's box with
// Bullet's own test (Meets), so it hands the narrow phase exactly what Bullet's broadphase
// would: Bullet's narrow phase can report a grazing hit just outside a large shape, and a
// wider box must not let it.
class LayerTrees {
public:
    // A ray, or a shape swept without turning, as Bullet's broadphase walks it: the segment
    // from `from` to `to` widened by the box [boxMin, boxMax] about it (zero for a ray).
    struct Segment {
        Segment(const btVector3& from, const btVector3& to, const btVector3& boxMin,
                const btVector3& boxMax);
        bool Meets(const btDbvtVolume& box) const;

        btVector3 from, to, boxMin, boxMax;
        btVector3 inverse;  // of the direction; huge along axes it does not move on
        unsigned int signs[3];
        btScalar length;
    };

    LayerTrees() = default;
    ~LayerTrees();
    LayerTrees(const LayerTrees&) = delete;
    LayerTrees& operator=(const LayerTrees&) = delete;

    // Files `object` under each layer of `layers` (bit n: layer n); `leaves` says where.
    void File(btCollisionObject& object, uint32_t layers, std::vector<TreeLeaf>& leaves);
    void Unfile(std::vector<TreeLeaf>& leaves);
    // Bullet's broadphase changed the object's box: its boxes here follow.
    void Refit(const btCollisionObject& object, std::vector<TreeLeaf>& leaves);
    // The box Bullet's broadphase keeps for an object in it.
    static const btDbvtVolume& BulletBox(const btCollisionObject& object);

    // Layers that hold at least one object.
    uint32_t Filled() const { return m_filled; }
    // Leaves filed under `layers`.
    int Count(uint32_t layers) const;

    // Walks leaves; `layer` says whose tree the leaf handed to Process is in.
    class Visitor : public btDbvt::ICollide {
    public:
        int layer = 0;
    };

    // Calls policy.Process(node) for each leaf under `layers` whose box overlaps `box`, layer
    // by layer from layer 0; node->data is the btCollisionObject.
    void Overlapping(uint32_t layers, const btDbvtVolume& box, Visitor& policy) const;
    // The same for the boxes the segment meets.
    void Along(uint32_t layers, const Segment& segment, Visitor& policy) const;

private:
    std::array<btDbvt, 32> m_trees;
    uint32_t m_filled = 0;
    mutable btAlignedObjectArray<const btDbvtNode*> m_stack;
};

}  // namespace engine::physics_detail
