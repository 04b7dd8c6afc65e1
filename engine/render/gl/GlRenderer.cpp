// The OpenGL backend's frame.

// Index of this file:
//   [SECTION] set-up: shaders, the off-screen pictures
//   [SECTION] instances: per-object data of instanced draws
//   [SECTION] scene: the sun's shadow map; cameras: clear, sky, opaque, transparent, particles
//   [SECTION] interface: canvases and the immediate-mode overlay
//   [SECTION] output: copy to the window, read back, PNG

#include "engine/render/gl/GlRenderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleModule.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlCanvasRenderer.h"
#include "engine/render/gl/GlMeshShaders.h"
#include "engine/render/gl/GlOverlayRenderer.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlShadowMap.h"
#include "engine/ui/Overlay.h"

namespace engine::gl {

// What one camera pass needs to know of its camera, worked out once in DrawCamera and shared with
// the sky and the particles.
struct CameraFrame {
    Matrix4x4 viewProj;
    Vector3 position;
    Vector3 right;
    Vector3 up;
};

namespace {

// Texels of the sun's shadow map a side: some 4 cm each over a range.
constexpr int kShadowMapSize = 1024;
// Floats per instance: the model matrix, then the normal matrix.
constexpr size_t kInstanceFloats = 16 + 9;
// Lights beyond this number are dropped by DrawCamera, farthest first. It also sizes the arrays
// that are sent to the shader.
constexpr int kMaxPointLights = 4;
// Floats per particle vertex: position, corner, colour, size, stretch, mode.
constexpr size_t kParticleFloats = 14;

// The shadow map has a unit to itself, so it is bound once per camera while the batches change the
// pictures on the other two.
enum TextureUnit : int { kUnitTexture = 0, kUnitDetail = 1, kUnitShadow = 2 };

// How strongly a look shows the sun's highlight.
float Highlight(MaterialLook look) {
    // The factor is multiplied by the material's smoothness: at 0.5, steel gets 0.9 and ground
    // 0.1. There is no default label, so a compiler can warn when a new look is not handled.
    switch (look) {
        case MaterialLook::Steel:
            return 1.8f;
        case MaterialLook::Wood:
            return 0.4f;
        case MaterialLook::Ground:
            return 0.2f;
        case MaterialLook::Plain:
        case MaterialLook::Glass:
            break;
    }
    return 1.0f;
}

void SetColor3(int location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

}  // namespace

// =================================================================================================
// [SECTION] set-up: shaders, the off-screen pictures

GlRenderer::GlRenderer(World& world, int samples)
    : m_world(world),
      m_resources(std::make_unique<GlResources>()),
      m_meshShaders(std::make_unique<GlMeshShaders>()),
      m_depth(std::make_unique<GlShader>()),
      m_sky(std::make_unique<GlShader>()),
      m_cloudySky(std::make_unique<GlShader>()),
      m_particle(std::make_unique<GlShader>()),
      m_canvas(std::make_unique<GlCanvasRenderer>()),
      m_overlay(std::make_unique<GlOverlayRenderer>()) {
    // Each step runs only if the one before it worked, so m_problem names the first failure. The
    // GL objects further down are made in either case, which lets the destructor delete them
    // without asking.
    if (!m_meshShaders->Init()) {
        m_problem = m_meshShaders->Problem();
    } else if (!m_depth->Build(shaders::kShadowVertex, shaders::kShadowFragment)) {
        m_problem = "shadow depth " + m_depth->Problem();
    } else if (!m_sky->Build(shaders::kSkyVertex, shaders::kSkyFragment)) {
        m_problem = "sky " + m_sky->Problem();
    } else if (!m_cloudySky->Build(shaders::kSkyVertex, shaders::kSkyFragment,
                                   "#define CLOUDS\n")) {
        m_problem = "cloudy sky " + m_cloudySky->Problem();
    } else if (!m_particle->Build(shaders::kParticleVertex, shaders::kParticleFragment)) {
        m_problem = "particle " + m_particle->Problem();
    } else if (!m_canvas->Init()) {
        m_problem = "canvas " + m_canvas->Problem();
    } else if (!m_overlay->Init()) {
        m_problem = "the overlay's GL backend did not start";
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where the device offers 4 gives 4; a negative number gives 0, which is
    // no multisampling.
    m_samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    // The sky's triangle has no vertex data, but a core profile refuses to draw without a vertex
    // array bound, hence this empty one.
    glGenVertexArrays(1, &m_emptyVao);
    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glGenBuffers(1, &m_instanceVbo);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    const GLsizei stride = kParticleFloats * sizeof(float);
    // In the order in which DrawParticles writes a vertex. The sizes add up to kParticleFloats,
    // and the attributes start at floats 0, 3, 5, 9, 10 and 13.
    const int sizes[6] = {3, 2, 4, 1, 3, 1};
    size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[i]);
    }
    glBindVertexArray(0);
    m_shadowMap = std::make_unique<GlShadowMap>(kShadowMapSize);
}

GlRenderer::~GlRenderer() {
    // GL objects can be deleted only while their context is current, so the renderer has to go
    // before the context does.
    m_overlay.reset();
    m_canvas.reset();
    m_resources.reset();
    m_shadowMap.reset();
    glDeleteVertexArrays(1, &m_emptyVao);
    glDeleteVertexArrays(1, &m_particleVao);
    glDeleteBuffers(1, &m_particleVbo);
    glDeleteBuffers(1, &m_instanceVbo);
    // Stands for all seven objects, which EnsureTarget creates together.
    if (m_fbo) {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_color);
        glDeleteRenderbuffers(1, &m_depthBuffer);
        glDeleteFramebuffers(1, &m_scaledFbo);
        glDeleteRenderbuffers(1, &m_scaledColor);
        glDeleteFramebuffers(1, &m_resolveFbo);
        glDeleteRenderbuffers(1, &m_resolveColor);
    }
}

