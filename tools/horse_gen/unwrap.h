#pragma once

// Texture coordinates for generated meshes: the surface is cut into charts of triangles that face
// about the same way and do not overlap when flattened, each chart is projected on its own plane,
// and the charts are packed into the unit square. Coats are painted from 3D positions afterwards,
// so seams between charts do not show.

#include "tools/horse_gen/mesh.h"

namespace hg {

struct UnwrapOptions {
    int textureSize = 1024;
    int padding = 4;          // texels kept free around each chart
    float coneDegrees = 52;   // how far a chart's normals may turn from its first triangle's
};

struct UnwrapResult {
    size_t charts = 0;
    float texelsPerMetre = 0;
};

// Rewrites `m` with one vertex per (vertex, chart) and fills `m.uv` (v runs down, as in glTF).
UnwrapResult Unwrap(Mesh& m, const UnwrapOptions& opt);

} // namespace hg
