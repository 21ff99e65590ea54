/*
 * Opens an EGL display and makes an OpenGL or OpenGL ES context current with no window or surface
 * behind it. Create without an API reads the choice from the environment and passes it to the
 * other Create, which goes through display, API binding, configuration, context and make-current
 * in that order. Each failure returns null with a message in error. The finished object holds the
 * display and context, and its destructor releases the context but leaves the display initialised.
 */
#include "platform/desktop/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/render/Gl.h"

namespace rc {

namespace {

// eglGetError reports the calling thread's latest EGL call and then resets it, so call this before
// any other EGL function overwrites the code.
std::string EglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// Matches whole names in a space-separated list. A bare strstr would find "EGL_KHR_image" inside
// "EGL_KHR_image_base", so the characters on both sides of a hit are checked and the search goes
// on past a partial one.
bool HasExtension(const char* list, const char* name) {
    // eglQueryString returns null when it fails, for instance where client extensions are not
    // supported; that counts as not having the extension.
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The surfaceless display when the client library offers it, else the default one.
EGLDisplay OpenDisplay() {
    // Client extensions are asked for with EGL_NO_DISPLAY, as no display exists yet.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // A surfaceless display that does not initialise is not an error yet; control falls
            // through to the default display.
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

// Unset and empty both mean desktop GL. The match is exact, so "ES" is refused; on refusal api
// keeps its old value.
bool EglContext::ApiFromEnvironment(Api& api, std::string& error) {
    const char* value = std::getenv("ROCKETCITY_GL");
    const std::string_view name = value ? value : "";
    if (name.empty() || name == "gl") {
        api = Api::OpenGl;
    } else if (name == "es") {
        api = Api::OpenGlEs;
    } else {
        error = "ROCKETCITY_GL is '" + std::string(name) + "'; it names the GL to draw with: gl or es";
        return false;
    }
    return true;
}

std::unique_ptr<EglContext> EglContext::Create(std::string& error) {
    Api api = Api::OpenGl;
    if (!ApiFromEnvironment(api, error)) return nullptr;
    return Create(api, error);
}

std::unique_ptr<EglContext> EglContext::Create(Api api, std::string& error) {
    const bool es = api == Api::OpenGlEs;
    const char* const name = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    const EGLint renderable = es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY) {
        error = EglErrorText("opening an EGL display");
        return nullptr;
    }
    // The argument is built before this body runs, so EglErrorText in a call to fail reads the
    // error code before eglTerminate can replace it.
    auto fail = [&](std::string why) {
        error = std::move(why);
        eglTerminate(display);
        return nullptr;
    };
    // The context is made current with EGL_NO_SURFACE below, which EGL permits only with this
    // extension. No EGL call has failed here, so the message carries no error code.
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return fail("the EGL display cannot make a context current without a surface");
    // The binding is per thread and decides which kind of context eglCreateContext makes, so it
    // has to come before that call.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
        return fail(EglErrorText(es ? "choosing the OpenGL ES API" : "choosing the OpenGL API"));

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       renderable,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match at all, so count is tested as well as the return
    // value.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
        // Surfaceless displays may offer configs without pbuffer support; any of the API will do.
        const EGLint anyAttributes[] = {EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
        if (!eglChooseConfig(display, anyAttributes, &config, 1, &count) || count == 0)
            return fail(std::string("no EGL configuration renders with ") + (es ? "OpenGL ES 3" : "OpenGL"));
    }
    const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // EGL_NO_CONTEXT as the share argument means that textures, buffers and other objects are not
    // shared with another context.
    EGLContext context =
        eglCreateContext(display, config, EGL_NO_CONTEXT, es ? esAttributes : desktopAttributes);
    if (context == EGL_NO_CONTEXT)
        return fail(EglErrorText((std::string("creating an ") + name + " context").c_str()));
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        return fail(EglErrorText("making the OpenGL context current"));
    }
    std::unique_ptr<EglContext> out(new EglContext());
    out->display_ = display;
    out->context_ = context;
    // glGetString needs a current context, so this has to follow eglMakeCurrent. A null result
    // leaves renderer_ untouched and does not fail the creation.
    if (const GLubyte* name = glGetString(GL_RENDERER)) out->renderer_ = reinterpret_cast<const char*>(name);
    return out;
}

EglContext::~EglContext() {
    // Unbinding comes first because EGL only marks a context for deletion while it is still
    // current. It affects the calling thread alone, so destroy the object on the thread where its
    // context is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised: EGL displays belong to the process, and terminating one unloads the
    // driver, after which the leak checker can no longer tell the driver's own allocations from ours.
    eglReleaseThread();
}

}  // namespace rc
