#pragma once

// The game's shaders: one body each, compiled behind the header of the target
// (GLSL 3.30 core on the desktop, GLSL ES 3.00 on phones).
#include <string>

#include "frontend/gl/GL.h"

namespace frontend::gl {

enum class Api { Desktop, Es };

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* defines = "";  // lines after the header, before both bodies
};

extern const ShaderSource kMeshShader;
extern const ShaderSource kPlainMeshShader;
extern const ShaderSource kVertexFogMeshShader;
extern const ShaderSource kSkyShader;
extern const ShaderSource kBlobShader;
extern const ShaderSource kUiShader;
extern const ShaderSource kUiSolidShader;
extern const ShaderSource kMarkerShader;
extern const ShaderSource kSunShadowShader;

std::string versionHeader(Api api);

// A linked program, or 0 with the compiler's words in `error`.
GLuint buildProgram(Api api, const ShaderSource& source, std::string& error);

}  // namespace frontend::gl
