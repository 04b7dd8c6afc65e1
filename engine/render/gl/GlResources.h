#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {
class Mesh;
class Texture;
class Font;
}  // namespace engine

namespace engine::gl {

// GPU copies of meshes, pictures and font atlases, made on first use and made again when
// their source changes. Entries unused for a while are let go, so assets released by the game
// do not keep GPU memory (and a new asset at a reused address is never mistaken for the old).
class GlResources {
public:
    // Vertex attributes 3 to 9 of every mesh are per object (instanced): its model matrix in
    // four columns, then its normal matrix in three.
    static constexpr uint32_t kFirstInstanceAttribute = 3;
    static constexpr uint32_t kInstanceAttributes = 7;

    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ebo = 0;
        int32_t indexCount = 0;
        size_t vertexCount = 0;
        float firstX = 0.0f;
        uint64_t lastUsed = 0;
    };

    GlResources() = default;
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    const GpuMesh& MeshFor(const Mesh& mesh);
    uint32_t TextureFor(const Texture& texture);
    uint32_t AtlasFor(const Font& font);
    // Ends a frame: drops what was not used for a few seconds of frames.
    void EndFrame();

private:
    struct GpuTexture {
        uint32_t id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<const Mesh*, GpuMesh> m_meshes;
    std::unordered_map<const void*, GpuTexture> m_textures;
    uint64_t m_frame = 1;
};

}  // namespace engine::gl
