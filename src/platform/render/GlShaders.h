#pragma once

// The renderer's programs, in GLSL 3.30 as far as GLSL ES 3.00 has it too (no implicit conversions, nothing
// ES lacks), so that GlProgram compiles the same sources for an OpenGL ES context (WebGL 2) under ES's
// header.
namespace rc::GlShaders {

// Meshes, terrains, sprites and particles: the ambient light, the enabled lights (Lambert), the main texture
// and the scene's fog. As in mobile renderers, directional lights are lit per pixel while point and spot
// lights are worked out per vertex and interpolated: those cost a loop per pixel otherwise, which on a CPU
// rasteriser is most of a frame. The fog is per pixel: its curve across a large face (a ground, a road) is
// far from the straight line between its corners' values. Faces are lit on the side the camera sees, so
// meshes of either winding look right. Drawn instanced: each instance brings its model matrix, normal matrix
// and colour. The first directional light casts shadows in the SHADOWED form: uShadowMatrix takes a world
// point into the shadow map (x, y, depth in 0..1), the point first pushed off its surface toward the light
// by uShadowParams.x (against acne on slopes), and the shadow fades out over the last stretch before
// uShadowParams.y along the view (by uShadowParams.z).
//
// The program comes in forms chosen by switches defined ahead of the source (LIT, TEXTURED, SHADOWED: 0 or 1;
// FOG_MODE: 0 off, 1 linear, 2 exponential, 3 exponential squared) rather than by uniforms: a CPU rasteriser
// runs both sides of a branch for every pixel of a block, so a texture or shadow lookup or a fog curve that
// a draw does not use would cost it as much as one it does.

inline constexpr const char* kSurfaceVertex = R"(#version 330 core
const int kMaxLights = 8;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aColor;
uniform mat4 uViewProjection;
uniform int uLightCount;
uniform int uDirectionalCount;  // directional lights come first
uniform int uLightMask;
uniform int uLightType[kMaxLights];   // 0 spot, 1 directional, 2 point
uniform vec3 uLightPosition[kMaxLights];
uniform vec3 uLightDirection[kMaxLights];  // where the light shines
uniform vec3 uLightColor[kMaxLights];      // colour times intensity
uniform float uLightRange[kMaxLights];
uniform vec2 uLightCone[kMaxLights];       // cosines of the outer and inner half-angles
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowParams;  // normal offset, shadow distance, fade rate
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vVertexLight;
out float vViewDepth;  // along the view, for the fog: exact when interpolated, unlike the fog itself
out vec4 vShadow;  // xyz: shadow map coordinates; w: how far the shadow has faded (1: gone)
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    vVertexLight = vec3(0.0);
#if LIT
    vec3 n = normalize(vNormal);
    if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
    for (int i = uDirectionalCount; i < uLightCount; ++i) {
        if ((uLightMask & (1 << i)) == 0) continue;
        vec3 d = uLightPosition[i] - vWorld;
        float distance = length(d);
        vec3 toLight = d / max(distance, 1e-4);
        float x = clamp(distance / max(uLightRange[i], 1e-4), 0.0, 1.0);
        float attenuation = (1.0 - x * x) * (1.0 - x * x);
        if (uLightType[i] == 0)
            attenuation *= smoothstep(uLightCone[i].x, uLightCone[i].y, dot(-toLight, uLightDirection[i]));
        vVertexLight += uLightColor[i] * attenuation * max(dot(n, toLight), 0.0);
    }
#endif
    vViewDepth = dot(vWorld - uCameraPosition, uCameraForward);
    vShadow = vec4(0.0, 0.0, 0.0, 1.0);
#if LIT && SHADOWED
    vec3 s = normalize(vNormal);
    if (dot(s, uLightDirection[0]) > 0.0) s = -s;
    vShadow.xyz = (uShadowMatrix * vec4(vWorld + s * uShadowParams.x, 1.0)).xyz;
    vShadow.w = clamp((vViewDepth - uShadowParams.y) * uShadowParams.z + 1.0, 0.0, 1.0);
#endif
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kSurfaceFragment = R"(#version 330 core
const int kMaxLights = 8;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vVertexLight;
in float vViewDepth;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform int uLightMask;
uniform vec3 uLightDirection[kMaxLights];
uniform vec3 uLightColor[kMaxLights];
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform sampler2DShadow uShadowMap;
out vec4 outColor;
#if LIT && SHADOWED
// How much of the first directional light reaches the point: the map's bilinear depth comparison
// (percentage-closer filtering of the four nearest texels), nothing outside the map.
float Sunlit() {
    vec3 p = vShadow.xyz;
    if (vShadow.w >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return mix(texture(uShadowMap, p), 1.0, vShadow.w);
}
#endif
void main() {
    vec4 base = vColor;
#if TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 rgb = base.rgb;
#if LIT
    // The face's own normal, turned to the camera, tells which side is seen; the mesh's normal is flipped
    // only when it points to the other side, so smooth normals that lean away from the viewer at
    // silhouettes keep their light.
    vec3 face = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(face, uCameraPosition - vWorld) < 0.0) face = -face;
    vec3 n = normalize(vNormal);
    // (Only when clearly so: on faces seen edge-on to their normals, such as terrain skirts, the sign of a
    // near-zero product is noise.)
    if (dot(n, face) < -0.2) n = -n;
    vec3 light = uAmbient + vVertexLight;
    for (int i = 0; i < uDirectionalCount; ++i) {
        if ((uLightMask & (1 << i)) == 0) continue;
        float lambert = max(dot(n, -uLightDirection[i]), 0.0);
#if SHADOWED
        if (i == 0 && lambert > 0.0) lambert *= Sunlit();
#endif
        light += uLightColor[i] * lambert;
    }
    rgb *= light;
#endif
#if FOG_MODE != 0
    float z = vViewDepth;
#if FOG_MODE == 1
    float fog = (uFogParams.z - z) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG_MODE == 2
    float fog = exp(-uFogParams.x * z);
#else
    float fog = exp(-(uFogParams.x * z) * (uFogParams.x * z));
#endif
    rgb = mix(uFogColor, rgb, clamp(fog, 0.0, 1.0));
#endif
    outColor = vec4(rgb, base.a);
}
)";

// The shadow map's depth pass: the casters' depth as the main directional light sees them.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// The sky of cameras that clear to it: a gradient from the ground colour through the horizon to the sky
// tint, or an equirectangular texture, looked up by the view direction of each pixel.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // Points of the far plane lie on a plane in the world, so the ray to them is affine across the screen
    // and the triangle's interpolation gives each pixel's ray exactly.
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform bool uTextured;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    vec3 d = normalize(vRay);
    if (uTextured) {
        float u = atan(d.x, d.z) / 6.2831853 + 0.5;
        float v = asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5;
        outColor = vec4(texture(uTexture, vec2(u, v)).rgb, 1.0);
        return;
    }
    // Square roots rather than powers: a rasteriser on the CPU pays dearly for pow over a whole screen.
    float up = sqrt(abs(d.y));
    vec3 c = d.y >= 0.0 ? mix(uHorizonColor, uSkyColor, up) : mix(uHorizonColor, uGroundColor, sqrt(up));
    outColor = vec4(c, 1.0);
}
)";

// World-space lines: a colour a vertex, times the line material's colour.
inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// The interface: pixel coordinates with the origin at the top-left, a colour a vertex, and a texture that is
// either an image (RGBA) or the font atlas (coverage in the red channel).
inline constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uCoverage;
out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    outColor = uCoverage ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace rc::GlShaders
