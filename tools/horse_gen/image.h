#pragma once

// RGBA pictures of the generator (8 bits per channel, sRGB, first row at the top).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/horse_gen/hg_math.h"

namespace hg {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h, vec4 fill = vec4(0, 0, 0, 1));
    vec4 Get(int x, int y) const;
    void Set(int x, int y, vec4 c);
    // Bilinear lookup at texture coordinates (u right, v down from the top row, as in glTF).
    vec4 Sample(vec2 uv) const;
};

// Encoded bytes; deterministic for the same pixels.
std::string EncodePng(const Image& img, bool withAlpha);
std::string EncodeJpeg(const Image& img, int quality);
bool WriteFile(const std::string& path, const std::string& bytes);

vec3 SrgbToLinear(vec3 c);
vec3 LinearToSrgb(vec3 c);

} // namespace hg
