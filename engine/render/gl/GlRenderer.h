#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/math/Quaternion.h"
#include "engine/render/DrawBatches.h"
#include "engine/render/DrawList.h"

namespace engine {
class World;
class Camera;
struct ParticleDrawData;
}  // namespace engine

namespace engine::gl {

class GlResources;
class GlShader;
class GlMeshShaders;
struct CameraFrame;
class GlCanvasRenderer;
class GlOverlayRenderer;
class GlShadowMap;

// The OpenGL 3.3 backend, used in place of the null renderer when there is a GL context (a
// window, or an offscreen one for screenshots). Each frame: the sun's shadow map (when the
// quality settings have shadows on), then into a multisampled picture of the screen's size
// times the render scale, for every camera in depth order, its clear (sky with sun and
// clouds, colour or depth only), the opaque meshes of its culling mask, then the transparent
// ones far to near, then the particles; meshes that repeat are drawn instanced, one call per
// mesh and material. That picture is resolved (and scaled up) into one of the screen's size,
// where the canvases and then the immediate-mode overlay are drawn. At the end of the frame it
// is copied to the window, whose owner swaps it.
//
// Construct it with the GL context current; check Ok() before use.
class GlRenderer final : public RuntimeModule {
public:
    // `samples`: multisampling of the picture (smooth edges), clamped to what the GL offers.
    explicit GlRenderer(World& world, int samples = 4);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Ok() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }

    void OnRender() override;
    void OnOverlayEnd() override;
    void OnFrameEnd() override;

    int Samples() const { return m_samples; }
    // The samples per pixel of the 3D view as the GL made it (WebGL2 and GL ES may give more
    // than asked); 0 before the first frame.
    int GrantedSamples() const { return m_grantedSamples; }
    // The last rendered frame as RGBA bytes, rows from the top.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Writes the last frame as a PNG; false with `error` set when it cannot.
    bool SavePng(const std::filesystem::path& file, std::string& error) const;

    // What the last frame drew; valid until the next frame is rendered.
    const DrawList& LastFrame() const { return m_list; }
    uint64_t FramesRendered() const { return m_frames; }
    // Draw calls of the last frame: shadow pass, sky, meshes, particles and canvases.
    size_t LastDrawCalls() const { return m_drawCalls; }
    // Whether the last frame drew the sun's shadow map, and the size its 3D view was drawn at.
    bool LastFrameHadShadows() const { return m_shadowsDrawn; }
    int SceneWidth() const { return m_sceneWidth; }
    int SceneHeight() const { return m_sceneHeight; }
    // GL's own description of the renderer ("llvmpipe ...").
    std::string DeviceName() const;

private:
    struct Sun {
        Vector3 toLight;  // of unit length
        Quaternion rotation;
        Color color;
    };
    void EnsureTarget(int width, int height, int sceneWidth, int sceneHeight);
    Sun FindSun() const;
    void DrawShadowMap(const Sun& sun, Vector3 cameraPosition);
    void DrawCamera(const Camera& camera, bool first, const ParticleDrawData* particles,
                    const Sun& sun);
    void DrawSky(const CameraFrame& frame, const Sun& sun);
    void DrawParticles(const ParticleDrawData& particles, const CameraFrame& frame);
    // Writes the instance data of `order` and points a mesh's instance attributes at a batch.
    void UploadInstances(const std::vector<const DrawItem*>& order);
    void BindInstances(size_t first);

    World& m_world;
    std::string m_problem;
    std::unique_ptr<GlResources> m_resources;
    std::unique_ptr<GlMeshShaders> m_meshShaders;
    std::unique_ptr<GlShader> m_depth;
    std::unique_ptr<GlShader> m_sky;
    std::unique_ptr<GlShader> m_cloudySky;
    std::unique_ptr<GlShader> m_particle;
    std::unique_ptr<GlCanvasRenderer> m_canvas;
    std::unique_ptr<GlOverlayRenderer> m_overlay;
    std::unique_ptr<GlShadowMap> m_shadowMap;
    uint32_t m_emptyVao = 0;
    uint32_t m_particleVao = 0, m_particleVbo = 0;
    uint32_t m_instanceVbo = 0;
    std::vector<float> m_instanceData;
    std::vector<float> m_particleData;
    // The 3D view is drawn into the multisampled picture at the scene's size, resolved into a
    // plain one of that size (only when it is smaller than the screen) and from there into the
    // screen-sized picture that the interface is drawn on and that reaches the window.
    uint32_t m_fbo = 0, m_color = 0, m_depthBuffer = 0;
    uint32_t m_scaledFbo = 0, m_scaledColor = 0;
    uint32_t m_resolveFbo = 0, m_resolveColor = 0;
    int m_samples = 0;
    int m_grantedSamples = 0;
    int m_width = 0, m_height = 0;
    int m_sceneWidth = 0, m_sceneHeight = 0;
    DrawList m_list;
    DrawBatches m_batches;
    DrawBatches m_casters;
    bool m_shadowsDrawn = false;
    uint64_t m_frames = 0;
    // Counts camera passes, so each mesh program gets a pass's uniforms once.
    uint64_t m_passes = 0;
    size_t m_drawCalls = 0;
};

}  // namespace engine::gl
