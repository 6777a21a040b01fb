#include "tools/scenery_gen/geom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/core/hash.h"

namespace sg {

namespace {

// The fourth coordinate of 1 lets the matrix's translation act on the point.
vec3 Transform(const mat4& m, vec3 p) {
    return vec3(m * vec4(p, 1));
}
// Drops the translation and restores unit length. Normals stay square to their surfaces while the
// matrix turns, mirrors or scales evenly. A zero vector comes back as straight up instead of
// dividing by zero.
vec3 Direction(const mat4& m, vec3 d) {
    vec3 r = glm::mat3(m) * d;
    float l = glm::length(r);
    return l > 0 ? r / l : vec3(0, 1, 0);
}

// Two unit vectors across `n` (a stable choice for every direction).
void Basis(vec3 n, vec3& t, vec3& b) {
    // `n` must have unit length. Matching the sign to n.z keeps the divisor at 1 or more in size:
    // for n = (0, 0, -1) it is -2, where a fixed +1 would give zero.
    float sign = n.z >= 0 ? 1.0f : -1.0f;
    float a = -1.0f / (sign + n.z);
    float c = n.x * n.y * a;
    t = vec3(1 + sign * n.x * n.x * a, sign * c, -sign * n.x);
    b = vec3(c, sign + n.y * n.y * a, -n.y);
}

// The sRGB curve, with its straight piece near black: 0.5 becomes about 0.214. Clamping first
// keeps tints brightened past 1 in range.
float ToLinear(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

} // namespace

uint32_t Hash(uint32_t x) {
    return engine::Hash32(x);
}

// Keeps the top 24 bits, which a float holds exactly, so the result can reach 0 but not 1. Hashing
// `b` and `c` before mixing in `a` keeps swapped arguments from giving the same value.
float Hash01(uint32_t a, uint32_t b, uint32_t c) {
    return float(Hash(a * 0x9E3779B1U ^ Hash(b + 0x85EBCA77U * c + 0x27d4eb2fU)) >> 8) / float(1u << 24);
}

namespace {
// The slope is zero at 0 and 1, so noise cells join without creases.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}
// The casts wrap negative coordinates to large unsigned numbers, so the lattice carries on across
// zero.
float Lattice2(int x, int y, uint32_t seed) {
    return Hash01(uint32_t(x) * 73856093U, uint32_t(y) * 19349663U, seed);
}
float Lattice3(int x, int y, int z, uint32_t seed) {
    return Hash01(uint32_t(x) * 73856093U ^ uint32_t(z) * 83492791U, uint32_t(y) * 19349663U, seed);
}
} // namespace

float Noise2(float x, float y, uint32_t seed) {
    // floor rather than a plain cast, which would round negative values towards zero: x = -0.25
    // belongs to cell -1 at fraction 0.75.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float tx = Smooth(x - float(x0)), ty = Smooth(y - float(y0));
    float a = Lattice2(x0, y0, seed), b = Lattice2(x0 + 1, y0, seed);
    float c = Lattice2(x0, y0 + 1, seed), d = Lattice2(x0 + 1, y0 + 1, seed);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

// Dividing by the summed weights keeps the result between 0 and 1 whatever the octave count: three
// octaves weigh 0.5, 0.25 and 0.125 and are divided by 0.875. At least one octave is needed, or
// this divides zero by zero.
float Fbm2(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise2(x, y, seed + uint32_t(o) * 101U) * amp;
        norm += amp;
        // A factor slightly off 2 and a shift keep the octaves' lattices from lining up, which
        // would show as a grid.
        x = x * 2.03f + 17.1f, y = y * 2.03f - 9.7f;
        amp *= 0.5f;
    }
    return sum / norm;
}

float Noise3(vec3 p, uint32_t seed) {
    int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y)), z0 = int(std::floor(p.z));
    vec3 t(Smooth(p.x - float(x0)), Smooth(p.y - float(y0)), Smooth(p.z - float(z0)));
    float v[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) v[i][j][k] = Lattice3(x0 + i, y0 + j, z0 + k, seed);
    // Blends along x for given y and z corners. The return line then blends those four values
    // along y and finally z.
    auto lx = [&](int j, int k) { return glm::mix(v[0][j][k], v[1][j][k], t.x); };
    return glm::mix(glm::mix(lx(0, 0), lx(1, 0), t.y), glm::mix(lx(0, 1), lx(1, 1), t.y), t.z);
}

// Finds the part by name or creates it. For a name that exists the `material` argument is ignored,
// so the first call decides it.
Part& Model::P(const std::string& part, const std::string& material) {
    for (Part& p : parts)
        if (p.name == part) return p;
    parts.push_back(Part{});
    parts.back().name = part;
    parts.back().material = material;
    return parts.back();
}

