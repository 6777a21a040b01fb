/*
 * Stores pictures as 8-bit RGBA and moves them between float colours, encoded bytes and disk. Set
 * and Get convert between floats in 0..1 and bytes, and Sample blends four Get results. The
 * encoders collect stb's output in a string that WriteFile can store.
 */
#include "tools/horse_gen/image.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stb_image_write.h>

namespace hg {

Image::Image(int w, int h, vec4 fill) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(x, y, fill);
}

vec4 Image::Get(int x, int y) const {
    // Coordinates outside the picture read the nearest edge pixel; the picture must have at least
    // one pixel.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return vec4(p[0], p[1], p[2], p[3]) * (1.0f / 255.0f);
}

// Unlike Get, x and y are not clamped and must be inside the picture. Colour is clamped and
// rounded, so 0.5 is stored as 128.
void Image::Set(int x, int y, vec4 c) {
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(std::lround(Saturate(c[i]) * 255.0f));
}

vec4 Image::Sample(vec2 uv) const {
    // The half-pixel shift puts samples on pixel centres. At width 4, u = 0.125 gives fx = 0,
    // exactly pixel 0; u = 0 gives -0.5, where both neighbours clamp to pixel 0.
    float fx = uv.x * float(width) - 0.5f, fy = uv.y * float(height) - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    vec4 a = glm::mix(Get(x0, y0), Get(x0 + 1, y0), tx);
    vec4 b = glm::mix(Get(x0, y0 + 1), Get(x0 + 1, y0 + 1), tx);
    return glm::mix(a, b, ty);
}

namespace {
// stb may deliver the bytes in several pieces, so they are appended; ctx is the output string.
void Append(void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
}
} // namespace

std::string EncodePng(const Image& img, bool withAlpha) {
    std::string out;
    if (withAlpha) {
        stbi_write_png_to_func(Append, &out, img.width, img.height, 4, img.rgba.data(), img.width * 4);
    } else {
        // Alpha is dropped by repacking to three tightly packed bytes per pixel.
        std::vector<uint8_t> rgb(size_t(img.width) * size_t(img.height) * 3);
        for (size_t i = 0, n = size_t(img.width) * size_t(img.height); i < n; ++i)
            for (int c = 0; c < 3; ++c) rgb[i * 3 + size_t(c)] = img.rgba[i * 4 + size_t(c)];
        stbi_write_png_to_func(Append, &out, img.width, img.height, 3, rgb.data(), img.width * 3);
    }
    return out;
}

std::string EncodeJpeg(const Image& img, int quality) {
    std::string out;
    stbi_write_jpg_to_func(Append, &out, img.width, img.height, 4, img.rgba.data(), quality);
    return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    // Write beside the target and rename, so a reader never sees half a file.
    std::string tmp = path + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) return false;
        o.write(bytes.data(), std::streamsize(bytes.size()));
        if (!o) return false;
    }
    // The block above has closed the stream before the rename. The error code makes a failed
    // rename return false instead of throwing.
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

vec3 SrgbToLinear(vec3 c) {
    vec3 r;
    // Linear near black and a power curve above; 0.5 becomes about 0.214. Input is not clamped
    // here, but LinearToSrgb does clamp.
    for (int i = 0; i < 3; ++i) r[i] = c[i] <= 0.04045f ? c[i] / 12.92f : std::pow((c[i] + 0.055f) / 1.055f, 2.4f);
    return r;
}

vec3 LinearToSrgb(vec3 c) {
    vec3 r;
    for (int i = 0; i < 3; ++i) {
        float v = Saturate(c[i]);
        r[i] = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
    }
    return r;
}

} // namespace hg
