#pragma once

// Paints a texture for an unwrapped mesh: every texel of every triangle asks a callback for its
// colour at the matching surface point; empty texels next to charts take their neighbours'
// colours so filtering never reaches the background.

#include <functional>

#include "tools/horse_gen/image.h"
#include "tools/horse_gen/mesh.h"

namespace hg {

// Triangle index and barycentric weights of a texel's surface point.
struct TexelPoint {
    vec3 pos, nrm;
    size_t tri;
    vec3 bary;
};

Image BakeTexture(const Mesh& m, int size, const std::function<vec4(const TexelPoint&)>& color, int threads = 8,
                  int dilate = 6);

} // namespace hg
