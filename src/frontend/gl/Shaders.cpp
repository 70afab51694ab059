#include "frontend/gl/Shaders.h"

#include <vector>

namespace frontend::gl {

std::string versionHeader(Api api) {
    if (api == Api::Es) return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
    return "#version 330 core\n";
}

// Per instance: the model matrix in four columns and the material colour; per
// batch, the material's own light and its base colour texture (one white
// pixel for an untextured one).
// The software renderer spends most of a frame shading pixels, so the light
// is worked out per vertex (exact on the flat faces that make up most of the
// world) and a pixel only adds the fog, from its offset to the eye, which
// interpolates exactly. At Low the pieces small enough for it take the fog at
// their vertices too (FOG_PER_VERTEX).
namespace {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec4 a_color;
layout(location = 7) in vec2 a_uv;
uniform mat4 u_viewProjection;
uniform vec3 u_eye;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;
uniform vec3 u_emissive;
uniform vec3 u_fogColor;
uniform float u_fogFalloff;
out vec4 v_lit;
out vec3 v_fromEye;
out vec3 v_sunLit;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // Scale-and-rotate models: dividing by the squared axis lengths gives the inverse transpose.
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (a_normal / max(s2, vec3(1e-8))));
    float sun = max(dot(n, -u_sunDirection), 0.0);
    vec3 ambient = mix(u_groundColor, u_skyColor, n.y * 0.5 + 0.5);
    v_lit = vec4(a_color.rgb * (ambient + u_sunColor * sun) + u_emissive, a_color.a);
    v_fromEye = world.xyz - u_eye;
#ifdef FOG_PER_VERTEX
    v_lit.rgb = mix(v_lit.rgb, u_fogColor, 1.0 - exp2(-dot(v_fromEye, v_fromEye) * u_fogFalloff));
#endif
    // The sun's share, taken off again where the sun's shadow falls.
    v_sunLit = a_color.rgb * u_sunColor * sun;
    gl_Position = u_viewProjection * world;
}
)";

}  // namespace

const ShaderSource kMeshShader = {"mesh", kMeshVertex,
                                  R"(
in vec4 v_lit;
in vec3 v_fromEye;
in vec3 v_sunLit;
in vec2 v_uv;
uniform vec3 u_fogColor;
uniform float u_fogFalloff;
uniform sampler2D u_baseColor;
layout(location = 0) out vec4 o_color;

uniform vec3 u_eye;
uniform highp sampler2DShadow u_sunShadowMap;
uniform mat4 u_sunShadowMatrix;  // the world into the map's texture space and depth
uniform float u_sunShadowOn;     // 0: no map this frame (the blob shadows instead)
uniform float u_sunShadowSpread; // a texel, for the four taps of a softer edge; 0 for one tap
// How much of the sun a pixel is hidden from, 0 to 1.
float sunShadow(vec3 fromEye) {
    if (u_sunShadowOn < 0.5) return 0.0;
    vec3 c = (u_sunShadowMatrix * vec4(u_eye + fromEye, 1.0)).xyz;
    if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 0.0;
    float lit;
    if (u_sunShadowSpread > 0.0) {
        vec2 d = vec2(u_sunShadowSpread, -u_sunShadowSpread);
        lit = 0.25 * (texture(u_sunShadowMap, vec3(c.xy + d.xx, c.z)) + texture(u_sunShadowMap, vec3(c.xy + d.xy, c.z)) +
                      texture(u_sunShadowMap, vec3(c.xy + d.yx, c.z)) + texture(u_sunShadowMap, vec3(c.xy + d.yy, c.z)));
    } else {
        lit = texture(u_sunShadowMap, c);
    }
    // Faded out towards the map's edge, so that no line shows where it ends.
    vec2 edge = abs(c.xy * 2.0 - 1.0);
    return (1.0 - lit) * (1.0 - smoothstep(0.8, 1.0, max(edge.x, edge.y)));
}

void main() {
    float fog = 1.0 - exp2(-dot(v_fromEye, v_fromEye) * u_fogFalloff);
    vec4 base = texture(u_baseColor, v_uv);
    vec3 lit = (v_lit.rgb - v_sunLit * sunShadow(v_fromEye)) * base.rgb;
    o_color = vec4(mix(lit, u_fogColor, fog), v_lit.a * base.a);
}
)"};

// Low on a software renderer, where each pixel's texture lookup and shadow
// test cost more than the rest of its shading: the vertex light and the fog
// only, the pictures' places left in their plain colours.
const ShaderSource kPlainMeshShader = {"plain mesh", kMeshVertex,
                                       R"(
in vec4 v_lit;
in vec3 v_fromEye;
uniform vec3 u_fogColor;
uniform float u_fogFalloff;
layout(location = 0) out vec4 o_color;
void main() {
    float fog = 1.0 - exp2(-dot(v_fromEye, v_fromEye) * u_fogFalloff);
    o_color = vec4(mix(v_lit.rgb, u_fogColor, fog), v_lit.a);
}
)"};

