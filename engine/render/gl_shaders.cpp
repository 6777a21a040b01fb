/*
 * Holds the GLSL text of the renderer as constant strings that are joined into programs, with
 * defines choosing the variants. Order matters when joining: the Frame block and its helpers come
 * before the code that calls them, kSky reads uNoise and so goes after kLighting, and the water
 * variant of kMeshFs needs kSky for its reflection. In the 3D programs the vertex stage passes on
 * a world position, and the fragment stage works in linear light, then applies fog and finally
 * toScreen. Distances are therefore measured from uEye in world space. The flat pair stands apart,
 * with its own version line and screen coordinates.
 */
#include "engine/render/gl_shaders.h"

namespace engine::glsl {

// GLSL accepts #version only ahead of all other code, so this goes first and the defines that pick
// variants follow it. The newline at the end matters: without it a chunk or define added next
// could run on into the directive. kFlatVs and kFlatFs already begin with their own version line
// and must not get this one as well. Version 330 allows explicit locations on vertex inputs, as
// used below, but not explicit bindings for uniform blocks or samplers, so the Frame block and the
// texture units have to be connected through the API.
const char* const kHeader = "#version 330 core\n";

// One block per drawn view, shared by every 3D program (laid out as FrameBlock in gl_backend).
// Colours are linear. Time is in seconds, wrapped every hour: every wind frequency below is a
// multiple of 1/3600 Hz, so the wrap never shows.
const char* const kFrame = R"(
layout(std140) uniform Frame {
    mat4 uViewProj;
    mat4 uShadowVP;
    vec4 uEye;          // xyz, w = seconds
    vec4 uAmbSky;
    vec4 uAmbEquator;
    vec4 uAmbGround;
    vec4 uFogColor;     // rgb, w = mode (0 none, 1 linear, 2 exponential, 3 exponential squared)
    vec4 uFogParams;    // start, end, density, sky haze
    vec4 uGrade;        // exposure, warmth, saturation
    vec4 uWind;         // direction x, z, strength
    vec4 uShadowParams; // on, texel size in metres, strength, distance
    vec4 uShadowMap;    // 1 / size
    vec4 uSkyTop;
    vec4 uSkyHorizon;
    vec4 uSkyBottom;
    vec4 uSkyParams;    // cloud cover, night, sun size, cloud detail (0 / 1)
    vec4 uCloudDrift;   // uv offsets of the two cloud layers
    vec4 uCloudColor;
    vec4 uCloudShade;
    vec4 uSunDir;       // towards the sun, w = 1 when there is one
    vec4 uSunColor;
    vec4 uCover;        // ground cover: fade start, fade end
    vec4 uLightCount;
    vec4 uLightVec[8];   // xyz direction or position, w = 0 directional, 1 point
    vec4 uLightColor[8]; // rgb, a = range
};
const float kTau = 6.2831853;
// Gamma 2 rather than 2.2: a square and a square root cost far less than pow on software
// rasterisers, and the difference hides in the grade.
vec3 toLinear(vec3 c) { return c * c; }

// Wind on tall things: the top moves, the base stays; `height` is metres over the origin.
vec3 windSway(vec3 world, vec3 origin, vec4 sway) {
    if (sway.x <= 0.0 || uWind.z <= 0.0) return vec3(0.0);
    float h = clamp((world.y - origin.y + sway.w) / max(sway.y, 0.1), 0.0, 1.5);
    float t = uEye.w;
    float phase = dot(origin.xz, vec2(0.37, 0.23));
    float gust = sin(kTau * 0.21 * t + phase) * 0.55 + sin(kTau * 0.53 * t + phase * 1.7) * 0.25 + 0.35;
    vec3 off = vec3(uWind.x, 0.0, uWind.y) * (gust * sway.x * h * h * uWind.z);
    if (sway.z > 0.0) {
        float q = dot(world, vec3(3.1, 2.3, 1.7));
        off += vec3(sin(kTau * 1.7 * t + q), 0.5 * sin(kTau * 2.3 * t + q * 1.3), cos(kTau * 1.9 * t + q)) *
               (sway.z * uWind.z * h);
    }
    return off;
}
)";

