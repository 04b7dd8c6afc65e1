#pragma once

// GLSL of the backend (OpenGL 3.3 core).
namespace engine::gl::shaders {

// Meshes, drawn instanced: one draw for every object of a mesh and material. Forward shading
// with the sun (its shadow map where SHADOWS is defined: a filtered comparison), up to
// four point lights (POINTS: muzzle flashes, sparks), hemisphere ambient, fog (FOG), a picture on
// the mesh's UVs (TEXTURE) and a detail picture (DETAIL) box-mapped in metres of the object's own
// axes, so it neither swims on moving objects nor stretches on scaled boxes; GLASS for glass.
// What a variant leaves out is not computed at all (see GlMeshShaders).
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
#ifdef TEXTURE
out vec2 vUv;
#endif
#ifdef DETAIL
uniform float uDetailScale;   // repeats of the detail picture per metre
out vec2 vDetailUv;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;   // world to the shadow map's [0, 1] cube
uniform float uShadowOffset;  // metres along the normal, against self-shadowing
out vec3 vShadow;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(aNormalMatrix * aNormal);
#ifdef TEXTURE
    vUv = vec2(aUv.x, 1.0 - aUv.y);
#endif
#ifdef DETAIL
    vec3 size = vec3(length(aModel[0].xyz), length(aModel[1].xyz), length(aModel[2].xyz));
    vec3 p = aPosition * size * uDetailScale;
    vec3 a = abs(aNormal);
    vDetailUv = (a.y >= a.x && a.y >= a.z) ? p.xz : ((a.x >= a.z) ? p.zy : p.xy);
#endif
#ifdef SHADOWS
    vShadow = (uShadowMatrix * vec4(world.xyz + vNormal * uShadowOffset, 1.0)).xyz;
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSpecular;       // strength of the sun's highlight: smoothness times the look's
uniform float uSpecularPower;  // its sharpness
#ifdef TEXTURE
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef DETAIL
in vec2 vDetailUv;
uniform sampler2D uDetail;  // mid-grey leaves the colour as it is
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
uniform vec3 uLightDir;     // towards the light, of unit length
uniform vec3 uLightColor;
#ifdef POINTS
uniform int uPointCount;
uniform vec4 uPointPosition[4];  // xyz, range in w
uniform vec3 uPointColor[4];
#endif
uniform vec3 uAmbientSky;     // ambient light from straight above
uniform vec3 uAmbientGround;  // and from straight below
uniform vec3 uCameraPos;
#ifdef FOG
uniform vec3 uFogColor;
uniform float uFogDensity;
#endif
out vec4 fragColor;

float sunVisibility() {
#ifdef SHADOWS
    if (vShadow.z >= 1.0 || any(lessThan(vShadow.xy, vec2(0.0))) ||
        any(greaterThan(vShadow.xy, vec2(1.0)))) {
        return 1.0;
    }
    // One bilinear comparison: a 2 x 2 blend of lit and shadowed, an edge a texel (some 4 cm)
    // soft. Each more tap costs a software renderer as much again over the whole view.
    return texture(uShadowMap, vShadow);
#else
    return 1.0;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = uColor;
#ifdef TEXTURE
    base *= texture(uTexture, vUv);
#endif
#ifdef DETAIL
    base.rgb *= texture(uDetail, vDetailUv).rgb * 2.0;
#endif
    vec3 l = uLightDir;
    float facing = dot(n, l);
    float diffuse = max(facing, 0.0) * (facing > 0.0 ? sunVisibility() : 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), uSpecularPower) * uSpecular * diffuse;
    vec3 lit = ambient + uLightColor * diffuse;
#ifdef POINTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toPoint = uPointPosition[i].xyz - vWorld;
        float dist = length(toPoint);
        float fall = clamp(1.0 - dist / uPointPosition[i].w, 0.0, 1.0);
        lit += uPointColor[i] * (max(dot(n, toPoint / max(dist, 1e-4)), 0.0) * fall * fall);
    }
