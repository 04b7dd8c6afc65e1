#include "engine/render/gl/GlShader.h"

#include <epoxy/gl.h>

namespace engine::gl {

namespace {

GLuint Compile(GLenum kind, const char* source, std::string& problem) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        problem = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlShader::~GlShader() {
    if (m_program) {
        glDeleteProgram(m_program);
    }
}

bool GlShader::Build(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, m_problem);
    if (!v) {
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, m_problem);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, v);
    glAttachShader(m_program, f);
    glLinkProgram(m_program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(m_program, sizeof(log), nullptr, log);
        m_problem = std::string("link: ") + log;
        glDeleteProgram(m_program);
        m_program = 0;
        return false;
    }
    return true;
}

int GlShader::Uniform(const char* name) const {
    return glGetUniformLocation(m_program, name);
}

}  // namespace engine::gl