// SHADOW_TAPS must be defined before this chunk, because GLSL does not read an undefined name in
// #if as 0. fogFactor is the share of the surface colour that remains: with linear fog from 20 to
// 100, a distance of 60 gives 0.5. The shoulder in toScreen leaves values up to 0.7 alone and
// bends the rest towards 1, so 1.0 becomes 0.85 before the square root. When uSunDir.w is above 0,
// shade starts its loop at light 1, so slot 0 must hold the sun: another light there would be
// lost, and a sun in a later slot would count twice.
const char* const kLighting = R"(
uniform sampler2DShadow uShadowTex;
uniform sampler2D uNoise;

float fogFactor(float d) {
    int m = int(uFogColor.w + 0.5);
    if (m == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    if (m == 2) return clamp(exp(-uFogParams.z * d), 0.0, 1.0);
    if (m == 3) { float x = uFogParams.z * d; return clamp(exp(-x * x), 0.0, 1.0); }
    return 1.0;
}
vec3 applyFog(vec3 c, vec3 world) { return mix(uFogColor.rgb, c, fogFactor(length(uEye.xyz - world))); }

// Linear light to the screen: exposure, a soft shoulder that keeps the colours below it as
// they are, then the warm grade. Unlit surfaces skip the shoulder.
vec3 toScreen(vec3 c, bool shoulder) {
    vec3 x = c * uGrade.x;
    if (shoulder) {
        const float k = 0.7;
        vec3 t = max(x - k, 0.0) / (1.0 - k);
        x = min(x, vec3(k)) + (1.0 - k) * t / (1.0 + t);
    }
    vec3 s = sqrt(clamp(x, 0.0, 1.0));
    float w = uGrade.y;
    s *= vec3(1.0 + 0.05 * w, 1.0 + 0.012 * w, 1.0 - 0.07 * w);
    s += (1.0 - s) * (1.0 - s) * vec3(0.018, 0.012, 0.03) * abs(w);
    float l = dot(s, vec3(0.299, 0.587, 0.114));
    return clamp(mix(vec3(l), s, uGrade.z), 0.0, 1.0);
}

// The large soft colour patches of the ground (the ground cover computes the same on the CPU).
float groundPatches(vec2 xz) {
    float broad = texture(uNoise, xz / 97.0).r;
    float mid = texture(uNoise, xz / 31.0 + vec2(0.37, 0.61)).g;
    return clamp(broad * 0.65 + mid * 0.35, 0.0, 1.0);
}
// Features of the quality level are compiled in or left out (SHADOW_TAPS 0, 4 or 8; DETAIL):
// software rasterisers run both sides of a branch, even one that no pixel takes.
#ifdef DETAIL
bool detailed() { return true; }
#else
bool detailed() { return false; }
#endif

const vec2 kTaps8[8] = vec2[](vec2(-0.94, -0.4), vec2(0.95, -0.77), vec2(-0.09, -0.93), vec2(0.34, 0.29),
                              vec2(-0.92, 0.46), vec2(0.54, 0.92), vec2(-0.38, 0.83), vec2(0.82, 0.14));

// Share of the sun reaching a point (1 = lit), filtered over a few texels and fading out at the
// shadow distance.
float sunShadow(vec3 world, vec3 n, float ndl) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    if (uShadowParams.x < 0.5) return 1.0;
    float dist = length(uEye.xyz - world);
    float fade = clamp((uShadowParams.w - dist) / (uShadowParams.w * 0.2), 0.0, 1.0);
    // Looked up a little off the surface, further where the light grazes it: no acne.
    vec3 p = world + n * (uShadowParams.y * (1.2 + 2.0 * (1.0 - clamp(ndl, 0.0, 1.0))));
    vec3 c = (uShadowVP * vec4(p, 1.0)).xyz * 0.5 + 0.5;
    float t = uShadowMap.x;
#if SHADOW_TAPS <= 4
    float lit = texture(uShadowTex, c + vec3(-0.7, -0.7, 0.0) * t) + texture(uShadowTex, c + vec3(0.7, -0.7, 0.0) * t) +
                texture(uShadowTex, c + vec3(-0.7, 0.7, 0.0) * t) + texture(uShadowTex, c + vec3(0.7, 0.7, 0.0) * t);
    lit *= 0.25;
#else
    float lit = 0.0;
    for (int i = 0; i < 8; ++i) lit += texture(uShadowTex, c + vec3(kTaps8[i] * 1.6 * t, 0.0));
    lit *= 0.125;
#endif
    // Outside the map (or beyond its far side) counts as lit.
    vec2 outside = step(vec2(0.5), abs(c.xy - 0.5));
    fade *= (1.0 - max(outside.x, outside.y)) * step(c.z, 1.0);
    return 1.0 - (1.0 - lit) * uShadowParams.z * fade;
#endif
}

