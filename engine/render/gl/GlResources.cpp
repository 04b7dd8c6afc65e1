/*
 * Turns meshes, textures and font atlases into GL objects on demand and hands back the cached ones
 * while their source looks unchanged. Each lookup stamps its entry with the current frame number,
 * and ending a frame advances that number and now and then deletes entries whose stamp has grown
 * too old. Textures and atlases share one map keyed by address, so one sweep and one destructor
 * loop serve both. A GL context must be current for lookups, for the sweep and for destruction.
 */
#include "engine/render/gl/GlResources.h"

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"
#include "engine/ui/Font.h"

namespace engine::gl {

namespace {
// An entry goes once more than this many frames have passed since its last use, but only at a
// sweep, which comes every 60 frames.
constexpr uint64_t kKeepFrames = 300;

// Leaves the old ids in the struct, so the caller must overwrite them or erase the entry.
void Release(GlResources::GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
}
}  // namespace

GlResources::~GlResources() {
    for (auto& [k, m] : m_meshes) {
        Release(m);
    }
    for (auto& [k, t] : m_textures) {
        glDeleteTextures(1, &t.id);
    }
}

// The returned reference survives later insertions, since unordered_map does not move its
// elements, but not the erasure of its entry in EndFrame.
const GlResources::GpuMesh& GlResources::MeshFor(const Mesh& mesh) {
    // A first request inserts an entry with vao 0, which fails the check below and so gets built.
    GpuMesh& m = m_meshes[&mesh];
    m.lastUsed = m_frame;
    const float firstX = mesh.vertices.empty() ? 0.0f : mesh.vertices.front().x;
    if (m.vao && m.vertexCount == mesh.vertices.size() &&
        m.indexCount == static_cast<int32_t>(mesh.triangles.size()) && m.firstX == firstX) {
        return m;
    }
    if (m.vao) {
        Release(m);
    }
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * 8);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 p = mesh.vertices[i];
        // Missing normals point up and missing texture coordinates are zero, so either array may
        // be shorter than the vertices.
        const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
        const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    // The element buffer binding is stored in the vertex array, so that array must already be
    // bound here and stay bound until the setup ends.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t)),
                 mesh.triangles.data(), GL_STATIC_DRAW);
    // Eight floats make 32 bytes per vertex: position at byte 0, normal at 12, texture coordinates
    // at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // The per-object attributes; the renderer points them into its instance buffer per batch.
    for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + kInstanceAttributes;
         ++a) {
        glEnableVertexAttribArray(a);
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.vertexCount = mesh.vertices.size();
    m.indexCount = static_cast<int32_t>(mesh.triangles.size());
    m.firstX = firstX;
    return m;
}

// A cache hit binds nothing, while an upload leaves the texture bound on the active unit, so
// callers must bind the returned id themselves.
uint32_t GlResources::TextureFor(const Texture& tex) {
    GpuTexture& t = m_textures[&tex];
    t.lastUsed = m_frame;
    if (t.id && t.version == tex.Version() && t.width == tex.Width() && t.height == tex.Height()) {
        return t.id;
    }
    if (!t.id) {
        glGenTextures(1, &t.id);
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.Width(), tex.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, tex.Pixels().data());
    const GLint filter = tex.pointFilter ? GL_NEAREST : GL_LINEAR;
    glGenerateMipmap(GL_TEXTURE_2D);
    // Repeating pictures (surface detail, clouds) cover most of the screen: the nearest mipmap
    // level, bilinear within it, costs a software renderer half of blending two levels and
    // looks the same on grain and noise.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    tex.pointFilter ? GL_NEAREST
                    : tex.repeat    ? GL_LINEAR_MIPMAP_NEAREST
                                    : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = tex.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.version = tex.Version();
    t.width = tex.Width();
    t.height = tex.Height();
    return t.id;
}

uint32_t GlResources::AtlasFor(const Font& font) {
    GpuTexture& t = m_textures[&font];
    t.lastUsed = m_frame;
    if (t.id && t.version == font.AtlasVersion() && t.height == font.AtlasHeight()) {
        return t.id;
    }
    if (!t.id) {
        glGenTextures(1, &t.id);
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Atlas rows hold one byte per pixel. GL's default alignment of 4 would expect padding after a
    // row whose width is not a multiple of 4 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font.AtlasPixels().data());
    // No mipmaps are made here, and GL's default minifying filter needs them, so a plain linear
    // one must be set for the atlas to be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = font.AtlasVersion();
    t.width = font.AtlasWidth();
    t.height = font.AtlasHeight();
    return t.id;
}

void GlResources::EndFrame() {
    ++m_frame;
    if (m_frame % 60 != 0) {
        return;
    }
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        // With a last use in frame 60, the sweep at 360 sees a gap of exactly 300 and keeps the
        // entry; the one at 420 deletes it.
        if (m_frame - it->second.lastUsed > kKeepFrames) {
            Release(it->second);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (m_frame - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.id);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
