#pragma once

// GLSL of the backend (OpenGL 3.3 core).
namespace engine::gl::shaders {

// Meshes: forward shading with one directional light, hemisphere ambient, fog and a few
// procedural surface looks (see MaterialLook).
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vObject;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv;
    vObject = aPosition;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vObject;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform int uLook;          // 0 plain, 1 steel, 2 wood, 3 glass, 4 ground
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uLightDir;     // towards the light
uniform vec3 uLightColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform float uAmbient;
uniform vec3 uCameraPos;
uniform bool uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = uColor;
    if (uHasTexture) base *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    float highlight = 1.0;
    if (uLook == 1) {
        // brushed steel: fine streaks along the object's x axis
        float streak = noise(vec2(vObject.x * 3.0, vObject.y * 160.0 + vObject.z * 160.0));
        base.rgb *= 0.9 + 0.16 * streak;
        highlight = 1.8;
    } else if (uLook == 2) {
        // wood: rings bent by noise
        float w = vObject.y * 9.0 + noise(vObject.xz * 4.0 + vObject.y) * 2.5;
        float ring = 0.5 + 0.5 * sin(w * 6.2831);
        base.rgb *= 0.78 + 0.26 * ring + 0.08 * noise(vObject.xy * 40.0);
        highlight = 0.4;
    } else if (uLook == 4) {
        // ground: grain and patches in world space
        float g = noise(vWorld.xz * 0.35) * 0.6 + noise(vWorld.xz * 3.1) * 0.3 + noise(vWorld.xz * 19.0) * 0.1;
        base.rgb *= 0.82 + 0.3 * g;
        highlight = 0.2;
    }
    vec3 l = normalize(uLightDir);
    float diffuse = max(dot(n, l), 0.0);
    vec3 ambient = mix(uGround, mix(uSkyHorizon, uSkyTop, 0.5), n.y * 0.5 + 0.5) * uAmbient;
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(l + v);
    float power = mix(4.0, 96.0, clamp(uSmoothness, 0.0, 1.0));
    float specular = pow(max(dot(n, h), 0.0), power) * uSmoothness * highlight * step(0.0, diffuse);
    vec3 color = base.rgb * (ambient + uLightColor * diffuse) + uLightColor * specular * 0.5 + uEmission;
    float alpha = base.a;
    if (uLook == 3) {
        // glass: see-through in the middle, brighter at grazing angles
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
        color += vec3(0.35) * fresnel + uLightColor * specular;
        alpha = clamp(base.a + fresnel * 0.4 + specular, 0.0, 1.0);
    }
    if (uFog) {
        float d = length(uCameraPos - vWorld) * uFogDensity;
        color = mix(uFogColor, color, exp(-d * d));
    }
    fragColor = vec4(color, alpha);
}
)";

// The sky: a full-screen triangle coloured by the height of each pixel's view direction.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    vec4 nearP = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    float e = dir.y;
    vec3 color = e >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(e, 0.6))
                          : mix(uSkyHorizon, uGround, clamp(pow(-e, 0.4), 0.0, 1.0));
    float sun = max(dot(dir, normalize(uLightDir)), 0.0);
    color += uLightColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(color, 1.0);
}
)";

// Camera-facing particle quads.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSize;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aPosition + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aSize;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = vColor.a * clamp(1.0 - r, 0.0, 1.0) * 1.6;
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, min(a, 1.0));
}
)";

// Canvas widgets: pictures (mode 0) and distance-field text with an outline (mode 1), in
// screen pixels.
inline constexpr const char* kCanvasVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kCanvasFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;   // x: mode, y: outline width in distance units
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (vParams.x < 0.5) {
        fragColor = texture(uTexture, vUv) * vColor;
        return;
    }
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d) * 0.7, 0.004);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = 0.5 - vParams.y;
    float outline = vParams.y > 0.0 ? smoothstep(edge - w, edge + w, d) : 0.0;
    vec4 o = vec4(vOutline.rgb, vOutline.a * outline);
    vec4 f = vec4(vColor.rgb, vColor.a * fill);
    float a = f.a + o.a * (1.0 - f.a);
    vec3 rgb = a > 0.0 ? (f.rgb * f.a + o.rgb * o.a * (1.0 - f.a)) / a : vec3(0.0);
    fragColor = vec4(rgb, a);
}
)";

}  // namespace engine::gl::shaders
