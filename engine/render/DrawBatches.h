#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/DrawList.h"

namespace engine {

// A run of DrawBatches::order drawn with one instanced call: every item in it has the same mesh
// and (unless it is a shadow caster's batch, which needs no material) the same material.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    bool receiveShadows = true;
    size_t first = 0;
    size_t count = 0;
};

// The items of a frame grouped for instanced drawing, so repeated objects (posts, lane markers,
// bottles, plates) cost one draw call per mesh and material instead of one each:
//   - opaque: one batch per mesh, material and shadow receiving, the small ones first, so the
//     depth test spares the large surfaces behind them (ground, backstop) most of their shading;
//   - transparent: far to near from the camera, neighbours of one mesh and material merged, so
//     blending still sees the far ones first;
//   - casters: one batch per mesh of every item that casts a shadow, whatever its layer.
class DrawBatches {
public:
    std::vector<const DrawItem*> order;
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;
    std::vector<DrawBatch> casters;

    // The camera's batches: items whose layer is in `cullingMask`.
    void BuildView(const DrawList& list, int32_t cullingMask, Vector3 cameraPosition);
    // The shadow casters' batches (appended to `order` after the view's).
    void BuildCasters(const DrawList& list);

    static bool IsTransparent(const Material* m);

private:
    // Half the diagonal of a mesh's bounds, by mesh.
    float MeshRadius(const Mesh& mesh);

    struct CachedRadius {
        size_t vertexCount = 0;
        float radius = 0.0f;
    };
    std::unordered_map<const Mesh*, CachedRadius> m_radius;
    std::vector<const DrawItem*> m_scratch;
    std::vector<std::pair<float, const DrawItem*>> m_far;
};

}  // namespace engine