#endif
    vec3 color = base.rgb * lit + uLightColor * specular * 0.5 + uEmission;
    float alpha = base.a;
#ifdef GLASS
    // See-through in the middle, brighter at grazing angles.
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    color += vec3(0.35) * fresnel + uLightColor * specular;
    alpha = clamp(base.a + fresnel * 0.4 + specular, 0.0, 1.0);
#endif
#ifdef FOG
    float d = length(uCameraPos - vWorld) * uFogDensity;
    color = mix(uFogColor, color, exp(-d * d));
#endif
    fragColor = vec4(color, alpha);
}
)";

// The sun's depth pass: positions only, into the shadow map.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (aModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky: a full-screen triangle coloured by the height of each pixel's view direction, with
// the sun's disc and glow and, where CLOUDS is defined, clouds on a plane above. Written for a
// software renderer too: the direction is interpolated from the corners (it is linear across the
// screen) and the powers are products and square roots.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 nearP = uInverseViewProj * vec4(p, -1.0, 1.0);
    vec4 farP = uInverseViewProj * vec4(p, 1.0, 1.0);
    vDir = farP.xyz / farP.w - nearP.xyz / nearP.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uLightDir;     // towards the light, of unit length
uniform vec3 uLightColor;
#ifdef CLOUDS
uniform sampler2D uClouds;   // alpha: cover
uniform vec3 uCloudColor;
uniform float uCloudScale;   // repeats of the cloud picture across the sky's plane, per unit
uniform vec2 uCloudOffset;   // drift
#endif
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    float e = dir.y;
    vec3 color = e >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(e))
                          : mix(uSkyHorizon, uGround, sqrt(sqrt(min(-e, 1.0))));
    float sun = max(dot(dir, uLightDir), 0.0);
    float s2 = sun * sun;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    // A sharp disc with a glow around it.
    color += uLightColor * (smoothstep(0.9994, 0.9997, sun) * 1.2 + s8 * s4 * 0.14);
#ifdef CLOUDS
    if (e > 0.02) {
        // Clouds on a plane above: further off they crowd towards the horizon and fade.
        vec2 uv = dir.xz / (e + 0.08) * uCloudScale + uCloudOffset;
        vec4 c = texture(uClouds, uv);
        float cover = c.a * smoothstep(0.02, 0.25, e);
        vec3 lit = uCloudColor * (0.82 + 0.18 * c.rgb) + uLightColor * s8 * 0.25;
        color = mix(color, lit, cover);
    }
#endif
    fragColor = vec4(color, 1.0);
}
)";

// Particle quads facing the camera: soft dots (mode 0), streaks drawn out along the
// particle's motion (mode 1: sparks, splinters) and thin rings (mode 2: a flash on steel).
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSize;
layout(location = 4) in vec3 aStretch;  // metres the streak reaches back along its motion
layout(location = 5) in float aMode;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraPos;
out vec2 vCorner;
out vec4 vColor;
out float vMode;
void main() {
    vec3 p;
    float reach = length(aStretch);
    if (aMode > 0.5 && aMode < 1.5 && reach > 1e-4) {
        vec3 along = aStretch / reach;
        vec3 side = cross(along, normalize(uCameraPos - aPosition));
        side = length(side) > 1e-4 ? normalize(side) : uCameraRight;
        p = aPosition + side * (aCorner.x * aSize) + along * ((aCorner.y - 0.5) * reach);
    } else {
        p = aPosition + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aSize;
    }
    vCorner = aCorner;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in float vMode;
out vec4 fragColor;
void main() {
    float a;
    if (vMode < 0.5) {
        a = clamp(1.0 - length(vCorner) * 2.0, 0.0, 1.0) * 1.6;
    } else if (vMode < 1.5) {
        a = clamp(1.0 - abs(vCorner.x) * 2.0, 0.0, 1.0) * 1.4;
    } else {
        float r = length(vCorner) * 2.0;
        a = clamp(1.0 - abs(r - 0.8) * 8.0, 0.0, 1.0) * 1.2;
    }
    a *= vColor.a;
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
