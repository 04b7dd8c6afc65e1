#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/gl/GlShader.h"

namespace engine::gl {

// The mesh program in the variants the frames need, each built on its first use. A software GL
// runs every branch of a shader whatever its uniforms say, so what a material or a frame leaves
// out (its picture, its detail picture, glass, the sun's shadow map, fog, point lights) is left out
// of the program instead of skipped by a uniform.
class GlMeshShaders {
public:
    enum Feature : uint32_t {
        kShadows = 1u << 0,
        kTexture = 1u << 1,
        kDetail = 1u << 2,
        kGlass = 1u << 3,
        kFog = 1u << 4,
        kPoints = 1u << 5,
    };
    static constexpr uint32_t kVariantCount = 1u << 6;

    // Uniform locations of one variant (-1 where the variant has none).
    struct Variant {
        GlShader shader;
        int viewProj = -1, lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
        int cameraPos = -1, fogColor = -1, fogDensity = -1;
        int texture = -1, detail = -1, shadowMap = -1, shadowMatrix = -1, shadowOffset = -1;
        int pointCount = -1, pointPosition = -1, pointColor = -1;
        int color = -1, emission = -1, specular = -1, specularPower = -1, detailScale = -1;
        // The camera pass whose uniforms the program holds.
        uint64_t pass = 0;
    };

    // The "#define" lines of a variant, put before both sources.
    static std::string Defines(uint32_t features);

    // Builds the variants with none and with all of the features, so that a mistake in the
    // sources shows at start; false with Problem() set when one does not build.
    bool Init();
    // The variant, built now if it has not been (with its twin with or without point lights);
    // nullptr when it does not build.
    Variant* Get(uint32_t features);
    const std::string& Problem() const { return m_problem; }

private:
    Variant* Build(uint32_t features);

    std::array<std::unique_ptr<Variant>, kVariantCount> m_variants;
    std::array<bool, kVariantCount> m_failed{};
    std::string m_problem;
};

}  // namespace engine::gl