// Takes local coordinates and stores placed ones, so changing `xf` or the tint later leaves
// earlier vertices alone. The four arrays grow together and share one index. Alpha starts at 1,
// fully lit, until BakeOcclusion overwrites it.
uint32_t Model::Vertex(Part& p, vec3 local, vec3 localNormal, vec2 uv) {
    p.pos.push_back(Transform(xf, local));
    p.nrm.push_back(Direction(xf, localNormal));
    p.uv.push_back(uv);
    p.col.push_back(vec4(tint, 1));
    return uint32_t(p.pos.size() - 1);
}

namespace {
// Appends triangle a, b, c of p's vertices to `to`, wound to face `outward` (placed).
void AddFacing(std::vector<uint32_t>& to, const Part& p, uint32_t a, uint32_t b, uint32_t c, vec3 outward) {
    // The cross product points to the side from which a, b, c run counter-clockwise. For (0,0,0),
    // (1,0,0), (0,1,0) that is +z, so an outward of -z stores a, c, b. Positions here are already
    // placed, so `outward` must be too, and a mirroring transform is handled by the same test.
    vec3 n = glm::cross(p.pos[b] - p.pos[a], p.pos[c] - p.pos[a]);
    if (glm::dot(n, outward) >= 0)
        to.insert(to.end(), {a, b, c});
    else
        to.insert(to.end(), {a, c, b});
}
} // namespace

// `outward` is in local space here, unlike in AddFacing. It only has to lie on the correct side of
// the triangle; its length and exact angle do not matter.
void Model::Tri(Part& p, uint32_t a, uint32_t b, uint32_t c, vec3 outward) {
    AddFacing(p.idx, p, a, b, c, Direction(xf, outward));
}

// The corners go round the edge in order: s runs from a to b and t from a to d. A positive `cell`
// cuts the face into a grid, which gives baked occlusion more vertices to vary over.
void Model::Quad(Part& p, vec3 a, vec3 b, vec3 c, vec3 d, vec2 ua, vec2 ub, vec2 uc, vec2 ud, vec3 outward,
                 float cell) {
    int nu = 1, nv = 1;
    if (cell > 0) {
        // The longer of two opposite edges sets the count: 3 m with a cell of 0.5 gives 6 steps.
        // The cap of 64 means that very long faces get larger cells than asked for.
        nu = std::clamp(int(std::ceil(std::max(glm::length(b - a), glm::length(c - d)) / cell)), 1, 64);
        nv = std::clamp(int(std::ceil(std::max(glm::length(d - a), glm::length(c - b)) / cell)), 1, 64);
    }
    vec3 n = glm::cross(b - a, d - a);
    if (glm::dot(n, outward) < 0) n = -n;
    // A face whose edges at `a` span no area has no normal of its own, so it borrows the given
    // direction.
    n = glm::length(n) > 0 ? glm::normalize(n) : outward;
    const uint32_t base = uint32_t(p.pos.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            float s = float(i) / float(nu), t = float(j) / float(nv);
            vec3 q = glm::mix(glm::mix(a, b, s), glm::mix(d, c, s), t);
            vec2 u = glm::mix(glm::mix(ua, ub, s), glm::mix(ud, uc, s), t);
            Vertex(p, q, n, u);
        }
    const uint32_t row = uint32_t(nu + 1);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            uint32_t v0 = base + uint32_t(j) * row + uint32_t(i);
            Tri(p, v0, v0 + 1, v0 + row + 1, n);
            Tri(p, v0, v0 + row + 1, v0 + row, n);
        }
}

// Makes a fan from the first point, so the outline must be convex, or at least fully visible from
// that point. `outward` must not be zero, as it is normalized into the vertex normal. The minus
// sign makes v fall as a point moves along `vAxis`.
void Model::Polygon(Part& p, const std::vector<vec3>& points, vec3 outward, vec3 uAxis, vec3 vAxis) {
    if (points.size() < 3) return;
    const uint32_t base = uint32_t(p.pos.size());
    for (vec3 q : points) Vertex(p, q, glm::normalize(outward), vec2(glm::dot(q, uAxis), -glm::dot(q, vAxis)));
    for (uint32_t i = 1; i + 1 < points.size(); ++i) Tri(p, base, base + i, base + i + 1, outward);
}

