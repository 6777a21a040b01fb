/*
 * Builds indexed triangle meshes whose vertex attributes sit in parallel arrays, so one index
 * picks a position together with its normal, uv and, where filled, colour, joints and weights.
 * Box, Sphere and Tube return new meshes with faces counter-clockwise from outside; the other
 * public functions change a mesh in place. Indices count from the mesh's first vertex, so Box and
 * Cap read Count before they push, and Append shifts the indices it copies. Paint and the skinning
 * functions size their arrays by the positions present at the call, so geometry has to come first.
 */
#include "tools/meshkit/shapes.h"

#include <algorithm>
#include <cmath>

namespace meshkit {

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t Count(const Mesh& m) {
    return static_cast<uint32_t>(m.positions.size());
}

void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat disc closing a tube end; `facing` is the outward direction.
void Cap(Mesh& m, const std::vector<uint32_t>& rim, Vec3 center, Vec3 facing) {
    const uint32_t c = Count(m);
    m.positions.push_back(center);
    m.normals.push_back(facing);
    m.uvs.emplace_back(0.5f, 0.5f);
    const uint32_t first = Count(m);
    for (uint32_t i : rim) {
        // The rim points are copied, not shared: the tube's own vertices carry sideways normals,
        // while the cap needs `facing` to get a hard edge.
        m.positions.push_back(m.positions[i]);
        m.normals.push_back(facing);
        m.uvs.push_back(m.uvs[i]);
    }
    // Tube's rim repeats its first point at the end, so n points close the fan with n - 1
    // triangles: 16 sides give 17 points and 16 triangles.
    const uint32_t n = static_cast<uint32_t>(rim.size());
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // Keep the triangle counter-clockwise seen from outside.
        Vec3 e = glm::cross(m.positions[first + i] - center, m.positions[first + i + 1] - center);
        if (glm::dot(e, facing) >= 0)
            Tri(m, c, first + i, first + i + 1);
        else
            Tri(m, c, first + i + 1, first + i);
    }
}

} // namespace

Mesh Box(Vec3 size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            Vec3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            // For a positive face u x v equals n (y x z = x for the first axis). Swapping them on
            // the negative face reverses that product, so the same corner order stays
            // counter-clockwise from outside.
            if (s < 0) std::swap(u, v);
            const uint32_t base = Count(m);
            const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const Vec2& c : corners) {
                // Faces share no vertices, which keeps normals and uvs per face: 24 vertices in
                // all. The product with h is per component, so size (2, 4, 6) puts corner (1, -1,
                // 1) at (1, -2, 3).
                m.positions.push_back((n + u * c.x + v * c.y) * h);
                m.normals.push_back(n);
                m.uvs.emplace_back(c.x * 0.5f + 0.5f, 0.5f - c.y * 0.5f);
            }
            Tri(m, base, base + 1, base + 2);
            Tri(m, base, base + 2, base + 3);
        }
    return m;
}

Mesh Sphere(float radius, int segments, int rings) {
    Mesh m;
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings, phi = v * kPi;
        // Runs one past the last segment: the seam needs two vertices at the same place, one with
        // u = 0 and one with u = 1. The defaults give 13 rows of 25 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments, theta = u * 2 * kPi;
            Vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            m.positions.push_back(n * radius);
            m.normals.push_back(n);
            m.uvs.emplace_back(u, v);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * row + s, b = a + row;
            // A pole row is one point repeated, so a triangle with two corners there has no area.
            // The first band drops this triangle and the last band the other: 24 segments and 12
            // rings leave 528.
            if (r > 0) Tri(m, a, b, a + 1);
            if (r + 1 < static_cast<uint32_t>(rings)) Tri(m, a + 1, b, b + 1);
        }
    return m;
}