// Low's pieces small enough for the fog to be worked out per vertex: the fog
// changes little across them, so a pixel only takes its vertices' colour.
const ShaderSource kVertexFogMeshShader = {"vertex-fog mesh", kMeshVertex,
                                           R"(
in vec4 v_lit;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_lit; }
)",
                                           "#define FOG_PER_VERTEX\n"};

// Depth only, from the sun, for the shadow map: the mesh shader's instances.
const ShaderSource kSunShadowShader = {"sun shadow",
                                       R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
uniform mat4 u_sunViewProjection;
void main() {
    gl_Position = u_sunViewProjection * (mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0));
}
)",
                                       R"(
void main() {}
)"};

// The screen's part above the horizon (a fan of up to five corners, in the
// -1..1 square) at the far plane, drawn last where nothing else is; each
// pixel's view ray picks its colour.
const ShaderSource kSkyShader = {"sky",
                                 R"(
uniform vec3 u_rayRight;
uniform vec3 u_rayUp;
uniform vec3 u_rayForward;
uniform vec2 u_corners[5];
out vec3 v_ray;
void main() {
    vec2 p = u_corners[gl_VertexID];
    // Linear across the screen, so it interpolates exactly.
    v_ray = u_rayForward + p.x * u_rayRight + p.y * u_rayUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)",
                                 R"(
in vec3 v_ray;
uniform vec3 u_skyColor;
uniform vec3 u_horizonColor;
layout(location = 0) out vec4 o_color;
void main() {
    float up = normalize(v_ray).y;
    vec3 color = up >= 0.0 ? mix(u_horizonColor, u_skyColor, smoothstep(0.0, 0.6, up))
                           : u_horizonColor * (1.0 - 0.25 * smoothstep(0.0, 0.5, -up));
    o_color = vec4(color, 1.0);
}
)"};

// A soft dark ellipse on the ground: centre, the two radii and the heading per instance.
const ShaderSource kBlobShader = {"blob",
                                  R"(
layout(location = 0) in vec2 a_corner;
layout(location = 2) in vec4 a_centerAndRadiusX;
layout(location = 3) in vec2 a_radiusZAndYaw;
uniform mat4 u_viewProjection;
out vec2 v_local;
void main() {
    v_local = a_corner;
    vec4 b = a_centerAndRadiusX;
    vec2 local = a_corner * vec2(b.w, a_radiusZAndYaw.x);
    float c = cos(a_radiusZAndYaw.y), s = sin(a_radiusZAndYaw.y);
    vec3 world = vec3(b.x + local.x * c + local.y * s, b.y + 0.03, b.z - local.x * s + local.y * c);
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)",
                                  R"(
in vec2 v_local;
layout(location = 0) out vec4 o_color;
void main() {
    float r = length(v_local);
    o_color = vec4(0.0, 0.0, 0.0, 0.45 * (1.0 - smoothstep(0.45, 1.0, r)));
}
)"};

// Canvas quads in window pixels; the atlas holds the glyphs and one white corner.
namespace {

const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

}  // namespace

const ShaderSource kUiShader = {"ui", kUiVertex,
                                R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).r);
}
)"};

// Panels, buttons and the map's shapes: their colour alone. A software
// renderer pays more for a texture lookup than for the rest of a UI pixel.
const ShaderSource kUiSolidShader = {"ui solid", kUiVertex,
                                     R"(
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color; }
)"};

// The glowing columns over the stations, added onto what is behind them. The
// whole fade is worked out per vertex, so each pixel costs one multiply.
const ShaderSource kMarkerShader = {"marker",
                                    R"(
layout(location = 0) in vec3 a_corner;
layout(location = 2) in vec4 a_origin;
layout(location = 3) in vec4 a_across;
layout(location = 4) in vec4 a_along;
layout(location = 5) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec3 u_eye;
uniform float u_fogDensity;
out float v_up;
out vec3 v_glow;
void main() {
    vec3 world = a_origin.xyz + a_corner.x * a_across.xyz + a_corner.z * a_along.xyz;
    world.y += a_corner.y * a_origin.w;
    float d = length(world - u_eye);
    // Gone close to the camera, so that a column the bus stands in does not wash over the view.
    float near = smoothstep(4.0, 14.0, d);
    // Thinner haze than the meshes get: the columns are there to be seen from afar.
    float f = d * u_fogDensity;
    float haze = 1.0 - 0.6 * (1.0 - exp(-f * f));
    v_up = a_corner.y;
    v_glow = a_color.rgb * (a_color.a * near * haze * 0.55);
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)",
                                    R"(
in float v_up;
in vec3 v_glow;
layout(location = 0) out vec4 o_color;
void main() {
    float fall = 1.0 - v_up;
    o_color = vec4(v_glow * (fall * fall), 1.0);
}
)"};

namespace {

GLuint compile(GLenum type, const std::string& text, const char* name, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint buildProgram(Api api, const ShaderSource& source, std::string& error) {
    const std::string header = versionHeader(api) + (source.defines ? source.defines : "");
    const GLuint vs = compile(GL_VERTEX_SHADER, header + source.vertex, source.name, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, header + source.fragment, source.name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(source.name) + " program: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace frontend::gl