void Model::Box(Part& p, vec3 center, vec3 size, Grain grain, float cell, bool bottom) {
    const vec3 h = size * 0.5f;
    // The grain is used as an axis number from here on: 0 for x, 1 for y, 2 for z.
    const int g = int(grain);
    for (int k = 0; k < 3; ++k)
        for (float s : {1.0f, -1.0f}) {
            if (k == 1 && s < 0 && !bottom) continue;
            // `k` is the axis the face looks along; `i` and `j` are the two axes lying in it.
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            vec3 n(0), ei(0), ej(0);
            n[k] = s;
            ei[i] = 1, ej[j] = 1;
            // Picture axes: v along the grain where the face holds it.
            vec3 ua = ei, va = ej;
            // On the z face i is x and j is y. Grain X swaps the two so that v runs along x, while
            // grain Y already has v along y and needs nothing.
            if (g == i) std::swap(ua, va);
            else if (g != j) {
                // End grain: keep the picture upright on side faces.
                if (i == 1) std::swap(ua, va);
            }
            vec3 c0 = center + n * h[k];
            vec3 corners[4] = {c0 - ei * h[i] - ej * h[j], c0 + ei * h[i] - ej * h[j], c0 + ei * h[i] + ej * h[j],
                               c0 - ei * h[i] + ej * h[j]};
            vec2 uvs[4];
            // Picture coordinates come from the local position, not from 0 to 1, so the texture
            // keeps its scale whatever the box's size.
            for (int q = 0; q < 4; ++q) uvs[q] = vec2(glm::dot(corners[q], ua), -glm::dot(corners[q], va));
            Quad(p, corners[0], corners[1], corners[2], corners[3], uvs[0], uvs[1], uvs[2], uvs[3], n, cell);
        }
}

void Model::Beam(Part& p, vec3 a, vec3 b, float width, float height, float cell) {
    vec3 d = b - a;
    float len = glm::length(d);
    if (len <= 0) return;
    vec3 dir = d / len;
    // The reference must not be nearly parallel to the beam, or the cross product below shrinks
    // towards zero. Within about 18 degrees of vertical z replaces y.
    vec3 ref = std::abs(dir.y) > 0.95f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    vec3 side = glm::normalize(glm::cross(ref, dir));
    vec3 up = glm::cross(dir, side);
    // Local z runs along the beam and the origin sits at `a`, which is why the box is centred at
    // half the length. A beam along +z keeps the axes as they are.
    mat4 frame(vec4(side, 0), vec4(up, 0), vec4(dir, 0), vec4(a, 1));
    auto g = Push();
    xf = xf * frame;
    Box(p, vec3(0, 0, len * 0.5f), vec3(width, height, len), Grain::Z, cell);
}

void Model::Cylinder(Part& p, vec3 base, float rBottom, float rTop, float height, int sides, bool capTop,
                     bool capBottom) {
    auto g = Push();
    Translate(base);
    Lathe(p, {vec2(rBottom, 0), vec2(rTop, height)}, sides, capTop, capBottom);
}

// Turns a profile of (radius, height) points round the y axis. The points must run from bottom to
// top, because the normals are taken to the right of that direction; the reverse order would face
// the surface inwards.
void Model::Lathe(Part& p, const std::vector<vec2>& profile, int sides, bool capTop, bool capBottom) {
    if (profile.size() < 2 || sides < 3) return;
    float rMax = 0;
    for (vec2 q : profile) rMax = std::max(rMax, q.x);
    // Profile normals from the neighbouring segments.
    std::vector<vec2> pn(profile.size());
    for (size_t i = 0; i < profile.size(); ++i) {
        // Spans both neighbours, so inner points get an averaged normal and the surface shades
        // smoothly. For a cone from (1, 0) to (0, 1) the step is (-1, 1) and the normal points
        // equally out and up.
        vec2 t = profile[std::min(i + 1, profile.size() - 1)] - profile[i > 0 ? i - 1 : 0];
        vec2 n(t.y, -t.x);
        pn[i] = glm::length(n) > 0 ? glm::normalize(n) : vec2(1, 0);
    }
    std::vector<float> along(profile.size(), 0);
    for (size_t i = 1; i < profile.size(); ++i) along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
    const uint32_t base = uint32_t(p.pos.size());
    for (size_t i = 0; i < profile.size(); ++i)
        for (int s = 0; s <= sides; ++s) {
            float a = float(s) / float(sides) * 2 * kPi;
            vec3 dir(std::sin(a), 0, std::cos(a));
            vec3 q = dir * profile[i].x + vec3(0, profile[i].y, 0);
            vec3 n = dir * pn[i].x + vec3(0, pn[i].y, 0);
            // u is measured at the widest ring, so narrower rings squeeze the picture. v is 0 at
            // the last profile point and goes negative towards the first.
            Vertex(p, q, n, vec2(float(s) / float(sides) * 2 * kPi * rMax, -(along.back() - along[i])));
        }
    const uint32_t row = uint32_t(sides + 1);
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (uint32_t s = 0; s < uint32_t(sides); ++s) {
            uint32_t a = base + uint32_t(i) * row + s, b = a + row;
            // Both ends lie on the axis, so the segment has no surface.
            if (profile[i].x <= 0 && profile[i + 1].x <= 0) continue;
            // The segment faces out along its profile normal at its middle angle.
            float ax = (float(s) + 0.5f) / float(sides) * 2 * kPi;
            vec2 pnm = glm::normalize(pn[i] + pn[i + 1]);
            vec3 nrm = vec3(std::sin(ax), 0, std::cos(ax)) * pnm.x + vec3(0, pnm.y, 0);
            Tri(p, a, a + 1, b + 1, nrm);
            Tri(p, a, b + 1, b, nrm);
        }
    auto cap = [&](size_t i, float ny) {
        if (profile[i].x <= 0) return;
        // Caps get vertices of their own: the wall's normals point sideways and would blur the
        // edge. An end with zero radius is already closed and gets no cap.
        const uint32_t c = Vertex(p, vec3(0, profile[i].y, 0), vec3(0, ny, 0), vec2(0, 0));
        const uint32_t first = uint32_t(p.pos.size());
        for (int s = 0; s <= sides; ++s) {
            float a = float(s) / float(sides) * 2 * kPi;
            vec3 q(std::sin(a) * profile[i].x, profile[i].y, std::cos(a) * profile[i].x);
            Vertex(p, q, vec3(0, ny, 0), vec2(q.x, q.z));
        }
        for (uint32_t s = 0; s < uint32_t(sides); ++s) Tri(p, c, first + s, first + s + 1, vec3(0, ny, 0));
    };
    if (capTop) cap(profile.size() - 1, 1);
    if (capBottom) cap(0, -1);
}

