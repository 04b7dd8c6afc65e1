/*
 * Builds variants of the mesh program on demand and keeps them in a table indexed by their feature
 * bits. Get returns a finished variant or goes through Build, which puts the lines from Defines
 * before the sources and looks up the uniform locations. A failed build is remembered, so it is
 * tried once and answered with nullptr from then on.
 */
#include "engine/render/gl/GlMeshShaders.h"

#include "engine/render/gl/GlShaderSources.h"

namespace engine::gl {

// The value 5 has the bits of kShadows and kDetail and gives those two lines.
std::string GlMeshShaders::Defines(uint32_t features) {
    static constexpr struct {
        Feature feature;
        const char* line;
    } kLines[] = {{kShadows, "#define SHADOWS\n"}, {kTexture, "#define TEXTURE\n"},
                  {kDetail, "#define DETAIL\n"},   {kGlass, "#define GLASS\n"},
                  {kFog, "#define FOG\n"},         {kPoints, "#define POINTS\n"}};
    std::string out;
    for (const auto& l : kLines) {
        if ((features & l.feature) != 0) {
            out += l.line;
        }
    }
    return out;
}

bool GlMeshShaders::Init() {
    return Build(0) && Build(kVariantCount - 1);
}

GlMeshShaders::Variant* GlMeshShaders::Get(uint32_t features) {
    // Keeps the index inside the 64 entries of the table.
    features &= kVariantCount - 1;
    if (m_variants[features]) {
        return m_variants[features].get();
    }
    // The first flash of light would otherwise build the lit variant of everything in view in
    // one frame: build it with its unlit twin, which the first frame of a scene needs.
    Build(features ^ kPoints);
    // The twin's result is not needed: if it failed, this variant may still build.
    return Build(features);
}

GlMeshShaders::Variant* GlMeshShaders::Build(uint32_t features) {
    if (m_variants[features]) {
        return m_variants[features].get();
    }
    if (m_failed[features]) {
        return nullptr;
    }
    auto v = std::make_unique<Variant>();
    if (!v->shader.Build(shaders::kMeshVertex, shaders::kMeshFragment, Defines(features).c_str())) {
        m_failed[features] = true;
        m_problem = "mesh (" + Defines(features) + ") " + v->shader.Problem();
        return nullptr;
    }
    const GlShader& s = v->shader;
    // A uniform the variant lacks gets -1, which glUniform calls ignore, so callers can set them
    // all without asking for the features.
    v->viewProj = s.Uniform("uViewProj");
    v->lightDir = s.Uniform("uLightDir");
    v->lightColor = s.Uniform("uLightColor");
    v->ambientSky = s.Uniform("uAmbientSky");
    v->ambientGround = s.Uniform("uAmbientGround");
    v->cameraPos = s.Uniform("uCameraPos");
    v->fogColor = s.Uniform("uFogColor");
    v->fogDensity = s.Uniform("uFogDensity");
    v->texture = s.Uniform("uTexture");
    v->detail = s.Uniform("uDetail");
    v->shadowMap = s.Uniform("uShadowMap");
    v->shadowMatrix = s.Uniform("uShadowMatrix");
    v->shadowOffset = s.Uniform("uShadowOffset");
    v->pointCount = s.Uniform("uPointCount");
    v->pointPosition = s.Uniform("uPointPosition");
    v->pointColor = s.Uniform("uPointColor");
    v->color = s.Uniform("uColor");
    v->emission = s.Uniform("uEmission");
    v->specular = s.Uniform("uSpecular");
    v->specularPower = s.Uniform("uSpecularPower");
    v->detailScale = s.Uniform("uDetailScale");
    m_variants[features] = std::move(v);
    return m_variants[features].get();
}

}  // namespace engine::gl
