/*
 * Builds a GL program from a vertex and a fragment source written for desktop GLSL, and remembers
 * its uniform locations. The constructor passes each source through SourceFor, which swaps the
 * header when the context is an ES one, then compiles both stages and links them. `id_` is set
 * only after a successful link; every failure before that leaves a message in `error`. The object
 * owns its program and needs the context current to build, use and delete it.
 */
#include "platform/render/GlProgram.h"

#include <cstring>
#include <utility>

#include "platform/render/Gl.h"

namespace rc {

namespace {

constexpr std::string_view kDesktopHeader = "#version 330 core\n";
// ES has no default precision for floats in fragment shaders, and only medium ones for integers and low ones
// for samplers there (none for shadow samplers); uniforms that both stages declare must agree, so every stage
// gets high precision.
constexpr std::string_view kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
constexpr std::string_view kSecondLine = "#line 2\n";

// Returns 0 on failure, with the stage named at the front of `error`. On success the caller owns
// the shader.
GLuint Compile(GLenum stage, const char* written, bool es, std::string_view preamble, std::string& error) {
    const char* what = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
    const std::string text = GlProgram::SourceFor(written, es, error, preamble);
    if (text.empty()) {
        error = std::string(what) + " shader: " + error;
        return 0;
    }
    const char* source = text.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(what) + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

std::string GlProgram::SourceFor(std::string_view source, bool es, std::string& error,
                                 std::string_view preamble) {
    // Handed on unchanged and without a check of its header, since nothing has to be replaced or
    // inserted.
    if (!es && preamble.empty()) return std::string(source);
    if (!source.starts_with(kDesktopHeader)) {
        error = "the source does not start with \"" +
                std::string(kDesktopHeader.substr(0, kDesktopHeader.size() - 1)) +
                (es ? "\", so it has no GLSL ES form" : "\", so nothing can go ahead of it");
        return {};
    }
    std::string out(es ? kEsHeader : kDesktopHeader);
    out += preamble;
    // A directive needs a line of its own, so a preamble without a final newline gets one before
    // the #line that follows.
    if (!preamble.empty() && !preamble.ends_with('\n')) out += '\n';
    out += kSecondLine;
    out += source.substr(kDesktopHeader.size());
    return out;
}

bool GlProgram::ContextIsEs() {
    // glGetString gives null on failure, and the context then counts as desktop. ES versions start
    // with these nine characters.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, std::string& error)
    : GlProgram(vertexSource, fragmentSource, {}, error) {}

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, std::string_view preamble,
                     std::string& error) {
    const bool es = ContextIsEs();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, es, preamble, error);
    if (!vs) return;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, es, preamble, error);
    if (!fs) {
        glDeleteShader(vs);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader until its program is deleted, so both can be released here
    // whether the link worked or not.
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

// Leaves 0 behind, so the destructor of the moved-from object deletes nothing. The locations move
// along because they hold for this program only.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this check, assigning an object to itself would delete its own program.
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        uniforms_ = std::move(other.uniforms_);
    }
    return *this;
}

void GlProgram::Use() const {
    glUseProgram(id_);
}

int GlProgram::Uniform(const std::string& name) const {
    if (auto it = uniforms_.find(name); it != uniforms_.end()) return it->second;
    const int location = glGetUniformLocation(id_, name.c_str());
    // A name the program lacks is stored as -1, so it is looked up only once; glUniform calls
    // ignore that location.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace rc