Mesh Tube(const std::vector<Ring>& rings, int sides, bool capStart, bool capEnd, Vec3 up) {
    Mesh m;
    if (rings.size() < 2) return m;
    sides = std::max(sides, 3);
    const size_t n = rings.size();
    // Rotation-minimising frames: carry the side axis from ring to ring.
    Vec3 dir0 = glm::normalize(rings[1].center - rings[0].center);
    Vec3 side = glm::cross(up, dir0);
    // A tube that starts along `up` gives a zero cross product, which cannot be normalised, so the
    // z axis stands in.
    if (glm::length(side) < 1e-5f) side = glm::cross(Vec3(0, 0, 1), dir0);
    side = glm::normalize(side);
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec3 dir = i + 1 < n ? rings[i + 1].center - rings[i].center : rings[i].center - rings[i - 1].center;
        // Inner rings face along the chord between their neighbours, which halves the bend:
        // centres (0,0,0), (1,0,0), (1,1,0) turn the middle ring by 45 degrees. Consecutive
        // centres must differ, as directions are normalised.
        if (i > 0 && i + 1 < n) dir = rings[i + 1].center - rings[i - 1].center;
        dir = glm::normalize(dir);
        // Removing the part of the old side axis that lies along the new direction keeps it square
        // to the tube with little twist from ring to ring.
        side = glm::normalize(side - dir * glm::dot(side, dir));
        const Vec3 upAxis = glm::cross(dir, side);
        if (i > 0) along += glm::length(rings[i].center - rings[i - 1].center);
        for (int s = 0; s <= sides; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / sides;
            const Vec3 offset =
                side * (std::cos(a) * rings[i].radiusX) + upAxis * (std::sin(a) * rings[i].radiusY);
            m.positions.push_back(rings[i].center + offset);
            // Normal of the ellipse at this angle.
            Vec3 nn = side * (std::cos(a) / std::max(rings[i].radiusX, 1e-6f)) +
                      upAxis * (std::sin(a) / std::max(rings[i].radiusY, 1e-6f));
            // Dividing by the radii tilts the normal towards the flatter side: radii 2 and 1 at 45
            // degrees give 0.35 along side and 0.71 along up before normalising. The floor of 1e-6
            // lets a ring shrink to a point.
            m.normals.push_back(glm::normalize(nn));
            m.uvs.emplace_back(static_cast<float>(s) / sides, along);
        }
    }
    // Turns lengths into 0..1, so the texture follows distance and not ring number: centres at 0,
    // 1 and 4 get v = 0, 0.25 and 1.
    if (along > 0)
        for (Vec2& uv : m.uvs)
            uv.y /= along;
    const uint32_t row = static_cast<uint32_t>(sides + 1);
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
            const uint32_t a = i * row + s, b = a + row;
            Tri(m, a, a + 1, b);
            Tri(m, a + 1, b + 1, b);
        }
    // Winding check on the first quad: flip everything if it faces inwards.
    {
        // Has to run before the caps are added, because Cap orients its own triangles and a flip
        // of the whole index list would undo that.
        const Vec3 p0 = m.positions[m.indices[0]], p1 = m.positions[m.indices[1]],
                   p2 = m.positions[m.indices[2]];
        if (glm::dot(glm::cross(p1 - p0, p2 - p0), m.normals[m.indices[0]]) < 0)
            for (size_t t = 0; t < m.indices.size(); t += 3)
                std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    std::vector<uint32_t> rim;
    if (capStart) {
        for (uint32_t s = 0; s <= static_cast<uint32_t>(sides); ++s)
            rim.push_back(s);
        Cap(m, rim, rings.front().center, -glm::normalize(rings[1].center - rings[0].center));
    }
    if (capEnd) {
        rim.clear();
        for (uint32_t s = 0; s <= static_cast<uint32_t>(sides); ++s)
            rim.push_back((n - 1) * row + s);
        Cap(m, rim, rings.back().center, glm::normalize(rings[n - 1].center - rings[n - 2].center));
    }
    return m;
}

void ComputeNormals(Mesh& m) {
    m.normals.assign(m.positions.size(), Vec3(0));
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // Left unnormalised on purpose: its length is twice the triangle's area, which gives the
        // weighting. Vertices that share a place but not an index are not smoothed together.
        const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        m.normals[a] += n, m.normals[b] += n, m.normals[c] += n;
    }
    for (Vec3& n : m.normals) {
        const float l = glm::length(n);
        // Vertices without a triangle, or whose sums cancel out, point up instead of dividing by
        // zero.
        n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
    }
}