// Builds a frame with y along the rod, the axis Lathe turns around, and its origin at `a`. A rod
// of zero length adds nothing. `caps` closes both ends or neither.
void Model::Rod(Part& p, vec3 a, vec3 b, float radius, int sides, bool caps) {
    vec3 d = b - a;
    float len = glm::length(d);
    if (len <= 0) return;
    vec3 dir = d / len;
    vec3 ref = std::abs(dir.z) > 0.95f ? vec3(1, 0, 0) : vec3(0, 0, 1);
    vec3 fwd = glm::normalize(glm::cross(ref, dir));
    vec3 side = glm::cross(dir, fwd);
    mat4 frame(vec4(side, 0), vec4(dir, 0), vec4(fwd, 0), vec4(a, 1));
    auto g = Push();
    xf = xf * frame;
    Lathe(p, {vec2(radius, 0), vec2(radius, len)}, sides, caps, caps);
}

// Splits an icosahedron `detail` times, pushes its points in and out with noise and adds the
// result as one smooth shape. Every split makes four faces of one: 20, 80, then 320 at detail 2.
// The last-but-one set of faces is kept as the coarse version.
void Model::Blob(Part& p, vec3 center, vec3 radii, float bumpiness, uint32_t seed, int detail) {
    // Icosahedron, subdivided.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (vec3& q : v) q = glm::normalize(q);
    std::vector<std::array<uint32_t, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // The faces of one subdivision less, over the same vertices (subdividing keeps the earlier
    // ones): the blob's coarse shape, a quarter of its triangles.
    std::vector<std::array<uint32_t, 3>> coarseFaces;
    for (int d = 0; d < detail; ++d) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
        auto mid = [&](uint32_t a, uint32_t b) {
            // The sorted pair makes an edge the same key from either side, so both faces sharing
            // it get the same midpoint and no crack opens.
            auto key = std::minmax(a, b);
            auto it = mids.find(key);
            if (it != mids.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[b]));
            return mids[key] = uint32_t(v.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> nf;
        for (auto& tri : f) {
            uint32_t a = mid(tri[0], tri[1]), b = mid(tri[1], tri[2]), c = mid(tri[2], tri[0]);
            nf.push_back({tri[0], a, c});
            nf.push_back({tri[1], b, a});
            nf.push_back({tri[2], c, b});
            nf.push_back({a, b, c});
        }
        // Saves the faces as they were before the last split. With a detail of 0 this does not
        // happen and the blob has no coarse version.
        if (d == detail - 1) coarseFaces = std::move(f);
        f = std::move(nf);
    }
    std::vector<vec3> pos(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // Noise is read at the direction on the unit sphere, so moving or stretching a blob keeps
        // its pattern of bumps. The weights sum to 1, which holds r within 1 plus or minus
        // `bumpiness`: 0.3 gives 0.7 to 1.3.
        float n = Noise3(v[i] * 1.7f + vec3(float(seed % 97)), seed) * 0.65f +
                  Noise3(v[i] * 4.1f + vec3(3.3f), seed + 7) * 0.35f;
        float r = 1 + bumpiness * (n - 0.5f) * 2;
        pos[i] = center + v[i] * radii * r;
    }
    std::vector<vec3> nrm(v.size(), vec3(0));
    for (auto& tri : f) {
        // The cross product is left at its full length, twice the triangle's area, so large faces
        // count for more in the shared vertex normals.
        vec3 n = glm::cross(pos[tri[1]] - pos[tri[0]], pos[tri[2]] - pos[tri[0]]);
        if (glm::dot(n, pos[tri[0]] - center) < 0) n = -n;
        for (uint32_t k : tri) nrm[k] += n;
    }
    const uint32_t base = uint32_t(p.pos.size());
    // Projects the picture from above, slanted by half the height so that steep sides are not
    // smeared along a single line.
    for (size_t i = 0; i < v.size(); ++i)
        Vertex(p, pos[i], glm::normalize(nrm[i]), vec2(pos[i].x + pos[i].y * 0.5f, pos[i].z - pos[i].y * 0.5f));
    const size_t firstTri = p.idx.size() / 3;
    for (auto& tri : f) {
        vec3 out = (pos[tri[0]] + pos[tri[1]] + pos[tri[2]]) / 3.0f - center;
        Tri(p, base + tri[0], base + tri[1], base + tri[2], out);
    }
    if (coarseFaces.empty()) return;
    p.fineOnly.resize(p.idx.size() / 3, 0);
    std::fill(p.fineOnly.begin() + std::ptrdiff_t(firstTri), p.fineOnly.end(), 1);
    // Wound as the fine faces are.
    for (auto& tri : coarseFaces) {
        vec3 out = (pos[tri[0]] + pos[tri[1]] + pos[tri[2]]) / 3.0f - center;
        // The coarse triangles reuse the fine vertices, so they cost indices but no new points.
        // AddFacing wants a placed direction, hence the conversion.
        AddFacing(p.coarseIdx, p, base + tri[0], base + tri[1], base + tri[2], Direction(xf, out));
    }
}

