// The OpenGL backend's frame.
//   [Set-up]      shaders, the off-screen picture
//   [Scene]       cameras: clear, sky, opaque, transparent, particles
//   [Interface]   canvases and the immediate-mode overlay
//   [Output]      copy to the window, read back, PNG
#include "engine/render/gl/GlRenderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlCanvasRenderer.h"
#include "engine/render/gl/GlOverlayRenderer.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/ui/Overlay.h"

namespace engine::gl {

struct CameraFrame {
    Matrix4x4 viewProj;
    Vector3 position;
    Vector3 right;
    Vector3 up;
};

// [Set-up] -------------------------------------------------------------------------------------

GlRenderer::GlRenderer(World& world, int samples)
    : m_world(world),
      m_resources(std::make_unique<GlResources>()),
      m_mesh(std::make_unique<GlShader>()),
      m_sky(std::make_unique<GlShader>()),
      m_particle(std::make_unique<GlShader>()),
      m_canvas(std::make_unique<GlCanvasRenderer>()),
      m_overlay(std::make_unique<GlOverlayRenderer>()) {
    if (!m_mesh->Build(shaders::kMeshVertex, shaders::kMeshFragment)) {
        m_problem = "mesh " + m_mesh->Problem();
    } else if (!m_sky->Build(shaders::kSkyVertex, shaders::kSkyFragment)) {
        m_problem = "sky " + m_sky->Problem();
    } else if (!m_particle->Build(shaders::kParticleVertex, shaders::kParticleFragment)) {
        m_problem = "particle " + m_particle->Problem();
    } else if (!m_canvas->Init()) {
        m_problem = "canvas " + m_canvas->Problem();
    } else if (!m_overlay->Init()) {
        m_problem = "the overlay's GL backend did not start";
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m_samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    glGenVertexArrays(1, &m_emptyVao);
    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    const GLsizei stride = 10 * sizeof(float);
    const int sizes[4] = {3, 2, 4, 1};
    size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[i]);
    }
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    m_overlay.reset();
    m_canvas.reset();
    m_resources.reset();
    glDeleteVertexArrays(1, &m_emptyVao);
    glDeleteVertexArrays(1, &m_particleVao);
    glDeleteBuffers(1, &m_particleVbo);
    if (m_fbo) {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_color);
        glDeleteRenderbuffers(1, &m_depth);
        glDeleteFramebuffers(1, &m_resolveFbo);
        glDeleteRenderbuffers(1, &m_resolveColor);
    }
}

std::string GlRenderer::DeviceName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

void GlRenderer::EnsureTarget(int width, int height) {
    if (m_fbo && width == m_width && height == m_height) {
        return;
    }
    if (!m_fbo) {
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(1, &m_color);
        glGenRenderbuffers(1, &m_depth);
        glGenFramebuffers(1, &m_resolveFbo);
        glGenRenderbuffers(1, &m_resolveColor);
    }
    m_width = width;
    m_height = height;
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH_COMPONENT24, width,
                                     height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              m_resolveColor);
}

// [Scene] --------------------------------------------------------------------------------------

namespace {

void SetColor3(int location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

bool IsTransparent(const Material* m) {
    return m && (m->transparent || m->look == MaterialLook::Glass);
}

}  // namespace

void GlRenderer::OnRender() {
    if (!Ok()) {
        return;
    }
    m_drawCalls = 0;
    const int width = std::max(1, Screen::Width());
    const int height = std::max(1, Screen::Height());
    EnsureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, width, height);
    m_list.Gather(m_world);

