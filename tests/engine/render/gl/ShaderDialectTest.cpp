#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/gl/GlMeshShaders.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlShaderSources.h"
#include "support/OffscreenWindow.h"

namespace engine::testing {
namespace {

TEST(ShaderDialect, TheVersionLineIsReplacedAndEsGetsDefaultPrecisions) {
    const std::string es =
        gl::ShaderForDialect("#version 330 core\nvoid main() {}\n", "#version 300 es");
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;", 0), 0u) << es;
    EXPECT_EQ(es.find("330"), std::string::npos) << es;
    EXPECT_NE(es.find("void main() {}"), std::string::npos);
    const std::string core =
        gl::ShaderForDialect("#version 330 core\nvoid main() {}\n", "#version 330 core");
    EXPECT_EQ(core, "#version 330 core\nvoid main() {}\n");
}

// The browser build compiles the same sources as GLSL ES 3.00 (WebGL2), which is stricter: no
// implicit int-to-float conversions, precisions required. A desktop context with ES 3
// compatibility compiles them the same way, so a shader that would break only in the browser
// fails here.
TEST(ShaderDialect, EveryShaderCompilesAsGlslEs300) {
    std::string error;
    auto window = MakeOffscreenWindow(64, 64, error);
    if (!window) {
        GTEST_SKIP() << "no OpenGL context here: " << error;
    }
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) {
        GTEST_SKIP() << "this GL has no ES 3 compatibility";
    }
    namespace s = gl::shaders;
    struct Program {
        std::string name;
        const char* vertex;
        const char* fragment;
        std::string defines;
    };
    std::vector<Program> programs = {
        {"shadow depth", s::kShadowVertex, s::kShadowFragment, ""},
        {"sky", s::kSkyVertex, s::kSkyFragment, ""},
        {"cloudy sky", s::kSkyVertex, s::kSkyFragment, "#define CLOUDS\n"},
        {"particle", s::kParticleVertex, s::kParticleFragment, ""},
        {"canvas", s::kCanvasVertex, s::kCanvasFragment, ""}};
    // Every variant of the mesh program, as the frames may ask for any of them.
    for (uint32_t f = 0; f < gl::GlMeshShaders::kVariantCount; ++f) {
        const std::string defines = gl::GlMeshShaders::Defines(f);
        programs.push_back({"mesh with\n" + defines, s::kMeshVertex, s::kMeshFragment, defines});
    }
    for (const auto& p : programs) {
        for (const auto& [kind, source] :
             {std::pair{GL_VERTEX_SHADER, p.vertex}, std::pair{GL_FRAGMENT_SHADER, p.fragment}}) {
            std::string text = gl::ShaderForDialect(source, "#version 300 es");
            text.insert(text.find('\n') + 1, p.defines);
            const char* c = text.c_str();
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &c, nullptr);
            glCompileShader(shader);
            GLint ok = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            glDeleteShader(shader);
            EXPECT_TRUE(ok) << p.name << (kind == GL_VERTEX_SHADER ? " vertex" : " fragment")
                            << " shader as GLSL ES 3.00: " << log;
        }
    }
}

}  // namespace
}  // namespace engine::testing
