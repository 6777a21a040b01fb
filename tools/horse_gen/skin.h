#pragma once

// Bone weights for a mesh made from a distance field: every vertex follows the shapes nearest to
// it (each shape knows its bones), blended over a few centimetres and smoothed over the mesh so
// joints bend without creases.

#include <vector>

#include "tools/horse_gen/mesh.h"
#include "tools/horse_gen/sdf.h"

namespace hg {

struct SkinOptions {
    float falloff = 0.015f;  // metres over which a farther shape's influence halves and more
    int smoothPasses = 3;
};

void ComputeSkin(Mesh& mesh, const Sdf& sdf, const SkinOptions& opt);

// Keeps the four largest weights of a bone/weight list, normalised.
Skin4 TopFour(std::vector<BoneShare> shares);

// Neighbouring vertices of every vertex (by the triangles), sorted.
std::vector<std::vector<uint32_t>> VertexNeighbours(const Mesh& m);

} // namespace hg