vec3 hemisphere(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbEquator.rgb, uAmbSky.rgb, n.y) : mix(uAmbEquator.rgb, uAmbGround.rgb, -n.y);
}

// Light reaching a surface: hemisphere ambient (times the baked occlusion), the sun with its
// shadow, point lights, a sheen of the sun for glossy surfaces and a rim around animals. The
// sun (light 0 when directional) is worked out apart from the loop: straight code is much
// cheaper than a loop of branches on software rasterisers.
vec3 shade(vec3 albedo, vec3 n, vec3 world, float ao, float gloss, float rim) {
    vec3 v = normalize(uEye.xyz - world);
    vec3 diffuse = hemisphere(n) * ao;
    vec3 spec = vec3(0.0);
    int count = int(uLightCount.x);
    int first = 0;
    if (uSunDir.w > 0.0) {
        first = 1;
        vec3 l = uSunDir.xyz;
        float ndl = dot(n, l);
        float sh = sunShadow(world, n, ndl);
        float wrap = clamp((ndl + 0.2) / 1.2, 0.0, 1.0);
        diffuse += uSunColor.rgb * (wrap * sh * (0.75 + 0.25 * ao));
        if (gloss > 0.0 && detailed()) {
            vec3 h = normalize(l + v);
            float e = max(dot(n, h), 0.0);
            // A power of about 8..90 by squaring: sharper with more gloss.
            float e2 = e * e, e4 = e2 * e2, e8 = e4 * e4, e16 = e8 * e8, e32 = e16 * e16;
            float lobe = mix(e8, e32 * e32, gloss);
            spec += uSunColor.rgb * (lobe * gloss * 0.35 * sh * step(0.0, ndl));
        }
    }
    for (int i = first; i < count; ++i) {
        vec3 l;
        float att = 1.0;
        if (uLightVec[i].w < 0.5) l = -uLightVec[i].xyz;
        else {
            vec3 d = uLightVec[i].xyz - world;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float r = clamp(1.0 - dist / max(uLightColor[i].a, 1e-3), 0.0, 1.0);
            att = r * r;
        }
        float wrap = clamp((dot(n, l) + 0.2) / 1.2, 0.0, 1.0);
        diffuse += uLightColor[i].rgb * (wrap * att);
    }
    vec3 c = albedo * diffuse + spec;
    if (rim > 0.0) {
        float f = 1.0 - clamp(dot(n, v), 0.0, 1.0);
        c += (uAmbSky.rgb * 0.5 + uSunColor.rgb * 0.35) * (f * f * f * rim * ao);
    }
    return c;
}
)";