std::string GlRenderer::DeviceName() const {
    // glGetString gives null on an error, and a std::string must not be made from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

// Keeps three pictures: the multisampled scene with its depth, a plain copy of the same size, and
// the final one in screen size. The middle one is there because GL cannot resolve samples and
// change the size in a single blit. Nothing is done while the sizes stay the same.
void GlRenderer::EnsureTarget(int width, int height, int sceneWidth, int sceneHeight) {
    if (m_fbo && width == m_width && height == m_height && sceneWidth == m_sceneWidth &&
        sceneHeight == m_sceneHeight) {
        return;
    }
    // The names are made once; a change of size only gives them new storage.
    if (!m_fbo) {
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(1, &m_color);
        glGenRenderbuffers(1, &m_depthBuffer);
        glGenFramebuffers(1, &m_scaledFbo);
        glGenRenderbuffers(1, &m_scaledColor);
        glGenFramebuffers(1, &m_resolveFbo);
        glGenRenderbuffers(1, &m_resolveColor);
    }
    m_width = width;
    m_height = height;
    m_sceneWidth = sceneWidth;
    m_sceneHeight = sceneHeight;
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, sceneWidth, sceneHeight);
    // GL may grant more samples than were asked for, so the real number is read back.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &m_grantedSamples);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    // Colour and depth need the same number of samples, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH_COMPONENT24, sceneWidth,
                                     sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_scaledColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneWidth, sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, m_scaledFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_scaledColor);
    glBindRenderbuffer(GL_RENDERBUFFER, m_resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              m_resolveColor);
}

// =================================================================================================
// [SECTION] instances: per-object data of instanced draws

void GlRenderer::UploadInstances(const std::vector<const DrawItem*>& order) {
    // All objects of a pass go into one buffer in batch order, so that a batch's first can index
    // it. Each upload replaces the last one: a pass has to issue its draws before the next pass
    // uploads.
    m_instanceData.resize(order.size() * kInstanceFloats);
    float* out = m_instanceData.data();
    for (const DrawItem* item : order) {
        const Matrix4x4& m = item->localToWorld;
        std::copy(m.m.begin(), m.m.end(), out);
        // Normals need the inverse transpose to stay at right angles to a surface under uneven
        // scale: a scale of (2, 1, 1) becomes (0.5, 1, 1). Only the upper 3x3 part is kept, which
        // leaves out elements 3, 7 and 11 and the last column.
        const Matrix4x4 normal = m.Inverse().Transpose();
        const float n3[9] = {normal.m[0], normal.m[1], normal.m[2], normal.m[4], normal.m[5],
                             normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
        std::copy(n3, n3 + 9, out + 16);
        out += kInstanceFloats;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceData.size() * sizeof(float)),
                 m_instanceData.data(), GL_STREAM_DRAW);
}

