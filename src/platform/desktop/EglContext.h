#pragma once

#include <memory>
#include <string>

namespace rc {

// An OpenGL 3.3 core context without any window or display, through EGL: Mesa's surfaceless platform first
// (no display server, no device files needed; llvmpipe renders on the CPU), the default display after that.
// The context is current on the creating thread until the object is destroyed. Drawing goes to frame
// buffer objects; there is no default frame buffer.
// An OpenGL ES 3.0 context instead (the browser's WebGL 2, to check the renderer's ES path on the desktop)
// when asked for, or when $ROCKETCITY_GL is "es".
class EglContext {
public:
    enum class Api { OpenGl, OpenGlEs };

    // The API that $ROCKETCITY_GL names: OpenGL when it is unset, empty or "gl", OpenGL ES when it is "es";
    // false, with the reason naming the value in `error`, for anything else.
    static bool ApiFromEnvironment(Api& api, std::string& error);
    // nullptr, with the reason in `error`, when no display or no such context can be had.
    static std::unique_ptr<EglContext> Create(Api api, std::string& error);
    // The context of the API that the environment names.
    static std::unique_ptr<EglContext> Create(std::string& error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // "Mesa llvmpipe (LLVM 15.0.6, 256 bits)": GL_RENDERER, for logs and benchmarks.
    const std::string& rendererName() const { return renderer_; }

private:
    EglContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    std::string renderer_;
};

}  // namespace rc