// The sky's colour along a direction (linear): gradient, sun glow, drifting clouds, and at night
// stars and the moon. Water reflects the same sky.
const char* const kSky = R"(
float starHash(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }
vec3 skyColor(vec3 dir, bool detail, bool clouds) {
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(uSkyHorizon.rgb, uSkyTop.rgb, sqrt(y)) : mix(uSkyHorizon.rgb, uSkyBottom.rgb, sqrt(sqrt(-y)));
    float night = uSkyParams.y;
    float cs = max(dot(dir, uSunDir.xyz), 0.0) * uSunDir.w;
    vec3 sun = uSunColor.rgb / max(max(uSunColor.r, max(uSunColor.g, uSunColor.b)), 1e-3);
    // Powers by multiplication: pow is dear on software rasterisers and the sky covers a lot.
    float cs2 = cs * cs, cs4 = cs2 * cs2, cs6 = cs4 * cs2, cs12 = cs6 * cs6, cs48 = cs12 * cs12;
    cs48 *= cs48;
    c += sun * (cs4 * cs * 0.16 + cs48 * 0.3) * (1.0 - 0.75 * night) * (0.5 + 0.5 * uSkyTop.a);
#ifdef NIGHT
    if (y > 0.0) {
        vec3 q = dir * 140.0;
        vec3 cell = floor(q);
        float h = starHash(cell);
        vec3 at = cell + 0.5 + (vec3(starHash(cell + 1.3), starHash(cell + 2.7), starHash(cell + 4.1)) - 0.5) * 0.6;
        float d = length(q - at);
        float star = step(0.965, h) * smoothstep(0.22, 0.0, d) * (0.4 + 0.6 * fract(h * 91.0));
        star *= 0.75 + 0.25 * sin(uEye.w * kTau * 0.5 + h * 80.0);
        c += vec3(0.9, 0.93, 1.0) * star * night * smoothstep(0.0, 0.25, y);
    }
#endif
    float size = uSkyParams.z;
    float disc = smoothstep(1.0 - 0.00012 * size * (1.0 + 14.0 * night), 1.0 - 0.00005 * size * (1.0 + 14.0 * night), cs);
    vec3 discColor = night > 0.5 ? vec3(0.95, 0.93, 0.85) : sun * 6.0;
    if (clouds && y > 0.0 && uSkyParams.x > 0.0) {
        vec2 p = dir.xz / (y + 0.1);
        vec2 uv = p * 0.16;
        float n = texture(uNoise, uv + uCloudDrift.xy).r * 0.65 + texture(uNoise, uv * 3.0 + uCloudDrift.zw).g * 0.35;
        if (detail) n += (texture(uNoise, uv * 9.0 + uCloudDrift.zw * 2.0).b - 0.5) * 0.12;
        float cover = uSkyParams.x;
        float dens = smoothstep(1.0 - cover, 1.0 - cover + 0.3, n) * smoothstep(0.0, 0.22, y);
        float thick = smoothstep(1.0 - cover + 0.1, 1.0 - cover + 0.55, n);
        vec3 cloud = mix(uCloudColor.rgb, uCloudShade.rgb, thick);
        // Thin edges near the sun glow with it.
        cloud += sun * cs6 * (1.0 - thick) * 0.5 * (1.0 - night);
        c += discColor * disc * (1.0 - dens);
        c = mix(c, cloud, dens * 0.92);
    } else {
        c += discColor * disc * step(0.0, y);
    }
    return c;
}
// Sky and fog meet at the horizon: near it the sky fades into the fog colour, and below it
// (ground beyond the far edge) it is fog.
vec3 skyWithHaze(vec3 dir, bool detail, bool clouds) {
    vec3 c = skyColor(dir, detail, clouds);
    if (uFogParams.w > 0.0) {
        float h = 1.0 - clamp(dir.y, 0.0, 1.0), h2 = h * h, h8 = h2 * h2;
        h8 *= h8;
        c = mix(c, uFogColor.rgb, uFogParams.w * h8 * h2);
        if (dir.y < 0.0) c = uFogColor.rgb;
    }
    return c;
}
)";

