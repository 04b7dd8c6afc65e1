#include "engine/physics/LayerTrees.h"

namespace engine::physics_detail {

namespace {

// How far a box reaches past its object, so moves smaller than this refile nothing.
constexpr btScalar kMargin = 0.1f;

template <typename F>
void ForEachLayer(uint32_t layers, F&& f) {
    for (int layer = 0; layers != 0; ++layer, layers >>= 1) {
        if (layers & 1u) {
            f(layer);
        }
    }
}

}  // namespace

LayerTrees::~LayerTrees() = default;

btDbvtVolume LayerTrees::BoxOf(const btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

void LayerTrees::File(btCollisionObject& object, uint32_t layers, std::vector<TreeLeaf>& leaves) {
    Unfile(leaves);
    if (layers == 0) {
        return;
    }
    btDbvtVolume box = BoxOf(object);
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

void LayerTrees::Refit(const btCollisionObject& object, std::vector<TreeLeaf>& leaves) {
    if (leaves.empty()) {
        return;
    }
    const btDbvtVolume box = BoxOf(object);
    for (const TreeLeaf& leaf : leaves) {
        btDbvtVolume v = box;
        m_trees[static_cast<size_t>(leaf.layer)].update(leaf.node, v, kMargin);
    }
}

void LayerTrees::Overlapping(uint32_t layers, const btDbvtVolume& box, Visitor& policy) const {
    ForEachLayer(layers & m_filled, [&](int layer) {
        const btDbvt& tree = m_trees[static_cast<size_t>(layer)];
        policy.layer = layer;
        tree.collideTVNoStackAlloc(tree.m_root, box, m_stack, policy);
    });
}

void LayerTrees::Along(uint32_t layers, const btVector3& from, const btVector3& to,
                       const btVector3& boxMin, const btVector3& boxMax, Visitor& policy) const {
    const btVector3 travel = to - from;
    if (travel.length2() == 0) {
        Overlapping(layers, btDbvtVolume::FromMM(from + boxMin, from + boxMax), policy);
        return;
    }
    // As Bullet's broadphase walks a ray.
    const btVector3 dir = travel.normalized();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < 0 ? 1u : 0u;
    }
    const btScalar lambdaMax = dir.dot(travel);
    ForEachLayer(layers & m_filled, [&](int layer) {
        const btDbvt& tree = m_trees[static_cast<size_t>(layer)];
        policy.layer = layer;
        tree.rayTestInternal(tree.m_root, from, to, inverse, signs, lambdaMax, boxMin, boxMax,
                             m_stack, policy);
    });
}

}  // namespace engine::physics_detail
