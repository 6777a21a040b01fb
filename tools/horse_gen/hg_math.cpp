/*
 * Turns integer lattice points into repeatable pseudo-random values and builds smooth noise from
 * them. Hash3 feeds both noise families: Noise3 blends hashed corner gradients and Fbm3 stacks it
 * in octaves, while Worley3 hashes a feature point into each cell. No state is kept between calls,
 * so equal input and seed give an equal result.
 */
#include "tools/horse_gen/hg_math.h"

namespace hg {

// Both inputs must be non-zero, as they are normalised first.
quat RotationBetween(vec3 a, vec3 b) {
    a = glm::normalize(a);
    b = glm::normalize(b);
    float d = glm::dot(a, b);
    if (d > 0.999999f) return quat(1, 0, 0, 0);
    // Opposite directions have a zero cross product, so a half turn about some axis perpendicular
    // to a is used. If a lies along x, the first cross product vanishes and y takes over.
    if (d < -0.999999f) {
        vec3 axis = glm::cross(vec3(1, 0, 0), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(vec3(0, 1, 0), a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    vec3 c = glm::cross(a, b);
    // (1 + d, cross) points along the half-angle quaternion, so normalising is enough. For x onto
    // y, d = 0 and c = z, which gives 90 degrees about z.
    quat q(1 + d, c.x, c.y, c.z);
    return glm::normalize(q);
}

uint32_t HashName(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        // The cast keeps bytes above 127 the same whether char is signed or not.
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

uint32_t Hash3(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed ^ 0x27d4eb2du;
    h ^= uint32_t(x) * 0x8da6b343u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xd8163841u;
    h = (h << 11) | (h >> 21);
    h ^= uint32_t(z) * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

static vec3 Gradient(int x, int y, int z, uint32_t seed) {
    uint32_t h = Hash3(x, y, z, seed);
    // 12 edge directions of a cube, the classic gradient set.
    static const vec3 g[12] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
                               {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
    return g[h % 12];
}

// First and second derivatives are zero at 0 and 1, so neighbouring cells meet without a crease.
static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Noise3(vec3 p, uint32_t seed) {
    int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y)), z0 = int(std::floor(p.z));
    vec3 f = p - vec3(x0, y0, z0);
    float u = Fade(f.x), v = Fade(f.y), w = Fade(f.z);
    float n[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 is dx 1, dy 0, dz 1. The mixes below rely on this
        // order.
        int dx = i & 1, dy = (i >> 1) & 1, dz = (i >> 2) & 1;
        n[i] = glm::dot(Gradient(x0 + dx, y0 + dy, z0 + dz, seed), f - vec3(dx, dy, dz));
    }
    float x00 = Mix(n[0], n[1], u), x10 = Mix(n[2], n[3], u);
    float x01 = Mix(n[4], n[5], u), x11 = Mix(n[6], n[7], u);
    return Mix(Mix(x00, x10, v), Mix(x01, x11, v), w);
}

float Fbm3(vec3 p, uint32_t seed, int octaves, float lacunarity, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise3(p, seed + uint32_t(i) * 7919u);
        norm += amp;
        amp *= gain;
        p *= lacunarity;
    }
    // Dividing by the summed amplitudes keeps the range of a single octave; three octaves at gain
    // 0.5 divide by 1.75. At least one octave is needed.
    return sum / norm;
}

Cell Worley3(vec3 p, uint32_t seed) {
    int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y)), z0 = int(std::floor(p.z));
    Cell c{1e9f, 1e9f, 0, vec3(0)};
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int cx = x0 + dx, cy = y0 + dy, cz = z0 + dz;
                uint32_t h = Hash3(cx, cy, cz, seed);
                vec3 jitter(float(h & 1023) / 1023.0f, float((h >> 10) & 1023) / 1023.0f,
                            float((h >> 20) & 1023) / 1023.0f);
                // Feature points stay within 0.15 to 0.85 of their cell on each axis.
                vec3 fp = vec3(cx, cy, cz) + 0.15f + 0.7f * jitter;
                float d = glm::length(p - fp);
                if (d < c.f1) {
                    // The old nearest distance moves down to second before it is overwritten.
                    c.f2 = c.f1;
                    c.f1 = d;
                    // A changed seed keeps the id independent of the jitter bits.
                    c.id = float(Hash3(cx, cy, cz, seed ^ 0x5bd1e995u) & 0xffff) / 65535.0f;
                    c.center = fp;
                } else if (d < c.f2) {
                    c.f2 = d;
                }
            }
    return c;
}

} // namespace hg
