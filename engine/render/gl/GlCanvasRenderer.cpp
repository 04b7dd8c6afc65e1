/*
 * Turns the canvas trees into one list of textured, coloured triangles and paints it in order over
 * the finished 3D picture. Draw walks each tree through Visit, which hands pictures to AddImage
 * and labels to AddText; both transform their corners on the CPU and pass triangles to Append.
 * Append keeps the vertex list and the batch list in step, so the order of the walk is the order
 * of painting. The upload follows once the walk is over. Init has to succeed before Draw, as it
 * makes the program and the vertex layout.
 */
#include "engine/render/gl/GlCanvasRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::gl {

bool GlCanvasRenderer::Init() {
    if (!m_shader.Build(shaders::kCanvasVertex, shaders::kCanvasFragment)) {
        return false;
    }
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const GLsizei stride = sizeof(Vertex);
    // The sizes follow the order of Vertex's fields and add up to its 14 floats, so the attributes
    // start at floats 0, 2, 4, 8 and 12. A field added to Vertex needs a change here as well.
    const int sizes[5] = {2, 2, 4, 4, 2};
    size_t offset = 0;
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[i]);
    }
    glBindVertexArray(0);
    return true;
}

GlCanvasRenderer::~GlCanvasRenderer() {
    // Still zero when Init stopped at the shader; otherwise both names exist.
    if (m_vao) {
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
    }
}

// Merges neighbours only: textures A, A, B, A give three batches. Joining the last A to the first
// would change what lies on top.
void GlCanvasRenderer::Append(uint32_t texture, const Vertex* tri) {
    if (m_batches.empty() || m_batches.back().texture != texture) {
        m_batches.push_back({texture, m_vertices.size(), 0});
    }
    m_vertices.insert(m_vertices.end(), tri, tri + 3);
    m_batches.back().count += 3;
}

void GlCanvasRenderer::AddImage(const Image& image, GlResources& resources) {
    const Color c = image.DrawColor();
    if (c.a <= 0.0f) {
        return;
    }
    image.BuildMesh(m_mesh);
    const Texture& tex = image.sprite ? *image.sprite : *Texture::White();
    const uint32_t id = resources.TextureFor(tex);
    const Matrix4x4& m = image.GetTransform().LocalToWorldMatrix();
    // An incomplete triangle at the end is dropped: of seven indices, six are used.
    for (size_t i = 0; i + 2 < m_mesh.indices.size(); i += 3) {
        Vertex tri[3];
        for (int k = 0; k < 3; ++k) {
            const UiMesh::Vertex& v = m_mesh.vertices[m_mesh.indices[i + static_cast<size_t>(k)]];
            const Vector3 p = m.MultiplyPoint3x4({v.position.x, v.position.y, 0.0f});
            // Picture rows run from the top; uv's v runs up.
            tri[k] = {p.x, p.y, v.uv.x, 1.0f - v.uv.y, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0.0f, 0.0f};
        }
        Append(id, tri);
    }
}

void GlCanvasRenderer::AddText(Text& text, GlResources& resources) {
    const Color c = text.DrawColor();
    Font& font = text.DrawFont();
    if (c.a <= 0.0f || !font.HasOutlines()) {
        return;
    }
    const TextLayout& layout = text.Layout();
    const float scale = layout.fontSize / static_cast<float>(Font::kAtlasGlyphSize);
    // Distance-field units per atlas pixel (see Font::Bake).
    constexpr float kUnitsPerPixel = (128.0f / Font::kAtlasPadding) / 255.0f;
    // Dividing by scale turns the width into atlas pixels: 2 units at scale 0.5 are 4 pixels. An
    // outline as wide as the padding would come to 128/255, about 0.50, and the cap stops it just
    // short of that.
    const float outline = text.outlineWidth > 0.0f && scale > 0.0f
                              ? std::min(0.45f, text.outlineWidth / scale * kUnitsPerPixel)
                              : 0.0f;
    const Color o = text.outlineColor;
    const Matrix4x4& m = text.GetTransform().LocalToWorldMatrix();
    // Bake first: baking may grow the atlas, and the texture is taken once per label.
    for (const PlacedGlyph& g : layout.glyphs) {
        font.Bake(g.codepoint);
    }
    const uint32_t id = resources.AtlasFor(font);
    // Read after the baking loop, since the uvs divide by the final size: x 64 is u 0.25 in an
    // atlas 256 wide, but 0.125 in one of 512.
    const float aw = static_cast<float>(font.AtlasWidth());
    const float ah = static_cast<float>(font.AtlasHeight());
    for (const PlacedGlyph& g : layout.glyphs) {
        const Font::AtlasGlyph& a = font.Bake(g.codepoint);
        if (a.width == 0) {
            continue;
        }
        const float x0 = g.penX + a.offsetX * scale;
        const float x1 = x0 + static_cast<float>(a.width) * scale;
        // y runs up while offsetY counts down from the baseline: -20 at scale 0.5 puts the top
        // edge 10 above it.
        const float y1 = g.baseline - a.offsetY * scale;
        const float y0 = y1 - static_cast<float>(a.height) * scale;
        const float u0 = static_cast<float>(a.x) / aw, u1 = static_cast<float>(a.x + a.width) / aw;
        const float v0 = static_cast<float>(a.y) / ah, v1 = static_cast<float>(a.y + a.height) / ah;
        auto vert = [&](float x, float y, float u, float v) {
            const Vector3 p = m.MultiplyPoint3x4({x, y, 0.0f});
            // The outline's alpha is multiplied by the text's, so both fade together. The 1 tells
            // the shader this is text; pictures send 0.
            return Vertex{p.x, p.y, u,   v,   c.r,       c.g,  c.b,
                          c.a, o.r, o.g, o.b, o.a * c.a, 1.0f, outline};
        };
        const Vertex bl = vert(x0, y0, u0, v1), tl = vert(x0, y1, u0, v0);
        const Vertex tr = vert(x1, y1, u1, v0), br = vert(x1, y0, u1, v1);
        const Vertex t1[3] = {bl, tl, tr};
        const Vertex t2[3] = {bl, tr, br};
        Append(id, t1);
        Append(id, t2);
    }
}

void GlCanvasRenderer::Visit(const RectTransform& rt, GlResources& resources) {
    // The layout has to be settled before the matrices are read below.
    rt.EnsureLayout();
    for (const auto& c : rt.GetGameObject().Components()) {
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        if (auto* image = dynamic_cast<const Image*>(c.get())) {
            AddImage(*image, resources);
        } else if (auto* text = dynamic_cast<Text*>(c.get())) {
            AddText(*text, resources);
        }
    }
    for (const Transform* child : rt.GetTransform().Children()) {
        const GameObject& go = child->GetGameObject();
        if (!go.ActiveSelf()) {
            continue;
        }
        // A child without a RectTransform ends the walk there, so its descendants are not drawn
        // either.
        if (const RectTransform* r = go.GetComponent<RectTransform>()) {
            Visit(*r, resources);
        }
    }
}

void GlCanvasRenderer::Draw(GlResources& resources, int width, int height) {
    m_vertices.clear();
    m_batches.clear();
    for (const Canvas* canvas : Canvas::Active()) {
        Visit(canvas->Rect(), resources);
    }
    // Set before the early return, so that an empty frame reports 0.
    m_vertexCount = m_vertices.size();
    if (m_vertices.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_shader.Id());
    glUniform2f(m_shader.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(m_shader.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    for (const Batch& b : m_batches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
}

}  // namespace engine::gl