// Sweeps a round tube along part of a circle in the local xy plane, with angles counted from +x
// towards +y. The two ends stay open.
void Model::Arc(Part& p, vec3 center, float radius, float tube, float fromDeg, float sweepDeg, int segments,
                int sides) {
    const uint32_t base = uint32_t(p.pos.size());
    for (int s = 0; s <= segments; ++s) {
        float a = glm::radians(fromDeg + sweepDeg * float(s) / float(segments));
        vec3 dir(std::cos(a), std::sin(a), 0);
        for (int k = 0; k <= sides; ++k) {
            float b = float(k) / float(sides) * 2 * kPi;
            vec3 n = dir * std::cos(b) + vec3(0, 0, std::sin(b));
            Vertex(p, center + dir * radius + n * tube, n, vec2(float(k) / float(sides) * tube * 6, -radius * a));
        }
    }
    const uint32_t row = uint32_t(sides + 1);
    for (uint32_t s = 0; s < uint32_t(segments); ++s)
        for (uint32_t k = 0; k < uint32_t(sides); ++k) {
            uint32_t a = base + s * row + k, b = a + row;
            // Stored normals are already placed, while Tri will apply `xf` to its direction again,
            // so the inverse takes them back to local space first.
            vec3 out = glm::inverse(glm::mat3(xf)) * (p.nrm[a] + p.nrm[b + 1]);
            Tri(p, a, a + 1, b + 1, out);
            Tri(p, a, b + 1, b, out);
        }
}

