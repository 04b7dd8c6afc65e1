#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Mesh;
struct DrawList;
}  // namespace engine

namespace engine::gl {

// The sun's shadow map: a depth picture seen along the sun's rays through an orthographic
// box fitted to what the frame draws near the camera (the range: its ground, backstop, targets
// and the player), so its texels are spent where shadows can be seen. The box's sides snap to a
// grid of whole metres, so things moving about in the range do not make the shadows' edges
// crawl.
class GlShadowMap {
public:
    explicit GlShadowMap(int size);
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    bool Ok() const { return m_fbo != 0; }
    int Size() const { return m_size; }
    uint32_t Texture() const { return m_depth; }

    // Fits the box for a sun turned by `sunRotation` (its rays along the rotation's forward).
    // False when there is nothing to cast or receive a shadow.
    bool Fit(const DrawList& list, Quaternion sunRotation, Vector3 cameraPosition);
    // World to clip space of the map, for the depth pass.
    const Matrix4x4& LightViewProj() const { return m_lightViewProj; }
    // World to the map's [0, 1] cube, for the lit pass.
    const Matrix4x4& ShadowMatrix() const { return m_shadowMatrix; }
    // Metres one texel covers, the larger side.
    float TexelMetres() const { return m_texelMetres; }

    // Binds the map as the target of the depth pass and clears it.
    void BeginPass();

private:
    Bounds MeshBounds(const Mesh& mesh);

    int m_size = 0;
    uint32_t m_fbo = 0;
    uint32_t m_depth = 0;
    Matrix4x4 m_lightViewProj;
    Matrix4x4 m_shadowMatrix;
    float m_texelMetres = 0.05f;
    struct CachedBounds {
        size_t vertexCount = 0;
        Bounds bounds;
    };
    std::unordered_map<const Mesh*, CachedBounds> m_bounds;
};

}  // namespace engine::gl