// After the skinning code (gl_skinning.h), which declares aColor and skinVertex.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec4 uSway; // metres at the top, height, flutter, base
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef BOX_MAPPING
out vec3 vLocal;       // object-space position in metres
out vec3 vLocalNormal;
#endif
void main() {
    vec3 pos = aPos, nrm = aNormal;
    skinVertex(pos, nrm);
    vec4 w = uModel * vec4(pos, 1.0);
    w.xyz += windSway(w.xyz, uModel[3].xyz, uSway);
    vWorld = w.xyz;
    vNormal = uNormalMat * nrm;
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
#ifdef BOX_MAPPING
    vLocal = pos * vec3(length(uModel[0].xyz), length(uModel[1].xyz), length(uModel[2].xyz));
    vLocalNormal = nrm;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* const kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
#ifdef BOX_MAPPING
in vec3 vLocal;
in vec3 vLocalNormal;
#endif
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec4 uSurface;  // mapping, tiling, glossiness, rim
uniform vec4 uSurface2; // cutoff, variation, emission, global light
uniform vec4 uVariationColor;
#ifdef TERRAIN
uniform sampler2D uSplat;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uLayerTiling;
#endif
#ifdef WATER
uniform vec4 uWater; // ripple scale, ripple speed, reflection
uniform vec4 uDeep;
uniform vec4 uShallow;
#endif

// The picture's coordinates by the material's mapping: the mesh's own (0), projected from
// above in world space (2), or box mapping (1, its own program variant).
vec2 surfaceUv(float tiling) {
#ifdef BOX_MAPPING
    vec3 a = abs(vLocalNormal);
    vec2 uv = a.x > a.y && a.x > a.z ? vLocal.zy : (a.y > a.z ? vLocal.xz : vLocal.xy);
    return uv * tiling;
#else
    return (uSurface.x > 1.5 ? vWorld.xz : vUv) * tiling;
#endif
}

#ifdef WATER
void main() {
    float t = uEye.w * uWater.y;
    vec2 p = vWorld.xz * uWater.x;
    // Slopes of a few travelling waves and two drifting noise layers.
    vec2 g = vec2(0.0);
    const vec3 waves[4] = vec3[](vec3(0.8, 0.6, 2.1), vec3(-0.5, 0.86, 3.3), vec3(0.2, -0.98, 4.7), vec3(-0.9, -0.3, 6.1));
    for (int i = 0; i < 4; ++i) {
        float k = waves[i].z;
        g += waves[i].xy * (cos(dot(waves[i].xy, p) * k + t * kTau * (0.3 + 0.13 * float(i))) * 0.01 * k / (1.0 + float(i)));
    }
#ifdef DETAIL
    vec2 uv1 = p * 0.11 + vec2(t * 0.013, t * 0.007);
    vec2 uv2 = p * 0.19 - vec2(t * 0.009, t * 0.015);
    const float e = 1.0 / 256.0;
    float n1 = texture(uNoise, uv1).b, n2 = texture(uNoise, uv2).b;
    g += vec2(texture(uNoise, uv1 + vec2(e, 0.0)).b - n1, texture(uNoise, uv1 + vec2(0.0, e)).b - n1) * 2.5;
    g += vec2(texture(uNoise, uv2 + vec2(e, 0.0)).b - n2, texture(uNoise, uv2 + vec2(0.0, e)).b - n2) * 2.0;
#endif
    vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
    vec3 v = normalize(uEye.xyz - vWorld);
    vec3 r = reflect(-v, n);
    r.y = max(r.y, 0.02);
    // The cheapest level mirrors the sky's colours without its clouds.
    vec3 refl = skyWithHaze(normalize(r), false, detailed());
    float nv = max(dot(n, v), 0.0);
    float fres = clamp(0.06 + 0.94 * pow(1.0 - nv, 4.0), 0.0, 1.0) * uWater.z;
    float ndl = uSunDir.w > 0.0 ? max(dot(vec3(0.0, 1.0, 0.0), uSunDir.xyz), 0.0) : 0.0;
    float sh = sunShadow(vWorld, vec3(0.0, 1.0, 0.0), ndl);
    vec3 body = mix(toLinear(uShallow.rgb), toLinear(uDeep.rgb), clamp(1.0 - nv * 0.8, 0.0, 1.0));
    body *= uAmbSky.rgb + uAmbEquator.rgb * 0.5 + uSunColor.rgb * (ndl * 0.6 * sh);
    vec3 c = mix(body, refl, fres);
    float glint = pow(max(dot(r, uSunDir.xyz), 0.0), 350.0) * uSunDir.w;
    c += uSunColor.rgb * glint * 3.0 * sh;
    float alpha = mix(uColor.a, 1.0, fres);
    c *= uSurface2.w;
    fragColor = vec4(toScreen(applyFog(c, vWorld), true), alpha);
}
#else
void main() {
    vec4 tex = texture(uTex, surfaceUv(uSurface.y));
    vec4 tint = uColor;
#ifdef DETAIL
    if (uSurface2.y > 0.0) {
        // Soft patches between the two colours and a finer mottle break up the tiling (not at
        // the cheapest level: two more lookups a pixel cost it a sixth of its frame).
        float patchy = clamp(groundPatches(vWorld.xz) * 1.3 - 0.3, 0.0, 1.0);
        float mottle = 0.92 + 0.16 * texture(uNoise, vWorld.xz / 6.0).b;
        tint.rgb = mix(uColor.rgb, uVariationColor.rgb, patchy * uSurface2.y) * mottle;
    }
#endif
    vec4 base = tint * tex;
#ifdef TERRAIN
    // The other layers keep their own colours; the splat map paints them over the base.
    vec4 splat = texture(uSplat, vUv);
    base.rgb = mix(base.rgb, texture(uLayer1, vWorld.xz * uLayerTiling.x).rgb, splat.r);
    base.rgb = mix(base.rgb, texture(uLayer2, vWorld.xz * uLayerTiling.y).rgb, splat.g);
    base.rgb = mix(base.rgb, texture(uLayer3, vWorld.xz * uLayerTiling.z).rgb, splat.b);
#endif
#ifdef CUTOUT
    if (base.a < uSurface2.x) discard;
#endif
    vec3 albedo = toLinear(base.rgb * vColor.rgb);
#ifdef UNLIT
    vec3 c = albedo * uSurface2.w;
    fragColor = vec4(toScreen(applyFog(c, vWorld), false), base.a);
#else
    vec3 n = normalize(vNormal);
    // Double-sided: a face seen from behind is lit as its other side.
    if (dot(n, uEye.xyz - vWorld) < 0.0) n = -n;
    float ao = vColor.a;
#ifdef TERRAIN
    // The splat map's alpha is how occluded the ground is (creases, beside walls): finer than the
    // mesh's vertices.
    ao *= 1.0 - splat.a;
#endif
    vec3 c = shade(albedo, n, vWorld, ao, uSurface.z, uSurface.w);
    c = mix(c, albedo, clamp(uSurface2.z, 0.0, 1.0));
    c *= uSurface2.w;
#ifdef CUTOUT
    base.a = 1.0;
#endif
    fragColor = vec4(toScreen(applyFog(c, vWorld), true), base.a);
#endif
}
#endif
)";