namespace {
// Ear clipping of a simple polygon (counter-clockwise); indices into the outline.
std::vector<std::array<int, 3>> EarClip(const std::vector<vec2>& pts) {
    // Cuts off corners one at a time until a triangle remains, so n points give n - 2 triangles.
    // The square (0,0), (1,0), (1,1), (0,1) first loses corner 0 as {3, 0, 1} and leaves {1, 2,
    // 3}.
    std::vector<std::array<int, 3>> out;
    std::vector<int> left(pts.size());
    std::iota(left.begin(), left.end(), 0);
    auto cross = [](vec2 a, vec2 b, vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    int guard = int(pts.size() * pts.size()) + 8;
    while (left.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            int a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            // Skips corners that bend inwards or lie on a straight line, as they form no ear.
            if (cross(pts[size_t(a)], pts[size_t(b)], pts[size_t(c)]) <= 1e-9f) continue;
            bool inside = false;
            for (int k : left) {
                if (k == a || k == b || k == c) continue;
                vec2 q = pts[size_t(k)];
                // A point on the triangle's border counts as inside, so such an ear is passed
                // over.
                if (cross(pts[size_t(a)], pts[size_t(b)], q) >= 0 && cross(pts[size_t(b)], pts[size_t(c)], q) >= 0 &&
                    cross(pts[size_t(c)], pts[size_t(a)], q) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.push_back({a, b, c});
            left.erase(left.begin() + long(i));
            clipped = true;
            break;
        }
        // No corner could be cut, so another round would find the same. The triangles found so far
        // are returned.
        if (!clipped) break;
    }
    if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
    return out;
}
} // namespace

// The outline lies in xy and the solid reaches half the depth to either side of z = 0. Front and
// back have separate vertices, because their normals are opposite.
void Model::Extrude(Part& p, const std::vector<vec2>& outline, float depth) {
    if (outline.size() < 3) return;
    auto tris = EarClip(outline);
    const float h = depth * 0.5f;
    for (float side : {1.0f, -1.0f}) {
        const uint32_t base = uint32_t(p.pos.size());
        for (vec2 q : outline) Vertex(p, vec3(q, h * side), vec3(0, 0, side), q);
        for (auto& t : tris) Tri(p, base + uint32_t(t[0]), base + uint32_t(t[1]), base + uint32_t(t[2]), vec3(0, 0, side));
    }
    for (size_t i = 0; i < outline.size(); ++i) {
        vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        vec2 e = b - a;
        if (glm::length(e) <= 0) continue;
        // This is outward for a counter-clockwise outline: the bottom edge of a square runs along
        // (1, 0) and gives (0, -1). Repeated points were skipped above, since a zero edge cannot
        // be normalized.
        vec3 n = glm::normalize(vec3(e.y, -e.x, 0));
        Quad(p, vec3(a, h), vec3(b, h), vec3(b, -h), vec3(a, -h), a, b, b, a, n);
    }
}

// Counts the full-detail triangles; the coarse set is not included.
int Model::Triangles() const {
    size_t n = 0;
    for (const Part& p : parts) n += p.idx.size() / 3;
    return int(n);
}

// ---- baked occlusion ----

namespace {

// One corner and the two edges leaving it, the form the ray test in Cast needs.
struct Tri3 {
    vec3 a, e1, e2;
};

// A tree of boxes that lets a ray skip far-off triangles. Node 0 is the root, and a leaf names a
// run of `tris`, so that array must keep its order after Build.
struct Bvh {
    struct Node {
        vec3 lo, hi;
        int left = -1, right = -1; // children, or -1 for a leaf
        int first = 0, count = 0;
    };
    std::vector<Tri3> tris;
    std::vector<Node> nodes;

    void Build(std::vector<Tri3> all) {
        tris = std::move(all);
        if (tris.empty()) return;
        std::vector<int> order(tris.size());
        std::iota(order.begin(), order.end(), 0);
        std::vector<vec3> centre(tris.size());
        for (size_t i = 0; i < tris.size(); ++i) centre[i] = tris[i].a + (tris[i].e1 + tris[i].e2) / 3.0f;
        nodes.reserve(tris.size() * 2);
        Split(order, centre, 0, int(order.size()));
        std::vector<Tri3> sorted(tris.size());
        // Split arranged the indices in `order`, not the triangles. Copying them in that order
        // makes the leaves' ranges valid for `tris`.
        for (size_t i = 0; i < order.size(); ++i) sorted[i] = tris[size_t(order[i])];
        tris = std::move(sorted);
    }

    int Split(std::vector<int>& order, const std::vector<vec3>& centre, int first, int count) {
        Node n;
        n.lo = vec3(1e30f), n.hi = vec3(-1e30f);
        for (int i = first; i < first + count; ++i) {
            const Tri3& t = tris[size_t(order[size_t(i)])];
            for (vec3 q : {t.a, t.a + t.e1, t.a + t.e2}) n.lo = glm::min(n.lo, q), n.hi = glm::max(n.hi, q);
        }
        // Kept as an index because the recursive calls append to `nodes`, which could invalidate a
        // reference.
        int at = int(nodes.size());
        nodes.push_back(n);
        if (count <= 4) {
            nodes[size_t(at)].first = first, nodes[size_t(at)].count = count;
            return at;
        }
        vec3 ext = n.hi - n.lo;
        int axis = ext.x > ext.y && ext.x > ext.z ? 0 : (ext.y > ext.z ? 1 : 2);
        int mid = first + count / 2;
        // Puts the half with the smaller centres first, without a full sort. Equal centres fall
        // back to the index, which settles ties the same way each time. Ten triangles split into 5
        // and 5, then into leaves of 2 and 3.
        std::nth_element(order.begin() + first, order.begin() + mid, order.begin() + first + count,
                         [&](int a, int b) {
                             float ca = centre[size_t(a)][axis], cb = centre[size_t(b)][axis];
                             return ca < cb || (ca == cb && a < b);
                         });
        int l = Split(order, centre, first, mid - first);
        int r = Split(order, centre, mid, first + count - mid);
        nodes[size_t(at)].left = l, nodes[size_t(at)].right = r;
        return at;
    }

    static bool HitBox(const Node& n, vec3 o, vec3 inv, float tMax) {
        vec3 t0 = (n.lo - o) * inv, t1 = (n.hi - o) * inv;
        vec3 a = glm::min(t0, t1), b = glm::max(t0, t1);
        // Starting from 0 rejects boxes behind the ray. The box is hit if the last entry into the
        // three slabs comes no later than the first exit.
        float enter = std::max({a.x, a.y, a.z, 0.0f}), leave = std::min({b.x, b.y, b.z, tMax});
        return enter <= leave;
    }

    // Nearest hit distance below tMax, or tMax.
    float Cast(vec3 o, vec3 d, float tMax) const {
        if (nodes.empty()) return tMax;
        // Components near zero are replaced by a tiny one, which avoids a division by zero for
        // rays along an axis.
        vec3 inv(1 / (std::abs(d.x) > 1e-9f ? d.x : 1e-9f), 1 / (std::abs(d.y) > 1e-9f ? d.y : 1e-9f),
                 1 / (std::abs(d.z) > 1e-9f ? d.z : 1e-9f));
        // A step takes one node and adds at most two, so the stack grows by about one entry per
        // level. Halving the triangles keeps the levels far below this size.
        int stack[64];
        int sp = 0;
        stack[sp++] = 0;
        float best = tMax;
        while (sp > 0) {
            const Node& n = nodes[size_t(stack[--sp])];
            // Tests against the nearest hit so far, so boxes beyond it are dropped unopened.
            if (!HitBox(n, o, inv, best)) continue;
            if (n.left < 0) {
                for (int i = n.first; i < n.first + n.count; ++i) {
                    const Tri3& t = tris[size_t(i)];
                    vec3 pv = glm::cross(d, t.e2);
                    float det = glm::dot(t.e1, pv);
                    // The ray is parallel to the triangle, or the triangle has no area. Testing
                    // the absolute value lets both faces block a ray.
                    if (std::abs(det) < 1e-12f) continue;
                    float id = 1 / det;
                    vec3 tv = o - t.a;
                    float u = glm::dot(tv, pv) * id;
                    if (u < 0 || u > 1) continue;
                    vec3 qv = glm::cross(tv, t.e1);
                    float v = glm::dot(d, qv) * id;
                    if (v < 0 || u + v > 1) continue;
                    float dist = glm::dot(t.e2, qv) * id;
                    // The lower limit ignores hits right at the ray's start.
                    if (dist > 1e-4f && dist < best) best = dist;
                }
            } else if (sp < 62) {
                stack[sp++] = n.left;
                stack[sp++] = n.right;
            }
        }
        return best;
    }
};

// Cosine-weighted directions over the hemisphere around +z (a spiral, the same every run).
std::vector<vec3> HemisphereDirections(int count) {
    std::vector<vec3> out;
    const float golden = kPi * (3 - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        // Spreads points evenly over a disc; lifting them to the hemisphere crowds them around +z
        // in proportion to the cosine. Rays can then be weighed equally. With 64 of them z falls
        // from 0.996 to 0.088.
        float r = std::sqrt((float(i) + 0.5f) / float(count));
        float a = golden * float(i);
        out.emplace_back(r * std::cos(a), r * std::sin(a), std::sqrt(std::max(0.0f, 1 - r * r)));
    }
    return out;
}

} // namespace

void BakeOcclusion(Model& m) {
    // Gathers blockers from the whole model before any vertex is shaded, so one part can darken
    // another. `occludes` and `receives` are separate: a part can take shade without casting it,
    // or the reverse.
    std::vector<Tri3> all;
    for (const Part& p : m.parts) {
        if (!p.occludes) continue;
        for (size_t i = 0; i + 2 < p.idx.size(); i += 3) {
            vec3 a = p.pos[p.idx[i]], b = p.pos[p.idx[i + 1]], c = p.pos[p.idx[i + 2]];
            all.push_back({a, b - a, c - a});
        }
    }
    Bvh bvh;
    bvh.Build(std::move(all));
    static const std::vector<vec3> dirs = HemisphereDirections(64);
    const float range = m.aoRange;
    for (Part& p : m.parts) {
        if (!p.receives) continue;
        for (size_t v = 0; v < p.pos.size(); ++v) {
            vec3 n = p.nrm[v], t, b;
            Basis(n, t, b);
            // Lifts the start off the surface so that the vertex's own triangles do not block its
            // rays.
            vec3 o = p.pos[v] + n * 0.01f;
            float occ = 0;
            for (vec3 d0 : dirs) {
                vec3 d = t * d0.x + b * d0.y + n * d0.z;
                float hit = bvh.Cast(o, d, range);
                // Treats y = 0 as a floor: from 0.5 up with d.y of -0.5 the ray meets it after
                // 1.0. Points slightly below count as touching it, while those deeper than 0.05
                // ignore it.
                if (m.aoGround && d.y < -1e-4f && o.y > -0.05f) hit = std::min(hit, std::max(o.y, 0.0f) / -d.y);
                if (hit < range) {
                    // Near hits darken most and the effect fades to nothing at the full range: a
                    // hit halfway adds 0.75.
                    float f = hit / range;
                    occ += 1 - f * f;
                }
            }
            float ao = 1 - m.aoStrength * occ / float(dirs.size());
            // The floor of 0.12 keeps deep corners from going black. The result goes into alpha
            // and leaves the tint as it was.
            p.col[v].w = std::clamp(ao, 0.12f, 1.0f);
        }
    }
}

// Parts with fewer triangles gain too little from a coarse set to carry one. Single trees and
// bushes carry one too: it is drawn only where they are small on screen, so their blobs never
// turn faceted close up.
constexpr size_t kCoarseFromTriangles = 500;

meshkit::Document ToDocument(const Model& m) {
    meshkit::Document doc;
    std::map<std::pair<std::string, bool>, int> materials;
    for (const Part& p : m.parts) {
        if (p.idx.empty()) continue;
        // Sidedness is part of the key, so one material used both ways becomes two entries in the
        // document.
        auto it = materials.find({p.material, p.twoSided});
        if (it == materials.end()) {
            meshkit::Material mat;
            mat.name = p.material;
            mat.gameMaterial = p.material;
            mat.roughness = 0.85f;
            mat.doubleSided = p.twoSided;
            it = materials.emplace(std::pair(p.material, p.twoSided), doc.AddMaterial(mat)).first;
        }
        meshkit::Mesh mesh;
        mesh.name = m.name + "_" + p.name;
        mesh.material = it->second;
        for (size_t i = 0; i < p.pos.size(); ++i) {
            // The game mirrors x on load; mirror here so the model comes out as built.
            mesh.positions.push_back(vec3(-p.pos[i].x, p.pos[i].y, p.pos[i].z));
            mesh.normals.push_back(vec3(-p.nrm[i].x, p.nrm[i].y, p.nrm[i].z));
            mesh.uvs.push_back(p.uv[i]);
            vec4 c = p.col[i];
            // Alpha holds occlusion rather than a colour, so it skips the conversion.
            mesh.colors.push_back(vec4(ToLinear(c.x), ToLinear(c.y), ToLinear(c.z), c.w));
        }
        // Mirrored positions turn the triangles around: write each one the other way round.
        auto addTurned = [](std::vector<uint32_t>& to, const std::vector<uint32_t>& from, size_t t) {
            // Swapping the last two corners reverses the winding and keeps the first corner in
            // place.
            to.insert(to.end(), {from[t * 3], from[t * 3 + 2], from[t * 3 + 1]});
        };
        for (size_t t = 0; t < p.idx.size() / 3; ++t) addTurned(mesh.indices, p.idx, t);
        if (p.coarse && !p.coarseIdx.empty() && p.idx.size() / 3 >= kCoarseFromTriangles) {
            // Keeps the triangles not marked as fine only, then adds the blobs' coarse faces. With
            // 40 other triangles and two blobs of 320 the part has 680, and its coarse set has 40
            // + 2 * 80 = 200.
            for (size_t t = 0; t < p.idx.size() / 3; ++t)
                if (t >= p.fineOnly.size() || !p.fineOnly[t]) addTurned(mesh.coarseIndices, p.idx, t);
            for (size_t t = 0; t < p.coarseIdx.size() / 3; ++t) addTurned(mesh.coarseIndices, p.coarseIdx, t);
        } else if (p.coarse) {
            // Parts without blob faces, or below the limit, come here. The positions and indices
            // passed in are already mirrored, so the result is stored without another turn.
            mesh.coarseIndices = meshkit::CoarseTriangles(mesh.positions, mesh.indices, p.coarseError, kCoarseFromTriangles);
        }
        meshkit::Node node;
        node.name = p.name;
        node.mesh = doc.AddMesh(std::move(mesh));
        doc.AddNode(node);
    }
    return doc;
}

} // namespace sg
