#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/render/DrawList.h"

namespace engine {
class World;
class Camera;
struct ParticleDrawData;
}  // namespace engine

namespace engine::gl {

class GlResources;
class GlShader;
struct CameraFrame;
class GlCanvasRenderer;
class GlOverlayRenderer;

// The OpenGL 3.3 backend, used in place of the null renderer when there is a GL context (a
// window, or an offscreen one for screenshots). Each frame, into a picture of the screen's
// size: for every camera in depth order, its clear (sky gradient, colour or depth only), the
// opaque meshes of its culling mask, then the transparent ones far to near, then the
// particles; after all cameras the canvases, then the immediate-mode overlay. At the end of
// the frame the picture is copied to the window, whose owner swaps it.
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
    // The last rendered frame as RGBA bytes, rows from the top.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Writes the last frame as a PNG; false with `error` set when it cannot.
    bool SavePng(const std::filesystem::path& file, std::string& error) const;

    const DrawList& LastFrame() const { return m_list; }
    uint64_t FramesRendered() const { return m_frames; }
    size_t LastDrawCalls() const { return m_drawCalls; }
    // GL's own description of the renderer ("llvmpipe ...").
    std::string DeviceName() const;

private:
    void EnsureTarget(int width, int height);
    void DrawCamera(const Camera& camera, bool first, const ParticleDrawData* particles);
    void DrawParticles(const ParticleDrawData& particles, const CameraFrame& frame);

    World& m_world;
    std::string m_problem;
    std::unique_ptr<GlResources> m_resources;
    std::unique_ptr<GlShader> m_mesh;
    std::unique_ptr<GlShader> m_sky;
    std::unique_ptr<GlShader> m_particle;
    std::unique_ptr<GlCanvasRenderer> m_canvas;
    std::unique_ptr<GlOverlayRenderer> m_overlay;
    uint32_t m_emptyVao = 0;
    uint32_t m_particleVao = 0, m_particleVbo = 0;
    // Drawn into the multisampled picture, resolved into the plain one at the end of a frame.
    uint32_t m_fbo = 0, m_color = 0, m_depth = 0;
    uint32_t m_resolveFbo = 0, m_resolveColor = 0;
    int m_samples = 0;
    int m_width = 0, m_height = 0;
    DrawList m_list;
    uint64_t m_frames = 0;
    size_t m_drawCalls = 0;
};

}  // namespace engine::gl