// Shadow-map drawing: depth only (skinned meshes in their pose), cut-out surfaces keep their
// holes.
const char* const kDepthFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec4 uSurface2;
void main() {
#ifdef CUTOUT
    if ((uColor.a * texture(uTex, vUv).a) < uSurface2.x) discard;
#endif
}
)";

// One oversized triangle covers the screen without any vertex attributes: vertices 0, 1 and 2 land
// at (-1, -1), (3, -1) and (-1, 3), and clipping trims the rest. The draw must therefore use three
// vertices counted from 0, and the core profile still wants a vertex array object bound. The depth
// sits just short of the far plane, so with the usual depth range the sky passes a less-than test
// against a buffer cleared to 1 and still loses to nearer geometry already drawn. With w at 1,
// vNdc is interpolated linearly and equals the pixel's clip position.
const char* const kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

// Each pixel is taken back to a point on the far plane, and the line from the eye to that point is
// the direction whose sky colour is wanted. The division by p.w is needed because the inverse of a
// perspective matrix does not give w as 1. uInvViewProj has to be the inverse of the same view's
// uViewProj and match uEye, or the sky slides against the scene. applyFog is not called because
// skyWithHaze already blends in the fog colour. The shoulder keeps the bright sun disc in range:
// at exposure 1 a value of 6 becomes about 0.98 before the square root.
const char* const kSkyFs = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uEye.xyz);
    fragColor = vec4(toScreen(skyWithHaze(dir, detailed(), true), true), 1.0);
}
)";

