#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::gl {

// Our shaders are written for GLSL 3.30 core; this gives `source` the first line `versionLine`
// instead, with the default precisions GLSL ES needs when that line names an ES version.
std::string ShaderForDialect(std::string_view source, std::string_view versionLine);

// A linked GL program, built from GLSL 3.30 core sources in this build's dialect. Compile problems
// are kept as text (shader sources are ours, so a failure is a programmer's mistake that the
// renderer reports once).
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // `defines`: lines such as "#define SHADOWS\n" put before both sources, for variants.
    bool Build(const char* vertexSource, const char* fragmentSource, const char* defines = "");
    uint32_t Id() const { return m_program; }
    const std::string& Problem() const { return m_problem; }
    int Uniform(const char* name) const;

private:
    uint32_t m_program = 0;
    std::string m_problem;
};

}  // namespace engine::gl
