#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace rc {

// A linked GLSL program with its uniform locations looked up once each. Needs a current context.
// Sources are written once, for GLSL 3.30 ("#version 330 core" and the language common to GLSL ES 3.00); an
// OpenGL ES context (WebGL 2 in the browser) compiles them as "#version 300 es" with high precision.
class GlProgram {
public:
    GlProgram() = default;
    // An invalid program, with the compiler's log in `error`, when a stage does not compile or link.
    GlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
    // The same, with `preamble` (lines such as "#define LIT 1") put ahead of both stages' sources.
    GlProgram(const char* vertexSource, const char* fragmentSource, std::string_view preamble,
              std::string& error);
    // The source as the context's language takes it: unchanged for OpenGL, or with its header turned into
    // GLSL ES 3.00's (the version, default precisions, and a #line that keeps the compiler's line numbers
    // those of the source). Empty, with the reason in `error`, when an ES source has no 3.30 header.
    // A `preamble` goes after the version line, the source's line numbers kept.
    static std::string SourceFor(std::string_view source, bool es, std::string& error,
                                 std::string_view preamble = {});
    // Whether the current context is OpenGL ES (WebGL reports itself as such).
    static bool ContextIsEs();
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return id_ != 0; }
    unsigned id() const { return id_; }
    void Use() const;
    // -1 for a uniform the program does not have (the GL ignores writes to -1).
    int Uniform(const std::string& name) const;

private:
    unsigned id_ = 0;
    mutable std::unordered_map<std::string, int> uniforms_;
};

}  // namespace rc