// Ground cover: one mesh, many copies (placement, turn, tint per instance). Copies shrink into
// the ground between the fade distances; blades bend with the wind from their roots.
const char* const kCoverVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 5) in vec4 aColor;
layout(location = 8) in vec4 iPlacement;
layout(location = 9) in vec4 iTurn;
layout(location = 10) in vec4 iTint;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vAlbedo; // linear, a = occlusion
uniform float uPatchScale;
void main() {
    float d = length(iPlacement.xyz - uEye.xyz);
    float fade = smoothstep(uCover.y, uCover.x, d);
    float s = iPlacement.w * fade * uPatchScale;
    vec3 p = aPos * s;
    p = vec3(iTurn.x * p.x - iTurn.y * p.z, p.y, iTurn.y * p.x + iTurn.x * p.z);
    vec3 n = vec3(iTurn.x * aNormal.x - iTurn.y * aNormal.z, aNormal.y, iTurn.y * aNormal.x + iTurn.x * aNormal.z);
    float t = uEye.w;
    float ph = iTurn.z * kTau + dot(iPlacement.xz, vec2(0.21, 0.17));
    float gust = sin(kTau * 0.35 * t + ph) * 0.5 + sin(kTau * 0.9 * t + ph * 2.3) * 0.2 + 0.35;
    p.xz += vec2(uWind.x, uWind.y) * (gust * uWind.z * aUv.y * aUv.y * 0.1 * s);
    vWorld = iPlacement.xyz + p;
    vNormal = n;
    vec3 tint = mix(vec3(1.0), iTint.rgb, aUv.x);
    vAlbedo = vec4(toLinear(aColor.rgb * tint), aColor.a);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// A cheaper relative of shade: hemisphere ambient and the sun only, with no point lights, sheen or
// rim. The sun's colour is read from uLightColor[0] and its direction from uSunDir, so light 0
// must be the sun whenever uSunDir.w is above 0. The wrap is wider than in shade: a surface
// edge-on to the sun gets 0.3 / 1.3, about 0.23, against 0.17 there. Full occlusion removes the
// ambient but leaves 70 percent of the sun. vAlbedo was made linear per vertex, so calling
// toLinear here would darken it twice. Alpha stays 1, as copies leave by shrinking in kCoverVs and
// not by blending.
const char* const kCoverFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vAlbedo;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 light = hemisphere(n) * vAlbedo.a;
    if (uSunDir.w > 0.0) {
        float ndl = dot(n, uSunDir.xyz);
#ifdef COVER_SHADOWS
        float sh = sunShadow(vWorld, n, ndl);
#else
        float sh = 1.0;
#endif
        light += uLightColor[0].rgb * (clamp((ndl + 0.3) / 1.3, 0.0, 1.0) * sh * (0.7 + 0.3 * vAlbedo.a));
    }
    fragColor = vec4(toScreen(applyFog(vAlbedo.rgb * light, vWorld), true), 1.0);
}
)";

// Positions arrive in world space, since there is no model matrix here: particle corners must be
// placed and turned before upload. vWorld is passed on only so that the fragment stage can measure
// the fog distance from uEye. The attribute slots differ from the mesh programs: location 1 is the
// texture coordinate and location 2 the colour, where kMeshVs expects a normal and a texture
// coordinate, so the two vertex layouts cannot be swapped. The v coordinate is also used as given,
// while kMeshVs flips it.
const char* const kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Colour and texture are multiplied first and then squared by toLinear, while alpha is left as it
// is for blending. An additive particle skips fog because mixing in the fog colour would add that
// colour to the picture across the whole quad. The uniform only controls this choice; the matching
// blend mode has to be set by the caller. toScreen runs without the shoulder, so with exposure 1,
// warmth 0 and saturation 1 a value of 0.5 becomes 0.25 and returns to 0.5. Blending then happens
// between screen values, not linear light.
const char* const kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uAdditive;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    vec3 rgb = toLinear(c.rgb);
    // Glows add light and are not fogged; dust and smoke sit in the air like everything else.
    if (uAdditive != 1) rgb = applyFog(rgb, vWorld);
    fragColor = vec4(toScreen(rgb, false), c.a);
}
)";

// Maps positions from 0..uScreen to clip space: with uScreen at 800 by 600, the point (200, 300)
// becomes (-0.5, 0). There is no flip, so y = 0 is the bottom edge of the viewport, and neither
// part of uScreen may be zero. aLocal is the corner's offset from the middle of its shape and is
// meant to vary across it. aRound is interpolated too, so all corners of one shape must carry the
// same values. Depth is 0 throughout and gives no order between overlapping shapes.
const char* const kFlatVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aRound; // half size, radius, ring width
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vRound;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vRound = aRound;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// For a radius above 0, d is the signed distance to a rounded rectangle, negative inside, and it
// fades the alpha across one unit around the edge. Take half size (50, 20), radius 8 and ring 2:
// at local (50, 0) d is 0 and coverage 0.5; at (48, 0) d is -2 and the ring factor 0.5; at (40, 0)
// d is -10 and the ring factor 0, so the middle is empty. The edge is one pixel soft only if local
// units are pixels. A radius of 0 skips the ring as well, so the quad is filled. Colours are
// written without toLinear or toScreen.
const char* const kFlatFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vRound;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    float r = vRound.z;
    if (r > 0.0) {
        vec2 q = abs(vLocal) - (vRound.xy - vec2(r));
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
        // An outline keeps only the band just inside the edge.
        if (vRound.w > 0.0) c.a *= clamp(0.5 + d + vRound.w, 0.0, 1.0);
    }
    fragColor = c;
}
)";

} // namespace engine::glsl
