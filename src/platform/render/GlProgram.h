#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace rc {

// A linked GLSL program with its uniform locations looked up once each. Needs a current context.
class GlProgram {
public:
    GlProgram() = default;
    // An invalid program, with the compiler's log in `error`, when a stage does not compile or link.
    GlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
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
