#pragma once

// The OpenGL 3.3 core entry points. The system's libOpenGL (GLVND) exports every core function, so they are
// linked directly rather than loaded at run time.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
