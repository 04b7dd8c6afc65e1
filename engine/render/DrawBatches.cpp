/*
 * Groups the draw items of a frame into runs that can be drawn instanced. BuildView filters by
 * layer, splits opaque from transparent, and writes item pointers to order with batches that index
 * into it; BuildCasters then appends its own runs. BuildView has to come first, since it empties
 * order and casters. The pointers refer to list.items, so the list must stay unchanged while the
 * batches are in use.
 */
#include "engine/render/DrawBatches.h"

#include <algorithm>
#include <unordered_map>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

struct Key {
    const Mesh* mesh;
    const Material* material;
    bool receive;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    // Only spreads the keys; those with equal hashes are still told apart by operator==.
    size_t operator()(const Key& k) const {
        const auto a = reinterpret_cast<uintptr_t>(k.mesh);
        const auto b = reinterpret_cast<uintptr_t>(k.material);
        return std::hash<uintptr_t>()(a * 31u + b * 7u + (k.receive ? 1u : 0u));
    }
};

// Groups `items` by key, batches in the order their first item came (so the result does not
// depend on where things lie in memory), and appends them to `order`.
void Group(const std::vector<const DrawItem*>& items, bool byMaterial,
           std::vector<const DrawItem*>& order, std::vector<DrawBatch>& out) {
    std::unordered_map<Key, size_t, KeyHash> index;
    std::vector<std::vector<const DrawItem*>> members;
    for (const DrawItem* item : items) {
        const Key key{item->mesh, byMaterial ? item->material : nullptr,
                      byMaterial ? item->receiveShadows : false};
        auto [it, added] = index.try_emplace(key, members.size());
        if (added) {
            members.emplace_back();
            out.push_back({key.mesh, key.material, key.receive, 0, 0});
        }
        members[it->second].push_back(item);
    }
    // The batches pushed here sit at the end of out in the order of members, so index i pairs
    // them. Their first counts from the start of order, which may already hold other runs.
    const size_t firstBatch = out.size() - members.size();
    for (size_t i = 0; i < members.size(); ++i) {
        DrawBatch& b = out[firstBatch + i];
        b.first = order.size();
        b.count = members[i].size();
        order.insert(order.end(), members[i].begin(), members[i].end());
    }
}

}  // namespace

float DrawBatches::MeshRadius(const Mesh& mesh) {
    CachedRadius& c = m_radius[&mesh];
    // Recomputed when the vertex count changes, and each time for an empty mesh. The result steers
    // only the drawing order.
    if (c.vertexCount != mesh.vertices.size() || c.vertexCount == 0) {
        c.vertexCount = mesh.vertices.size();
        c.radius = mesh.ComputeBounds().extents.Magnitude();
    }
    return c.radius;
}

bool DrawBatches::IsTransparent(const Material* m) {
    return m && (m->transparent || m->look == MaterialLook::Glass);
}

void DrawBatches::BuildView(const DrawList& list, int32_t cullingMask, Vector3 cameraPosition) {
    order.clear();
    opaque.clear();
    transparent.clear();
    casters.clear();
    m_scratch.clear();
    m_far.clear();
    for (const DrawItem& item : list.items) {
        // Layers wrap at 32 to keep the shift in range: layer 33 tests bit 1.
        if (!item.mesh || (cullingMask & (1 << (item.layer & 31))) == 0) {
            continue;
        }
        if (IsTransparent(item.material)) {
            const float d = (item.localToWorld.GetPosition() - cameraPosition).SqrMagnitude();
            m_far.emplace_back(d, &item);
        } else {
            m_scratch.push_back(&item);
        }
    }
    Group(m_scratch, true, order, opaque);
    // With 100 items the cache is emptied once it exceeds 464 entries.
    if (m_radius.size() > 4 * list.items.size() + 64) {
        m_radius.clear();  // meshes come and go with scenes
    }
    // Size of a batch: its largest instance, by the mesh's bounds and the instance's scale.
    std::vector<std::pair<float, size_t>> sizes;
    sizes.reserve(opaque.size());
    for (size_t i = 0; i < opaque.size(); ++i) {
        const DrawBatch& b = opaque[i];
        float largest = 0.0f;
        for (size_t k = b.first; k < b.first + b.count; ++k) {
            const Matrix4x4& m = order[k]->localToWorld;
            // The length of each basis column is the scale along that axis: a cube of radius 0.87
            // scaled by (1, 2, 3) counts as 2.6.
            const float scale = std::max({Vector3(m.m[0], m.m[1], m.m[2]).Magnitude(),
                                          Vector3(m.m[4], m.m[5], m.m[6]).Magnitude(),
                                          Vector3(m.m[8], m.m[9], m.m[10]).Magnitude()});
            largest = std::max(largest, scale);
        }
        sizes.emplace_back(largest * MeshRadius(*b.mesh), i);
    }
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DrawBatch> sorted;
    sorted.reserve(opaque.size());
    for (const auto& [size, i] : sizes) {
        // Only the batch records move; their first and count still name the same runs of order.
        sorted.push_back(opaque[i]);
    }
    opaque.swap(sorted);
    std::stable_sort(m_far.begin(), m_far.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [d, item] : m_far) {
        DrawBatch* last = transparent.empty() ? nullptr : &transparent.back();
        // Only the last batch can grow, since its run ends where order ends: items A A B A give
        // batches of 2, 1 and 1.
        if (last && last->mesh == item->mesh && last->material == item->material &&
            last->receiveShadows == item->receiveShadows) {
            ++last->count;
        } else {
            transparent.push_back(
                {item->mesh, item->material, item->receiveShadows, order.size(), 1});
        }
        order.push_back(item);
    }
}

void DrawBatches::BuildCasters(const DrawList& list) {
    casters.clear();
    m_scratch.clear();
    for (const DrawItem& item : list.items) {
        // The material plays no part: a transparent item casts too if castShadows is set.
        if (item.mesh && item.castShadows) {
            m_scratch.push_back(&item);
        }
    }
    Group(m_scratch, false, order, casters);
}

}  // namespace engine
