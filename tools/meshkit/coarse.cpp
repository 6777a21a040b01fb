/*
 * Thins an indexed triangle list to about a quarter of its triangles over the same vertices, and
 * returns an empty list when the mesh is too small or too little was saved.
 */
#include <meshoptimizer.h>

#include "tools/meshkit/meshkit.h"

namespace meshkit {

std::vector<uint32_t> CoarseTriangles(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                                      float maxError, size_t minTriangles) {
    if (positions.empty() || indices.size() / 3 < minTriangles) return {};
    const float scale = meshopt_simplifyScale(&positions[0].x, positions.size(), sizeof(Vec3));
    std::vector<uint32_t> out(indices.size());
    // The target rounds down to whole triangles: 3000 indices aim for 750. meshoptimizer takes a
    // relative error here, so dividing by the scale lets maxError be a distance in position units.
    out.resize(meshopt_simplify(out.data(), indices.data(), indices.size(), &positions[0].x, positions.size(),
                                sizeof(Vec3), indices.size() / 12 * 3, maxError / scale, 0, nullptr));
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 2 < out.size(); t += 3)
        if (out[t] != out[t + 1] && out[t + 1] != out[t + 2] && out[t] != out[t + 2])
            kept.insert(kept.end(), {out[t], out[t + 1], out[t + 2]});
    if (kept.empty() || kept.size() * 3 > indices.size() * 2) return {};
    // In the order a vertex cache likes: the coarse set is drawn where vertex work counts most.
    std::vector<uint32_t> ordered(kept.size());
    meshopt_optimizeVertexCache(ordered.data(), kept.data(), kept.size(), positions.size());
    return ordered;
}

} // namespace meshkit