    ParticleDrawData particles;
    const ParticleDrawData* particleData = nullptr;
    if (Runtime* rt = Runtime::TryCurrent()) {
        if (const ParticleModule* pm = rt->GetModule<ParticleModule>()) {
            pm->Gather(particles);
            particleData = &particles;
        }
    }
    if (m_list.cameras.empty()) {
        const RenderSettings& s = RenderSettings::Active();
        glClearColor(s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool first = true;
    for (const Camera* camera : m_list.cameras) {
        DrawCamera(*camera, first, first ? particleData : nullptr);
        first = false;
    }
    m_canvas->Draw(*m_resources, width, height);
    m_resources->EndFrame();
    ++m_frames;
}

void GlRenderer::DrawCamera(const Camera& camera, bool first, const ParticleDrawData* particles) {
    const RenderSettings& s = RenderSettings::Active();
    const Transform& ct = camera.GetTransform();
    CameraFrame frame{camera.ProjectionMatrix() * camera.WorldToCameraMatrix(), ct.Position(),
                      ct.Right(), ct.Up()};

    // Light: the first directional light, else a high afternoon sun.
    Vector3 toLight = Vector3(0.35f, 0.8f, -0.45f).Normalized();
    Color lightColor{0.95f, 0.93f, 0.86f, 1.0f};
    for (const Light* l : m_list.lights) {
        if (l->type == LightType::Directional) {
            toLight = -l->GetTransform().Forward();
            lightColor = l->color * l->intensity;
            break;
        }
    }

    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            // The mesh pass of the frame before leaves culling on; the sky's one triangle
            // faces away by its winding and would be dropped, leaving the last frame behind.
            glDisable(GL_CULL_FACE);
            glUseProgram(m_sky->Id());
            glUniformMatrix4fv(m_sky->Uniform("uInverseViewProj"), 1, GL_FALSE,
                               frame.viewProj.Inverse().m.data());
            SetColor3(m_sky->Uniform("uSkyTop"), s.skyTop);
            SetColor3(m_sky->Uniform("uSkyHorizon"), s.skyHorizon);
            SetColor3(m_sky->Uniform("uGround"), s.groundColor);
            glUniform3f(m_sky->Uniform("uLightDir"), toLight.x, toLight.y, toLight.z);
            SetColor3(m_sky->Uniform("uLightColor"), lightColor);
            glBindVertexArray(m_emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++m_drawCalls;
            break;
        case CameraClearFlags::SolidColor: {
            const Color b = camera.backgroundColor;
            glClearColor(b.r, b.g, b.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            if (first) {
                glClearColor(s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise seen from outside.
    glFrontFace(GL_CW);
    glUseProgram(m_mesh->Id());
    const GlShader& sh = *m_mesh;
    glUniformMatrix4fv(sh.Uniform("uViewProj"), 1, GL_FALSE, frame.viewProj.m.data());
    glUniform3f(sh.Uniform("uLightDir"), toLight.x, toLight.y, toLight.z);
    SetColor3(sh.Uniform("uLightColor"), lightColor);
    SetColor3(sh.Uniform("uSkyTop"), s.skyTop);
    SetColor3(sh.Uniform("uSkyHorizon"), s.skyHorizon);
    SetColor3(sh.Uniform("uGround"), s.groundColor);
    glUniform1f(sh.Uniform("uAmbient"), s.ambientIntensity);
    glUniform3f(sh.Uniform("uCameraPos"), frame.position.x, frame.position.y, frame.position.z);
    glUniform1i(sh.Uniform("uFog"), s.fog ? 1 : 0);
    SetColor3(sh.Uniform("uFogColor"), s.fogColor);
    glUniform1f(sh.Uniform("uFogDensity"), s.fogDensity);
    glUniform1i(sh.Uniform("uTexture"), 0);
    const int uModel = sh.Uniform("uModel");
    const int uNormal = sh.Uniform("uNormalMatrix");
    const int uColor = sh.Uniform("uColor");
    const int uEmission = sh.Uniform("uEmission");
    const int uSmooth = sh.Uniform("uSmoothness");
    const int uLook = sh.Uniform("uLook");
    const int uHasTexture = sh.Uniform("uHasTexture");

    auto draw = [&](const DrawItem& item) {
        static const Material kDefault;
        const Material& m = item.material ? *item.material : kDefault;
        const GlResources::GpuMesh& gm = m_resources->MeshFor(*item.mesh);
        const Matrix4x4 normal = item.localToWorld.Inverse().Transpose();
        const float n3[9] = {normal.m[0], normal.m[1], normal.m[2], normal.m[4], normal.m[5],
                             normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
        glUniformMatrix4fv(uModel, 1, GL_FALSE, item.localToWorld.m.data());
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, n3);
        glUniform4f(uColor, m.color.r, m.color.g, m.color.b, m.color.a);
        SetColor3(uEmission, m.emission);
        glUniform1f(uSmooth, m.smoothness);
        glUniform1i(uLook, static_cast<int>(m.look));
        glUniform1i(uHasTexture, m.texture ? 1 : 0);
        if (m.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_resources->TextureFor(*m.texture));
        }
        glBindVertexArray(gm.vao);
        glDrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
    };
    auto visible = [&](const DrawItem& item) {
        return item.mesh && (camera.cullingMask & (1 << (item.layer & 31))) != 0;
    };

    glDisable(GL_BLEND);
    std::vector<std::pair<float, const DrawItem*>> transparent;
    for (const DrawItem& item : m_list.items) {
        if (!visible(item)) {
            continue;
        }
        if (IsTransparent(item.material)) {
            const float d = (item.localToWorld.GetPosition() - frame.position).SqrMagnitude();
            transparent.emplace_back(d, &item);
            continue;
        }
        draw(item);
    }
    std::sort(transparent.begin(), transparent.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const auto& [d, item] : transparent) {
        draw(*item);
    }
    if (particles && !particles->quads.empty()) {
        DrawParticles(*particles, frame);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::DrawParticles(const ParticleDrawData& particles, const CameraFrame& frame) {
    std::vector<float> data;
    data.reserve(particles.quads.size() * 60);
    static constexpr float kCorners[6][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f},
                                             {-0.5f, -0.5f}, {0.5f, 0.5f},  {0.5f, -0.5f}};
    for (size_t b = 0; b < particles.batches.size(); ++b) {
        const ParticleBatch& batch = particles.batches[b];
        const Color tint = batch.material ? batch.material->color : Color::White();
        for (size_t i = batch.first; i < batch.first + batch.count && i < particles.quads.size();
             ++i) {
            const ParticleQuad& q = particles.quads[i];
            const Color c = q.color * tint;
            for (const auto& k : kCorners) {
                data.insert(data.end(), {q.position.x, q.position.y, q.position.z, k[0], k[1], c.r,
                                         c.g, c.b, c.a, q.size});
            }
        }
    }
    glDisable(GL_CULL_FACE);
    glUseProgram(m_particle->Id());
    glUniformMatrix4fv(m_particle->Uniform("uViewProj"), 1, GL_FALSE, frame.viewProj.m.data());
    glUniform3f(m_particle->Uniform("uCameraRight"), frame.right.x, frame.right.y, frame.right.z);
    glUniform3f(m_particle->Uniform("uCameraUp"), frame.up.x, frame.up.y, frame.up.z);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 10));
    ++m_drawCalls;
}

// [Interface] ----------------------------------------------------------------------------------

void GlRenderer::OnOverlayEnd() {
    if (!Ok() || !m_fbo) {
        return;
    }
    if (const ImmediateOverlay* overlay = ImmediateOverlay::Current()) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glViewport(0, 0, m_width, m_height);
        m_overlay->Draw(overlay->Commands(), m_width, m_height);
    }
}

// [Output] -------------------------------------------------------------------------------------

void GlRenderer::OnFrameEnd() {
    if (!Ok() || !m_fbo) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!m_fbo) {
        return false;
    }
    width = m_width;
    height = m_height;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(
            raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row),
            row, rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    }
    // The picture is opaque; alpha written by blending says nothing.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return true;
}

bool GlRenderer::SavePng(const std::filesystem::path& file, std::string& error) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        error = "no frame has been rendered";
        return false;
    }
    // Screenshots are for looking at and comparing, not for shipping: fast over small.
    stbi_write_png_compression_level = 2;
    if (!stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace engine::gl
