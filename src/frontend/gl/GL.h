#pragma once

// The one place the OpenGL declarations come from: the desktop loads its
// functions through libepoxy at run time; the web build links GLES 3 (WebGL 2)
// directly. The build chooses with BUSGAME_GLES.
#if defined(BUSGAME_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
