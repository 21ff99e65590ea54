/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting program. The id is
 * stored only after a successful link, so a failure at any stage leaves 0, which valid() reports.
 * Moving hands the id over, and the destructor deletes it, so the context must still be current
 * then.
 */
#include "platform/render/GlProgram.h"

#include <utility>

#include "platform/render/Gl.h"

namespace rc {

namespace {

// Returns 0 on failure, with the stage's name before the log in `error`; the failed shader is
// already deleted.
GLuint Compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The linked program no longer needs the shader objects. They stay attached, so the GL frees
    // them when the program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(program);
        return;
    }
    id_ = program;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        // The old program is freed before the new id is taken over; the cached locations move
        // along because they belong to that id.
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        uniforms_ = std::move(other.uniforms_);
    }
    return *this;
}

void GlProgram::Use() const {
    glUseProgram(id_);
}

// A location of -1 is cached too, so an absent uniform is not asked for again.
int GlProgram::Uniform(const std::string& name) const {
    if (auto it = uniforms_.find(name); it != uniforms_.end()) return it->second;
    const int location = glGetUniformLocation(id_, name.c_str());
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace rc
