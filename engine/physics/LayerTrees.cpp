/*
 * Files collision objects in one bounding box tree per layer and walks only the trees a query's
 * mask names. File inserts an object's widened box under each of its layers and records the nodes
 * in the caller's list, which Refit and Unfile later need to find them again. A bit mask of
 * non-empty trees is kept in step with this, and Count and both walks use it to pass over empty
 * layers.
 */
#include "engine/physics/LayerTrees.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine::physics_detail {

namespace {

// How far a box reaches past its object, so moves smaller than this refile nothing.
constexpr btScalar kMargin = 0.1f;

template <typename F>
void ForEachLayer(uint32_t layers, F&& f) {
    // Ends once no set bit is left, so the mask 0b101 calls f(0) and f(2) and stops after three
    // rounds.
    for (int layer = 0; layers != 0; ++layer, layers >>= 1) {
        if (layers & 1u) {
            f(layer);
        }
    }
}

}  // namespace

LayerTrees::~LayerTrees() = default;

const btDbvtVolume& LayerTrees::BulletBox(const btCollisionObject& object) {
    // The cast holds only under a btDbvtBroadphase, and the object must already have its
    // broadphase handle.
    return static_cast<const btDbvtProxy*>(object.getBroadphaseHandle())->leaf->volume;
}

LayerTrees::Segment::Segment(const btVector3& from_, const btVector3& to_, const btVector3& boxMin_,
                             const btVector3& boxMax_)
    : from(from_), to(to_), boxMin(boxMin_), boxMax(boxMax_) {
    // As Bullet's ray and sweep tests set up their walk of the broadphase.
    const btVector3 travel = to - from;
    // A segment of no length cannot be normalized; its zero direction gives huge inverses and a
    // length of 0.
    const btVector3 dir = travel.fuzzyZero() ? btVector3(0, 0, 0) : travel.normalized();
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < 0 ? 1u : 0u;
    }
    length = dir.dot(travel);
}

bool LayerTrees::Segment::Meets(const btDbvtVolume& box) const {
    // Growing the box by the swept extents lets a plain ray stand for the sweep: a box from 4 to 6
    // swept by -1 to 1 is tested as 3 to 7.
    const btVector3 bounds[2] = {box.Mins() - boxMax, box.Maxs() - boxMin};
    btScalar tmin = 1;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0, length);
}

void LayerTrees::File(btCollisionObject& object, uint32_t layers, std::vector<TreeLeaf>& leaves) {
    // Old leaves go first, so filing again never leaves an object in a tree twice, and an empty
    // mask simply takes it out.
    Unfile(leaves);
    if (layers == 0) {
        return;
    }
    btDbvtVolume box = BulletBox(object);
    box.Expand(btVector3(kMargin, kMargin, kMargin));
    ForEachLayer(layers, [&](int layer) {
        leaves.push_back({layer, m_trees[static_cast<size_t>(layer)].insert(box, &object)});
        m_filled |= 1u << layer;
    });
}

void LayerTrees::Unfile(std::vector<TreeLeaf>& leaves) {
    for (const TreeLeaf& leaf : leaves) {
        btDbvt& tree = m_trees[static_cast<size_t>(leaf.layer)];
        tree.remove(leaf.node);
        if (!tree.m_root) {
            m_filled &= ~(1u << leaf.layer);
        }
    }
    leaves.clear();
}

int LayerTrees::Count(uint32_t layers) const {
    int n = 0;
    ForEachLayer(layers & m_filled,
                 [&](int layer) { n += m_trees[static_cast<size_t>(layer)].m_leaves; });
    return n;
}

void LayerTrees::Refit(const btCollisionObject& object, std::vector<TreeLeaf>& leaves) {
    if (leaves.empty()) {
        return;
    }
    const btDbvtVolume& box = BulletBox(object);
    for (const TreeLeaf& leaf : leaves) {
        // A copy, because update widens the volume it is given when the object has left its filed
        // box.
        btDbvtVolume v = box;
        m_trees[static_cast<size_t>(leaf.layer)].update(leaf.node, v, kMargin);
    }
}

void LayerTrees::Overlapping(uint32_t layers, const btDbvtVolume& box, Visitor& policy) const {
    ForEachLayer(layers & m_filled, [&](int layer) {
        const btDbvt& tree = m_trees[static_cast<size_t>(layer)];
        // Set before the walk so that Process can read it. m_stack is scratch shared by all walks,
        // so Process must not start another one on these trees.
        policy.layer = layer;
        tree.collideTVNoStackAlloc(tree.m_root, box, m_stack, policy);
    });
}

void LayerTrees::Along(uint32_t layers, const Segment& segment, Visitor& policy) const {
    ForEachLayer(layers & m_filled, [&](int layer) {
        const btDbvt& tree = m_trees[static_cast<size_t>(layer)];
        policy.layer = layer;
        // Copied because rayTestInternal takes a non-const array.
        unsigned int signs[3] = {segment.signs[0], segment.signs[1], segment.signs[2]};
        tree.rayTestInternal(tree.m_root, segment.from, segment.to, segment.inverse, signs,
                             segment.length, segment.boxMin, segment.boxMax, m_stack, policy);
    });
}

}  // namespace engine::physics_detail
