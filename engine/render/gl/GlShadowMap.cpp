/*
 * Builds a depth texture with its framebuffer and works out the orthographic box through which the
 * sun sees a draw list. Fit gathers object bounds near the camera, turns them into the sun's axes
 * and stores both matrices and the texel size. It must succeed before those are read, and
 * BeginPass then readies the target for the depth pass.
 */
#include "engine/render/gl/GlShadowMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

namespace {

// How far from the camera the map reaches: beyond every range's backstop, yet not so far that
// a large ground (a menu scene's) thins the texels out.
constexpr float kReach = 75.0f;
// Headroom above and below what is drawn, so casters just outside still throw their shadow in.
constexpr float kDepthMargin = 20.0f;
constexpr float kSnap = 1.0f;

// Maps the box to -1..1 on each axis without flipping z: n goes to -1 and f to 1, so larger z is
// further along the rays. With l = -10 and r = 30, x = 10 lands on 0. Opposite sides must differ,
// as their distance is a divisor.
Matrix4x4 Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 m;
    m(0, 0) = 2.0f / (r - l);
    m(1, 1) = 2.0f / (t - b);
    m(2, 2) = 2.0f / (f - n);
    m(0, 3) = -(r + l) / (r - l);
    m(1, 3) = -(t + b) / (t - b);
    m(2, 3) = -(f + n) / (f - n);
    return m;
}

}  // namespace

GlShadowMap::GlShadowMap(int size) : m_size(size) {
    glGenTextures(1, &m_depth);
    glBindTexture(GL_TEXTURE_2D, m_depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparison: each lookup is already a 2 × 2 blend of lit and shadowed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour drawing and reading are switched off; desktop GL
    // 3.3 would otherwise report the framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &m_fbo);
        m_fbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlShadowMap::~GlShadowMap() {
    if (m_fbo) {
        glDeleteFramebuffers(1, &m_fbo);
    }
    glDeleteTextures(1, &m_depth);
}

// Recomputes the bounds only when the vertex count differs from the cached one. A new entry starts
// at 0, so an empty mesh keeps default bounds.
Bounds GlShadowMap::MeshBounds(const Mesh& mesh) {
    CachedBounds& c = m_bounds[&mesh];
    if (c.vertexCount != mesh.vertices.size()) {
        c.vertexCount = mesh.vertices.size();
        c.bounds = mesh.ComputeBounds();
    }
    return c.bounds;
}

bool GlShadowMap::Fit(const DrawList& list, Quaternion sunRotation, Vector3 cameraPosition) {
    if (m_bounds.size() > 4 * list.items.size() + 64) {
        m_bounds.clear();  // meshes come and go with scenes
    }
    const Vector3 reach{kReach, kReach, kReach};
    const Vector3 lo = cameraPosition - reach, hi = cameraPosition + reach;
    Vector3 regionLo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
    Vector3 regionHi = -regionLo;
    bool any = false;
    for (const DrawItem& item : list.items) {
        if (!item.mesh) {
            continue;
        }
        const Bounds b = MeshBounds(*item.mesh);
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local{corner & 1 ? b.Max().x : b.Min().x,
                                corner & 2 ? b.Max().y : b.Min().y,
                                corner & 4 ? b.Max().z : b.Min().z};
            // Corners are clamped to the cube around the camera, not dropped, so a huge ground
            // still counts up to the rim: with the camera at x = 10, a corner at x = 200 becomes
            // 85.
            const Vector3 p =
                Vector3::Min(Vector3::Max(item.localToWorld.MultiplyPoint3x4(local), lo), hi);
            regionLo = Vector3::Min(regionLo, p);
            regionHi = Vector3::Max(regionHi, p);
            any = true;
        }
    }
    if (!any) {
        return false;
    }
    // A rotation without the camera's position, so the snapping grid below stays put in the world
    // while the sun does not turn.
    const Matrix4x4 lightView = Matrix4x4::Rotate(Quaternion::Inverse(sunRotation));
    Vector3 boxLo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max()};
    Vector3 boxHi = -boxLo;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{corner & 1 ? regionHi.x : regionLo.x, corner & 2 ? regionHi.y : regionLo.y,
                        corner & 4 ? regionHi.z : regionLo.z};
        const Vector3 q = lightView.MultiplyPoint3x4(p);
        boxLo = Vector3::Min(boxLo, q);
        boxHi = Vector3::Max(boxHi, q);
    }
    // Sides move outwards to the grid: -3.4 to 5.2 becomes -4 to 6.
    const float l = std::floor(boxLo.x / kSnap) * kSnap, r = std::ceil(boxHi.x / kSnap) * kSnap;
    const float b = std::floor(boxLo.y / kSnap) * kSnap, t = std::ceil(boxHi.y / kSnap) * kSnap;
    const float n = std::floor(boxLo.z) - kDepthMargin, f = std::ceil(boxHi.z) + kDepthMargin;
    // Sides that snap to the same value are set kSnap apart, or Ortho would divide by zero.
    m_lightViewProj = Ortho(l, std::max(r, l + kSnap), b, std::max(t, b + kSnap), n, f) * lightView;
    Matrix4x4 toUnit = Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    toUnit(0, 3) = toUnit(1, 3) = toUnit(2, 3) = 0.5f;
    m_shadowMatrix = toUnit * m_lightViewProj;
    m_texelMetres = std::max(r - l, t - b) / static_cast<float>(m_size);
    return true;
}

// Needs Ok(): with m_fbo at 0 this would clear the default framebuffer. Depth writes go on first
// because glClear obeys the depth mask. Framebuffer and viewport stay set afterwards.
void GlShadowMap::BeginPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_size, m_size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine::gl
