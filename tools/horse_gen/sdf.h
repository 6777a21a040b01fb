#pragma once

// Signed distance shapes that the generator blends into smooth bodies: ellipsoids and tubes with
// egg-shaped cross sections along a path, joined by smooth unions and carved by smooth
// subtractions. Each shape also names the bones that move it, which gives the skin weights.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/horse_gen/hg_math.h"

namespace hg {

// One cross-section of a tube: centre, half width, half height above and below the centre. The
// ring moves with `bone`, blended towards `bone2` by `blend` (0..1).
struct Ring {
    vec3 center{0};
    float width = 0.05f, up = 0.05f, down = 0.05f;
    int bone = -1, bone2 = -1;
    float blend = 0;
};

// A bone and its share of a point's movement.
struct BoneShare {
    int bone;
    float weight;
};

class Shape {
public:
    virtual ~Shape() = default;
    virtual float Distance(vec3 p) const = 0;
    // The bones that move the shape near p (tubes blend along their length).
    virtual void Bones(vec3 p, std::vector<BoneShare>& out) const;
    // Conservative bounds: no point farther than `radius` from `center` is inside.
    vec3 center{0};
    float radius = 1;
    int bone = -1;  // the bone that moves shapes other than tubes
    std::string name;
};

class Ellipsoid : public Shape {
public:
    Ellipsoid(vec3 c, vec3 radii, quat rotation = quat(1, 0, 0, 0));
    float Distance(vec3 p) const override;

private:
    vec3 m_radii;
    quat m_inv;
};

// A ring-shaped bulge (eyelids): major radii in the ring's plane (x, y of `rotation`), round
// cross-section of radius `minor`; the ring's axis is the rotated z.
class Torus : public Shape {
public:
    Torus(vec3 c, vec2 major, float minor, quat rotation);
    float Distance(vec3 p) const override;

private:
    vec2 m_major;
    float m_minor;
    quat m_inv;
};

// A shape given by a distance function (regions that cut gear out of a shell round the body).
class FuncShape : public Shape {
public:
    FuncShape(std::function<float(vec3)> f, vec3 c, float r) : m_f(std::move(f)) {
        center = c;
        radius = r;
    }
    float Distance(vec3 p) const override { return m_f(p); }

private:
    std::function<float(vec3)> m_f;
};

// A tube through a series of rings; the cross-section is an ellipse whose upper and lower halves
// can differ (egg shapes). "Up" is the rings' plane direction closest to `upHint`.
class Tube : public Shape {
public:
    Tube(std::vector<Ring> rings, vec3 upHint, bool capStart = true, bool capEnd = true);
    float Distance(vec3 p) const override;
    void Bones(vec3 p, std::vector<BoneShare>& out) const override;
    const std::vector<Ring>& rings() const { return m_rings; }

private:
    float SegmentDistance(size_t i, vec3 p, float* tOut) const;
    std::vector<Ring> m_rings;
    std::vector<vec3> m_side, m_upv;  // per ring: lateral and up unit axes
    // Bounding spheres of runs of segments, so a lookup skips most of a long tube.
    struct Chunk {
        vec3 center;
        float radius;
        size_t first, last;  // segment range [first, last)
    };
    std::vector<Chunk> m_chunks;
    bool m_capStart, m_capEnd;
};

// Resamples rings along a Catmull-Rom curve so a tube bends smoothly (`step` metres apart).
std::vector<Ring> SmoothRings(const std::vector<Ring>& keys, float step);

// A tree of shapes: smooth unions and subtractions.
struct SdfNode {
    enum Kind { Leaf, Union, Subtract, Intersect } kind = Leaf;
    float k = 0;  // blend width
    std::shared_ptr<Shape> shape;
    std::vector<SdfNode> children;  // Union: all; Subtract: first minus the rest
    // Bounding sphere of the solid part of this subtree (set by Sdf::Finalize).
    vec3 center{0};
    float radius = 1e9f;
};

class Sdf {
public:
    SdfNode root;
    // Everything below this height is cut away (flat hoof soles on the ground).
    float floorY = -1e9f;
    // Computes the subtrees' bounds; call once after building the tree.
    void Finalize();
    float Distance(vec3 p) const;
    vec3 Gradient(vec3 p, float h) const;
    // Every leaf shape, in tree order.
    std::vector<const Shape*> Leaves() const;
    // Leaf shapes that add to the body (not carving ones), in tree order.
    std::vector<const Shape*> Solids() const;
};

SdfNode Leaf(std::shared_ptr<Shape> s);
SdfNode UnionOf(float k, std::vector<SdfNode> children);
SdfNode SubtractOf(float k, SdfNode base, std::vector<SdfNode> cut);
SdfNode IntersectOf(float k, std::vector<SdfNode> children);

} // namespace hg
