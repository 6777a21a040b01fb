#pragma once

// Turns a distance field into a closed triangle mesh: surface nets on a fine grid evaluated only
// near the surface, vertices pulled onto the surface, then simplified to a triangle budget.

#include "tools/horse_gen/mesh.h"
#include "tools/horse_gen/sdf.h"

namespace hg {

struct SurfaceOptions {
    float cell = 0.008f;        // grid spacing, metres
    size_t targetTriangles = 14000;
    float maxError = 0.0015f;   // metres the simplifier may move the surface
    int threads = 8;
};

// Mesh of the surface d = 0 inside [lo, hi]; normals from the field's gradient.
Mesh Polygonize(const Sdf& sdf, vec3 lo, vec3 hi, const SurfaceOptions& opt);

// Bounds of every solid shape of the field, grown by `margin`.
void FieldBounds(const Sdf& sdf, float margin, vec3& lo, vec3& hi);

} // namespace hg
