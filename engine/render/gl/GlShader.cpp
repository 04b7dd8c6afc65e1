/*
 * Builds GL programs from vertex and fragment sources, first rewriting each source for the GLSL
 * dialect in use. Building compiles both stages, links them and keeps the program until
 * destruction; a failure at any step returns false with the GL log in the problem text.
 */
#include "engine/render/gl/GlShader.h"

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

// Swaps the source's own version line for the given one; a source that does not start with
// "#version" is kept whole.
std::string ShaderForDialect(std::string_view source, std::string_view versionLine) {
    std::string out(versionLine);
    out += '\n';
    if (versionLine.find(" es") != std::string_view::npos) {
        // GLSL ES gives fragment shaders no default precision for floats or shadow samplers, so
        // they would not compile without these lines.
        out +=
            "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
            "precision highp sampler2DShadow;\n";
    }
    if (source.substr(0, 8) == "#version") {
        const size_t end = source.find('\n');
        source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
    }
    out += source;
    return out;
}

namespace {

GLuint Compile(GLenum kind, const char* given, const char* defines, std::string& problem) {
    std::string text = ShaderForDialect(given, kGlslVersion);
    // After the version line, before the source.
    const size_t body = text.find('\n', text.find("#version")) + 1;
    // GLSL wants the version line first. The defines must end with a newline, or their last line
    // would merge with the text that follows.
    text.insert(body, defines);
    const char* source = text.c_str();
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

bool GlShader::Build(const char* vs, const char* fs, const char* defines) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, m_problem);
    if (!v) {
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, m_problem);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, v);
    glAttachShader(m_program, f);
    glLinkProgram(m_program);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(m_program, sizeof(log), nullptr, log);
        m_problem = std::string("link: ") + log;
        glDeleteProgram(m_program);
        // Zero keeps the destructor from deleting the program again.
        m_program = 0;
        return false;
    }
    return true;
}

// Gives -1 for a name the linked program does not use; GL ignores uniform writes to that location.
int GlShader::Uniform(const char* name) const {
    return glGetUniformLocation(m_program, name);
}

}  // namespace engine::gl
