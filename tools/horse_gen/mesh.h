#pragma once

// Triangle meshes of the generator: positions in the rest pose, normals, texture coordinates and
// up to four bone weights per vertex.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/horse_gen/hg_math.h"

namespace hg {

struct Skin4 {
    std::array<uint16_t, 4> bone{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
};

struct Mesh {
    std::vector<vec3> pos, nrm;
    std::vector<vec2> uv;
    std::vector<Skin4> skin;
    std::vector<vec4> color;  // optional per-vertex tint (linear 0..1), empty when unused
    std::vector<uint32_t> idx;

    size_t VertexCount() const { return pos.size(); }
    size_t TriangleCount() const { return idx.size() / 3; }
    // Appends another mesh (all attributes that this one has must be present there too).
    void Append(const Mesh& m);
    // Smooth normals from the triangles (area weighted).
    void ComputeNormals();
};

// Number of directed edges without an opposite partner: 0 for a closed surface with consistent
// winding (edges where two sheets touch, used four times, still count as closed).
size_t OpenEdgeCount(const std::vector<uint32_t>& idx);

} // namespace hg
