#pragma once

#include <cstdint>
#include <string>

namespace engine::gl {

// A linked GL program. Compile problems are kept as text (shader sources are ours, so a
// failure is a programmer's mistake that the renderer reports once).
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    bool Build(const char* vertexSource, const char* fragmentSource);
    uint32_t Id() const { return m_program; }
    const std::string& Problem() const { return m_problem; }
    int Uniform(const char* name) const;

private:
    uint32_t m_program = 0;
    std::string m_problem;
};

}  // namespace engine::gl