void Append(Mesh& dst, const Mesh& src, const Mat4& transform) {
    const uint32_t base = Count(dst);
    const size_t before = dst.positions.size();
    // The inverse transpose keeps normals square to the surface under uneven scaling. The
    // transform must be invertible, and must not mirror, since index order is copied as it is.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(transform)));
    auto pad = [&](auto& dstAttr, const auto& srcAttr, auto fallback) {
        if (dstAttr.empty() && srcAttr.empty()) return;
        // Fills in dst's older vertices first, so the arrays stay parallel: 10 unpainted vertices
        // plus 4 painted ones give 10 white entries, then the 4 colours.
        dstAttr.resize(before, fallback);
        if (srcAttr.empty())
            dstAttr.resize(before + src.positions.size(), fallback);
        else
            dstAttr.insert(dstAttr.end(), srcAttr.begin(), srcAttr.end());
    };
    for (const Vec3& p : src.positions)
        dst.positions.push_back(Vec3(transform * Vec4(p, 1)));
    if (!dst.normals.empty() || !src.normals.empty()) {
        dst.normals.resize(before, Vec3(0, 1, 0));
        for (size_t i = 0; i < src.positions.size(); ++i)
            dst.normals.push_back(i < src.normals.size() ? glm::normalize(normalMat * src.normals[i])
                                                         : Vec3(0, 1, 0));
    }
    pad(dst.uvs, src.uvs, Vec2(0));
    pad(dst.colors, src.colors, Vec4(1));
    // Joint numbers are copied unshifted, so both meshes must refer to the same joint list.
    pad(dst.joints, src.joints, std::array<uint16_t, 4>{0, 0, 0, 0});
    pad(dst.weights, src.weights, Vec4(1, 0, 0, 0));
    for (uint32_t i : src.indices)
        dst.indices.push_back(base + i);
}

void Paint(Mesh& m, Vec4 color) {
    m.colors.assign(m.positions.size(), color);
}

void SkinRigid(Mesh& m, uint16_t joint) {
    m.joints.assign(m.positions.size(), {joint, 0, 0, 0});
    m.weights.assign(m.positions.size(), Vec4(1, 0, 0, 0));
}

void SkinToBones(Mesh& m, const std::vector<Bone>& bones) {
    m.joints.assign(m.positions.size(), {0, 0, 0, 0});
    m.weights.assign(m.positions.size(), Vec4(1, 0, 0, 0));
    if (bones.empty()) return;
    std::vector<std::pair<float, uint16_t>> scored;
    for (size_t v = 0; v < m.positions.size(); ++v) {
        const Vec3 p = m.positions[v];
        scored.clear();
        for (const Bone& b : bones) {
            const Vec3 seg = b.to - b.from;
            const float len2 = glm::dot(seg, seg);
            // The nearest point is held within the segment; a bone of zero length acts as a point.
            const float t = len2 > 0 ? std::clamp(glm::dot(p - b.from, seg) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(p - (b.from + seg * t)) / std::max(b.reach, 1e-4f);
            // Half at one reach, then a steep fall: at twice the reach the weight is 1/17.
            const float w = 1.0f / (1.0f + d * d * d * d);
            // One joint may own several bones: keep its best.
            auto it =
                std::find_if(scored.begin(), scored.end(), [&](auto& s) { return s.second == b.joint; });
            if (it == scored.end())
                scored.emplace_back(w, b.joint);
            else
                it->first = std::max(it->first, w);
        }
        // Stable, so equally close bones keep the order of the list and the result is repeatable.
        std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first > b.first; });
        Vec4 w(0);
        std::array<uint16_t, 4> j{0, 0, 0, 0};
        float sum = 0;
        for (size_t k = 0; k < 4 && k < scored.size(); ++k) {
            w[static_cast<int>(k)] = scored[k].first;
            j[k] = scored[k].second;
            sum += scored[k].first;
        }
        m.joints[v] = j;
        // Dropped joints would leave the sum short, so the kept weights are scaled to add up to 1:
        // 1.0 and 0.5 become 0.67 and 0.33.
        m.weights[v] = sum > 0 ? w / sum : Vec4(1, 0, 0, 0);
    }
}

} // namespace meshkit