// Writes into the vertex array that is bound, so the mesh's must be bound before the call. An
// instance takes 25 floats or 100 bytes: a batch with first 3 starts at byte 300.
void GlRenderer::BindInstances(size_t first) {
    // No base-instance draw in GL ES 3.0: the attributes start at the batch instead.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = first * kInstanceFloats;
    const GLuint a = GlResources::kFirstInstanceAttribute;
    // An attribute holds four floats at most, so the model matrix takes four of them, a column
    // each, and the normal matrix the three after that.
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(a + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>((base + c * 4) * sizeof(float)));
    }
    for (GLuint c = 0; c < 3; ++c) {
        glVertexAttribPointer(a + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>((base + 16 + c * 3) * sizeof(float)));
    }
}

// =================================================================================================
// [SECTION] scene: the sun's shadow map; cameras: clear, sky, opaque, transparent, particles

void GlRenderer::OnRender() {
    // The shadow map comes first because the cameras read it. The cameras then draw into the
    // scaled scene picture, which is copied to the screen-sized one, and the canvases go on top of
    // that, so the interface keeps full resolution at any render scale. OnOverlayEnd and
    // OnFrameEnd carry on with the same picture.
    if (!Ok()) {
        return;
    }
    m_drawCalls = 0;
    // A window may report a size of 0, for which no complete framebuffer can be made.
    const int width = std::max(1, Screen::Width());
    const int height = std::max(1, Screen::Height());
    const float scale = QualitySettings::RenderScale();
    // A width of 1280 at scale 0.75 gives 960; a tiny scale still leaves one pixel.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    EnsureTarget(width, height, sceneWidth, sceneHeight);
    m_list.Gather(m_world);

    ParticleDrawData particles;
    // Stays null when there is no runtime or no particle module; DrawCamera then leaves particles
    // out. Otherwise it points to the local above, which outlives the camera loop.
    const ParticleDrawData* particleData = nullptr;
    if (Runtime* rt = Runtime::TryCurrent()) {
        if (const ParticleModule* pm = rt->GetModule<ParticleModule>()) {
            pm->Gather(particles);
            particleData = &particles;
        }
    }
    const Sun sun = FindSun();
    // Cleared each frame, so that a frame without a shadow pass does not use an old map.
    m_shadowsDrawn = false;
    // The map is fitted around the first camera, and the other cameras of the frame share it.
    if (QualitySettings::Shadows() && m_shadowMap->Ok() && !m_list.cameras.empty()) {
        DrawShadowMap(sun, m_list.cameras.front()->GetTransform().Position());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, sceneWidth, sceneHeight);
    // With no camera nothing else would clear the target, and the last frame would stay visible.
    if (m_list.cameras.empty()) {
        const RenderSettings& s = RenderSettings::Active();
        glClearColor(s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    bool first = true;
    for (const Camera* camera : m_list.cameras) {
        // Only the first camera gets the particles, and with them the lights they give off.
        DrawCamera(*camera, first, first ? particleData : nullptr, sun);
        first = false;
    }
    // The 3D view into the screen-sized picture: resolved, then scaled up when drawn smaller.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    // At equal size the resolve writes straight into the final picture. At scale 0.5 a 640 by 360
    // scene is first resolved at its own size, as multisampled blits demand, then stretched to
    // 1280 by 720 with linear filtering.
    if (sceneWidth == width && sceneHeight == height) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    } else {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_scaledFbo);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scaledFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
    glViewport(0, 0, width, height);
    m_canvas->Draw(*m_resources, width, height);
    // Added to the calls counted so far in this frame by the shadow, mesh, sky and particle draws.
    m_drawCalls += m_canvas->LastDrawCalls();
    m_resources->EndFrame();
    ++m_frames;
}

GlRenderer::Sun GlRenderer::FindSun() const {
    // The scene's named sun, else the first directional light, else a high afternoon sun.
    const Light* light = RenderSettings::Active().sun.Get();
    // A named sun that is disabled or not directional is passed over as if none were set.
    if (!light || !light->Enabled() || light->type != LightType::Directional) {
        light = nullptr;
        for (const Light* l : m_list.lights) {
            if (l->type == LightType::Directional) {
                light = l;
                break;
            }
        }
    }
    if (light) {
        const Transform& t = light->GetTransform();
        // toLight points from the scene to the sun, against the way the light faces. The rotation
        // is kept as well, for fitting the shadow map.
        return {(-t.Forward()).Normalized(), t.Rotation(), light->color * light->intensity};
    }
    // The fallback keeps the same rule: its rotation looks along -toLight, so shading and shadows
    // agree.
    const Vector3 toLight = Vector3(0.35f, 0.8f, -0.45f).Normalized();
    return {toLight, Quaternion::LookRotation(-toLight), Color{0.95f, 0.93f, 0.86f, 1.0f}};
}

void GlRenderer::DrawShadowMap(const Sun& sun, Vector3 cameraPosition) {
    m_casters.order.clear();
    m_casters.BuildCasters(m_list);
    // Leaving here keeps m_shadowsDrawn false, and the meshes are then drawn with variants that
    // have no shadow code.
    if (m_casters.casters.empty() || !m_shadowMap->Fit(m_list, sun.rotation, cameraPosition)) {
        return;
    }
    UploadInstances(m_casters.order);
    m_shadowMap->BeginPass();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Only the sides facing the sun: half the fill of drawing both, and a closed mesh's shadow is
    // the same. (Meshes wind clockwise seen from outside.)
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Only depth is wanted from this pass.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, more on steep slopes, so that a surface does not
    // shade itself through rounding.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(m_depth->Id());
    glUniformMatrix4fv(m_depth->Uniform("uLightViewProj"), 1, GL_FALSE,
                       m_shadowMap->LightViewProj().m.data());
    for (const DrawBatch& b : m_casters.casters) {
        const GlResources::GpuMesh& gm = m_resources->MeshFor(*b.mesh);
        // Has to come before BindInstances, which changes the bound vertex array.
        glBindVertexArray(gm.vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++m_drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Must be undone here: the colour mask also holds for glClear and for the cameras' draws.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
    m_shadowsDrawn = true;
}

void GlRenderer::DrawCamera(const Camera& camera, bool first, const ParticleDrawData* particles,
                            const Sun& sun) {
    const RenderSettings& s = RenderSettings::Active();
    const Transform& ct = camera.GetTransform();
    CameraFrame frame{camera.ProjectionMatrix() * camera.WorldToCameraMatrix(), ct.Position(),
                      ct.Right(), ct.Up()};
    const Vector3 toLight = sun.toLight;
    const Color lightColor = sun.color;

    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // The sky is drawn after the opaque meshes, only where none is (see DrawSky).
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color b = camera.backgroundColor;
            glClearColor(b.r, b.g, b.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            // Nothing lies beneath the first camera yet, so its colour is cleared too. Later
            // cameras keep the picture and clear only the depth, and so draw over it.
            if (first) {
                glClearColor(s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    m_batches.BuildView(m_list, camera.cullingMask, frame.position);
    const bool sky = camera.clearFlags == CameraClearFlags::Skybox;
    // With neither meshes nor particles the pass ends early, but a skybox camera still needs its
    // sky, since its colour was not cleared.
    if (m_batches.order.empty() && !(particles && !particles->quads.empty())) {
        if (sky) {
            DrawSky(frame, sun);
        }
        return;
    }
    // Overwrites the shadow pass's instances, whose draws have been issued by now.
    UploadInstances(m_batches.order);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise seen from outside.
    glFrontFace(GL_CW);
    // Point lights: the lit ones nearest the camera, the particles' (flashes) among them.
    struct Point {
        Vector3 position;
        float range;
        Color color;
        // Squared distance, which sorts the same and saves the root.
        float distance;
    };
    std::vector<Point> points;
    for (const Light* l : m_list.lights) {
        // A light of zero intensity would take one of the few places from a visible one.
        if (l->type == LightType::Point && l->intensity > 0.0f) {
            const Vector3 p = l->GetTransform().Position();
            points.push_back(
                {p, l->range, l->color * l->intensity, (p - frame.position).SqrMagnitude()});
        }
    }
    if (particles) {
        for (const ParticleLight& pl : particles->lights) {
            points.push_back({pl.position, pl.range, pl.color * pl.intensity,
                              (pl.position - frame.position).SqrMagnitude()});
        }
    }
    // Stable, so lights at equal distance keep their order and the choice among them does not
    // change by chance.
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.distance < b.distance; });
    const int pointCount = std::min(static_cast<int>(points.size()), kMaxPointLights);
    // Zeroed because the whole arrays are sent, even when fewer lights are in use.
    float pointPositions[kMaxPointLights * 4] = {};
    float pointColors[kMaxPointLights * 3] = {};
    for (int i = 0; i < pointCount; ++i) {
        const Point& p = points[static_cast<size_t>(i)];
        // Copies x, y and z in one go, which relies on them lying next to each other in Vector3.
        std::copy_n(&p.position.x, 3, pointPositions + i * 4);
        // The range travels as the fourth component and is kept above zero, even for a light whose
        // range is 0.
        pointPositions[i * 4 + 3] = std::max(0.01f, p.range);
        pointColors[i * 3] = p.color.r;
        pointColors[i * 3 + 1] = p.color.g;
        pointColors[i * 3 + 2] = p.color.b;
    }
    if (m_shadowsDrawn) {
        glActiveTexture(GL_TEXTURE0 + kUnitShadow);
        glBindTexture(GL_TEXTURE_2D, m_shadowMap->Texture());
    }

    // The program of a batch, given this pass's uniforms the first time the pass uses it.
    const uint64_t pass = ++m_passes;
    // Fog and point lights are the same for the whole pass; draw adds the bits that depend on the
    // batch.
    const uint32_t frameFeatures =
        (s.fog ? GlMeshShaders::kFog : 0u) | (pointCount > 0 ? GlMeshShaders::kPoints : 0u);
    // The upper ambient colour is halfway between horizon and zenith: 0.8 and 0.4 give 0.6 before
    // the intensity.
    const Color ambientSky = Color::Lerp(s.skyHorizon, s.skyTop, 0.5f) * s.ambientIntensity;
    const Color ambientGround = s.groundColor * s.ambientIntensity;
    const GlMeshShaders::Variant* current = nullptr;
    // Does as little as it can: nothing if the program is in use already, only a switch if it has
    // been given this pass's values, and otherwise the switch and all the uniforms. This works
    // because a program keeps its uniform values while others are in use.
    auto use = [&](uint32_t features) -> const GlMeshShaders::Variant* {
        GlMeshShaders::Variant* v = m_meshShaders->Get(frameFeatures | features);
        if (!v || v == current) {
            return v;
        }
        glUseProgram(v->shader.Id());
        current = v;
        if (v->pass == pass) {
            return v;
        }
        v->pass = pass;
        glUniformMatrix4fv(v->viewProj, 1, GL_FALSE, frame.viewProj.m.data());
        glUniform3f(v->lightDir, toLight.x, toLight.y, toLight.z);
        SetColor3(v->lightColor, lightColor);
        SetColor3(v->ambientSky, ambientSky);
        SetColor3(v->ambientGround, ambientGround);
        glUniform3f(v->cameraPos, frame.position.x, frame.position.y, frame.position.z);
        SetColor3(v->fogColor, s.fogColor);
        glUniform1f(v->fogDensity, s.fogDensity);
        glUniform1i(v->texture, kUnitTexture);
        glUniform1i(v->detail, kUnitDetail);
        glUniform1i(v->shadowMap, kUnitShadow);
        // Without a map no batch asks for the shadow variants, so these can stay unset.
        if (m_shadowsDrawn) {
            glUniformMatrix4fv(v->shadowMatrix, 1, GL_FALSE, m_shadowMap->ShadowMatrix().m.data());
            // One and a half texels: with texels of 0.04 the offset is 0.06.
            glUniform1f(v->shadowOffset, m_shadowMap->TexelMetres() * 1.5f);
        }
        glUniform1i(v->pointCount, pointCount);
        glUniform4fv(v->pointPosition, kMaxPointLights, pointPositions);
        glUniform3fv(v->pointColor, kMaxPointLights, pointColors);
        return v;
    };

    auto draw = [&](const DrawBatch& b) {
        // Used for batches without a material; made on the first draw and shared from then on.
        static const Material kDefault;
        const Material& m = b.material ? *b.material : kDefault;
        // A textured glass batch without shadows gives 2 + 8 = 10, and fog makes it 26 in use.
        uint32_t features = 0;
        if (m_shadowsDrawn && b.receiveShadows) {
            features |= GlMeshShaders::kShadows;
        }
        if (m.texture) {
            features |= GlMeshShaders::kTexture;
        }
        if (m.detail) {
            features |= GlMeshShaders::kDetail;
        }
        if (m.look == MaterialLook::Glass) {
            features |= GlMeshShaders::kGlass;
        }
        const GlMeshShaders::Variant* v = use(features);
        // A variant that does not build costs only its own batches; the rest of the scene is still
        // drawn.
        if (!v) {
            return;
        }
        const GlResources::GpuMesh& gm = m_resources->MeshFor(*b.mesh);
        glUniform4f(v->color, m.color.r, m.color.g, m.color.b, m.color.a);
        SetColor3(v->emission, m.emission);
        glUniform1f(v->specular, m.smoothness * Highlight(m.look));
        // The exponent runs from 4 for a dull surface to 96 for a smooth one; 0.5 gives 50.
        glUniform1f(v->specularPower, 4.0f + 92.0f * std::clamp(m.smoothness, 0.0f, 1.0f));
        if (m.texture) {
            glActiveTexture(GL_TEXTURE0 + kUnitTexture);
            glBindTexture(GL_TEXTURE_2D, m_resources->TextureFor(*m.texture));
        }
        if (m.detail) {
            glActiveTexture(GL_TEXTURE0 + kUnitDetail);
            glBindTexture(GL_TEXTURE_2D, m_resources->TextureFor(*m.detail));
            // The scale is the inverse of the size: 2 gives 0.5. The lower bound avoids a division
            // by zero and holds the scale to 100 at most.
            glUniform1f(v->detailScale, 1.0f / std::max(0.01f, m.detailSize));
        }
        glBindVertexArray(gm.vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++m_drawCalls;
    };

    glDisable(GL_BLEND);
    // Opaque meshes go first and write depth, so the sky and the transparent batches are tested
    // against them.
    for (const DrawBatch& b : m_batches.opaque) {
        draw(b);
    }
    if (sky) {
        DrawSky(frame, sun);
        current = nullptr;  // the sky has its own program
    }
    // Set after the sky, because DrawSky switches blending off.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the depth but do not write it, so they do not
    // hide what is drawn after them.
    glDepthMask(GL_FALSE);
    for (const DrawBatch& b : m_batches.transparent) {
        draw(b);
    }
    glActiveTexture(GL_TEXTURE0);
    if (particles && !particles->quads.empty()) {
        DrawParticles(*particles, frame);
    }
    // Back on for whatever draws next, which may count on depth writes.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::DrawSky(const CameraFrame& frame, const Sun& sun) {
    // At the far plane with the depth test on: each pixel behind no mesh is shaded once.
    const RenderSettings& s = RenderSettings::Active();
    const Vector3 toLight = sun.toLight;
    const Color lightColor = sun.color;
    // Sets all the state it needs, since DrawCamera also calls it before having set any. The
    // comparison has to let equal depth pass: the far plane has the depth the buffer was cleared
    // to, and GL_LESS would reject the sky everywhere.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // One triangle over the whole view, whichever way it winds.
    glDisable(GL_CULL_FACE);
    // The cloudy program is chosen only when there is a cloud picture, so the picture can be used
    // below without another check.
    const GlShader& sky = s.clouds ? *m_cloudySky : *m_sky;
    glUseProgram(sky.Id());
    glUniformMatrix4fv(sky.Uniform("uInverseViewProj"), 1, GL_FALSE,
                       frame.viewProj.Inverse().m.data());
    SetColor3(sky.Uniform("uSkyTop"), s.skyTop);
    SetColor3(sky.Uniform("uSkyHorizon"), s.skyHorizon);
    SetColor3(sky.Uniform("uGround"), s.groundColor);
    glUniform3f(sky.Uniform("uLightDir"), toLight.x, toLight.y, toLight.z);
    SetColor3(sky.Uniform("uLightColor"), lightColor);
    if (s.clouds) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_resources->TextureFor(*s.clouds));
        glUniform1i(sky.Uniform("uClouds"), 0);
        SetColor3(sky.Uniform("uCloudColor"), s.cloudColor);
        glUniform1f(sky.Uniform("uCloudScale"), s.cloudScale);
        // The clouds drift with the game's time (paused with it).
        const float drift = static_cast<float>(std::fmod(Time::GameTime(), 4000.0f));
        glUniform2f(sky.Uniform("uCloudOffset"), drift * s.cloudDrift.x, drift * s.cloudDrift.y);
    }
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_drawCalls;
    // DrawCamera goes on with transparent meshes, which need culling on again.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawParticles(const ParticleDrawData& particles, const CameraFrame& frame) {
    // A member, so its memory is reused from frame to frame. The reserve fits the quads exactly:
    // 100 of them need 100 * 6 * 14 = 8400 floats.
    std::vector<float>& data = m_particleData;
    data.clear();
    data.reserve(particles.quads.size() * 6 * kParticleFloats);
    // Two triangles without an index buffer. The centre is the same in all six vertices; the
    // corner tells them apart, and the shader spreads them with the camera's right and up.
    static constexpr float kCorners[6][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f},
                                             {-0.5f, -0.5f}, {0.5f, 0.5f},  {0.5f, -0.5f}};
    for (size_t b = 0; b < particles.batches.size(); ++b) {
        const ParticleBatch& batch = particles.batches[b];
        const Color tint = batch.material ? batch.material->color : Color::White();
        // Sent as a float because the vertex stream holds nothing else. With the mode in each
        // vertex, batches of different modes fit into one draw call.
        const auto mode = static_cast<float>(batch.renderMode);
        // The second test stops a batch that reaches past the end of the quads.
        for (size_t i = batch.first; i < batch.first + batch.count && i < particles.quads.size();
             ++i) {
            const ParticleQuad& q = particles.quads[i];
            const Color c = q.color * tint;
            const Vector3 st = q.stretch;
            for (const auto& k : kCorners) {
                data.insert(data.end(), {q.position.x, q.position.y, q.position.z, k[0], k[1], c.r,
                                         c.g, c.b, c.a, q.size, st.x, st.y, st.z, mode});
            }
        }
    }
    // A quad is to be seen from either side. Culling stays off afterwards; the next pass sets it
    // for itself.
    glDisable(GL_CULL_FACE);
    glUseProgram(m_particle->Id());
    glUniformMatrix4fv(m_particle->Uniform("uViewProj"), 1, GL_FALSE, frame.viewProj.m.data());
    glUniform3f(m_particle->Uniform("uCameraRight"), frame.right.x, frame.right.y, frame.right.z);
    glUniform3f(m_particle->Uniform("uCameraUp"), frame.up.x, frame.up.y, frame.up.z);
    glUniform3f(m_particle->Uniform("uCameraPos"), frame.position.x, frame.position.y,
                frame.position.z);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    // The vertex count follows from the data: 8400 floats are 600 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / kParticleFloats));
    ++m_drawCalls;
}

// =================================================================================================
// [SECTION] interface: canvases and the immediate-mode overlay

void GlRenderer::OnOverlayEnd() {
    // m_fbo is zero until OnRender has made the targets, so there is no picture to draw on before
    // that.
    if (!Ok() || !m_fbo) {
        return;
    }
    if (const ImmediateOverlay* overlay = ImmediateOverlay::Current()) {
        // Drawn into the final picture after the canvases, so the overlay lies on top and shows up
        // in ReadPixels too.
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
        glViewport(0, 0, m_width, m_height);
        m_overlay->Draw(overlay->Commands(), m_width, m_height);
    }
}

// =================================================================================================
// [SECTION] output: copy to the window, read back, PNG

void GlRenderer::OnFrameEnd() {
    if (!Ok() || !m_fbo) {
        return;
    }
    // A copy, not a move: the picture stays in m_resolveFbo, and ReadPixels can fetch it after the
    // frame has been shown.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    // Before the first frame the outputs are left untouched.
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
    // GL hands out rows from the bottom up, while the caller gets them from the top down: with a
    // height of 3, row 0 is taken from row 2.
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
    // The library returns 0 when the file cannot be written. The compression level above is a
    // global of the library, so it also holds for PNGs written later elsewhere.
    if (!stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace engine::gl
