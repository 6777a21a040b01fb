/*
 * Generates a tiling four-channel noise picture once and reads it back on the CPU. Get fills each
 * channel from Fbm, which sums octaves of Lattice, and Stretch widens the contrast of the first
 * three. Sample filters the stored bytes rather than evaluating the noise again, and GroundPatches
 * mixes two such lookups. Fixed seeds make the result repeatable, so changing a seed or constant
 * changes everything that uses the picture.
 */
#include "engine/render/noise_texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/hash.h"

namespace engine {

namespace {

uint32_t Hash(uint32_t x) {
    return engine::Hash32(x);
}

// Value noise on a lattice of `cells` per side that wraps, smooth (quintic) between points.
float Lattice(float x, float y, int cells, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int ix, int iy) {
        // % keeps the sign of a negative index, so cells is added before the second %: with 4
        // cells, -1 becomes 3.
        ix = ((ix % cells) + cells) % cells;
        iy = ((iy % cells) + cells) % cells;
        return static_cast<float>(Hash(static_cast<uint32_t>(ix * 7919 + iy * 104729) ^ seed) & 0xffff) / 65535.0f;
    };
    // The slope and curvature of this curve are zero at 0 and 1, so no creases show along the
    // lattice lines.
    auto s = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    float sx = s(fx), sy = s(fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Octaves of lattice noise starting at `cells` features across the picture, 0..1.
float Fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles a whole number of cells, 4, 8, 16 and so on, so each one wraps
        // exactly at the picture's edge.
        int c = cells << o;
        sum += amp * Lattice(u * static_cast<float>(c), v * static_cast<float>(c), c, seed + static_cast<uint32_t>(o) * 1013);
        total += amp;
        amp *= 0.5f;
    }
    // Five octaves have weights adding up to 0.96875; dividing by that keeps the result within
    // 0..1.
    return sum / total;
}

// Spreads the narrow middle of summed noise back over 0..1.
float Stretch(float v) {
    // 0.5 stays put, 0.3 becomes 0.12, and values below about 0.24 end at 0.
    return std::clamp((v - 0.5f) * 1.9f + 0.5f, 0.0f, 1.0f);
}

} // namespace

const std::shared_ptr<Texture>& NoiseTexture::Get() {
    static const std::shared_ptr<Texture> t = [] {
        auto tex = std::make_shared<Texture>(kSize, kSize, Color{0, 0, 0, 0});
        tex->name = "noise";
        tex->repeat = tex->mipmaps = true;
        auto& px = tex->pixels();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Noise is taken at texel centres, matching the half-texel shift in Sample.
                float u = (static_cast<float>(x) + 0.5f) / kSize, v = (static_cast<float>(y) + 0.5f) / kSize;
                float ch[4] = {Stretch(Fbm(u, v, 4, 5, 11)), Stretch(Fbm(u, v, 4, 5, 57)),
                               Stretch(Fbm(u, v, 16, 3, 97)), Fbm(u, v, 64, 2, 131)};
                for (int c = 0; c < 4; ++c)
                    px[(static_cast<size_t>(y) * kSize + x) * 4 + c] =
                        static_cast<uint8_t>(std::clamp(ch[c], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        return tex;
    }();
    return t;
}

float NoiseTexture::Sample(Vector2 uv, int channel) {
    const auto& t = Get();
    const auto& px = t->pixels();
    // At uv 0 this gives -0.5, halfway between the last and the first texel, so the lookup blends
    // across the edge.
    float x = uv.x * kSize - 0.5f, y = uv.y * kSize - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int ix, int iy) {
        ix = ((ix % kSize) + kSize) % kSize;
        iy = ((iy % kSize) + kSize) % kSize;
        return px[(static_cast<size_t>(iy) * kSize + ix) * 4 + channel] / 255.0f;
    };
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

float NoiseTexture::GroundPatches(float x, float z) {
    // Two scales so the 256-texel repeat never shows across a field (kept equal to the shader's).
    float broad = Sample({x / 97.0f, z / 97.0f}, 0);
    // The offset and the other channel keep the scales from lining up at the origin. Together they
    // repeat only after 97 x 31 = 3007 units along an axis.
    float mid = Sample({x / 31.0f + 0.37f, z / 31.0f + 0.61f}, 1);
    return std::clamp(broad * 0.65f + mid * 0.35f, 0.0f, 1.0f);
}

} // namespace engine
