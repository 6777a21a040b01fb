#pragma once

// Turns a distance field into a closed triangle mesh: surface nets on a fine grid evaluated only
// near the surface, vertices pulled onto the surface, then simplified to a triangle budget.

#include <memory>

#include "tools/horse_gen/mesh.h"
#include "tools/horse_gen/sdf.h"

namespace hg {

struct SurfaceOptions {
    float cell = 0.008f;        // grid spacing, metres
    size_t targetTriangles = 14000;
    float maxError = 0.0015f;   // metres the simplifier may move the surface
    int threads = 8;
};

// The field's values on the meshing grid, kept for cheap lookups near the surface (gear is
// shaped from offsets of the body). Far from the surface the coarse grid answers, which is only
// good for telling near from far.
class DistanceGrid {
public:
    DistanceGrid() = default;
    DistanceGrid(vec3 lo, float cell, int nx, int ny, int nz, std::vector<float> values, int coarseStep,
                 std::vector<float> coarse)
        : m_lo(lo), m_cell(cell), m_n{nx, ny, nz}, m_v(std::move(values)), m_step(coarseStep), m_coarse(std::move(coarse)) {}
    float Distance(vec3 p) const;
    vec3 Gradient(vec3 p) const;
    bool empty() const { return m_v.empty(); }

private:
    float Coarse(vec3 p) const;
    vec3 m_lo{0};
    float m_cell = 1;
    int m_n[3]{0, 0, 0};
    std::vector<float> m_v;  // NaN where only the coarse grid knows
    int m_step = 4;
    std::vector<float> m_coarse;
};

// Mesh of the surface d = 0 inside [lo, hi]; normals from the field's gradient. With `grid`, the
// sampled values are handed back for later lookups.
Mesh Polygonize(const Sdf& sdf, vec3 lo, vec3 hi, const SurfaceOptions& opt);
Mesh Polygonize(const std::shared_ptr<const Sdf>& sdf, vec3 lo, vec3 hi, const SurfaceOptions& opt, DistanceGrid* grid);

// Bounds of every solid shape of the field, grown by `margin`.
void FieldBounds(const Sdf& sdf, float margin, vec3& lo, vec3& hi);

} // namespace hg
