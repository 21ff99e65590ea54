#pragma once

// The GL entry points the renderer uses: those common to OpenGL 3.3 core and OpenGL ES 3.0, so that the same
// code draws on the desktop and in the browser (WebGL 2). On the desktop the system's libOpenGL (GLVND)
// exports every core function, so they are linked directly rather than loaded at run time; in the browser
// they are Emscripten's WebGL 2 bindings.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
