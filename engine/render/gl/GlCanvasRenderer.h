#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/gl/GlShader.h"
#include "engine/ui/UiMesh.h"

namespace engine {
class RectTransform;
class Image;
class Text;
}  // namespace engine

namespace engine::gl {

class GlResources;

// Draws the enabled canvases over the scene, in sorting order, each tree depth first (later
// siblings on top). Pictures and text share one vertex stream; a batch ends where the texture
// changes.
class GlCanvasRenderer {
public:
    bool Init();
    void Draw(GlResources& resources, int width, int height);
    // Vertices drawn in the last frame, for checks.
    size_t LastVertexCount() const { return m_vertexCount; }
    // Draw calls of the last frame: one per run of one texture.
    size_t LastDrawCalls() const { return m_batches.size(); }
    const std::string& Problem() const { return m_shader.Problem(); }
    ~GlCanvasRenderer();

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float or_, og, ob, oa;
        float mode, outline;
    };
    struct Batch {
        uint32_t texture;
        size_t first;
        size_t count;
    };

    void Visit(const RectTransform& rt, GlResources& resources);
    void AddImage(const Image& image, GlResources& resources);
    void AddText(Text& text, GlResources& resources);
    void Append(uint32_t texture, const Vertex* quad);

    GlShader m_shader;
    uint32_t m_vao = 0, m_vbo = 0;
    std::vector<Vertex> m_vertices;
    std::vector<Batch> m_batches;
    UiMesh m_mesh;
    size_t m_vertexCount = 0;
};

}  // namespace engine::gl
