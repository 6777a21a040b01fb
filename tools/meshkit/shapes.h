#pragma once

// Small mesh builders for tools and tests: primitives, swept tubes, normals and simple skinning.

#include "tools/meshkit/meshkit.h"

namespace meshkit {

// A box centred on the origin.
Mesh Box(Vec3 size);
// A sphere centred on the origin; u runs around y, v from the top pole down.
Mesh Sphere(float radius, int segments = 24, int rings = 12);

// One cross-section of a tube: an ellipse around `center`, facing along the tube's direction.
struct Ring {
    Vec3 center{0};
    float radiusX = 0.1f; // across, along the side axis
    float radiusY = 0.1f; // across, along the up axis
};
// A tube through the rings (at least two), `sides` vertices around, closed at the ends with
// flat caps when asked. `up` picks the ring orientation: radiusY lies towards it. u runs
// around, v along the tube.
Mesh Tube(const std::vector<Ring>& rings, int sides = 16, bool capStart = true, bool capEnd = true,
          Vec3 up = Vec3(0, 1, 0));

// Smooth normals weighted by triangle area.
void ComputeNormals(Mesh& m);
// Appends src, moved by `transform`, to dst (attributes that one side lacks get defaults).
void Append(Mesh& dst, const Mesh& src, const Mat4& transform = Mat4(1));
// Gives every vertex the same colour.
void Paint(Mesh& m, Vec4 color);

// Binds every vertex to one joint (index into the skin's joint list).
void SkinRigid(Mesh& m, uint16_t joint);
// A bone for SkinToBones: the segment from `from` to `to` in model space, owned by `joint`.
struct Bone {
    uint16_t joint = 0;
    Vec3 from{0}, to{0};
    float reach = 0.15f; // distance over which its influence fades to half
};
// Weights each vertex by its distance to the bones (the nearest four, normalised).
void SkinToBones(Mesh& m, const std::vector<Bone>& bones);

} // namespace meshkit
