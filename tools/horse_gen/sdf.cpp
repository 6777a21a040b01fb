/*
 * Evaluates a body built as a tree of blended shapes, as a signed distance that is negative
 * inside. Shapes are wrapped by Leaf and joined by UnionOf, IntersectOf and SubtractOf, then
 * Sdf::Finalize derives a bounding sphere per node from the leaves up. Sdf::Distance walks the
 * tree from the root and uses the spheres to skip work; Tube repeats the idea one level lower with
 * chunks of segments. Bones answers a separate question, which bones move a point near a shape,
 * and Tube takes its answer from the rings of the nearest segment.
 */
#include "tools/horse_gen/sdf.h"

#include <algorithm>
#include <limits>

namespace hg {

namespace {

// Approximate distance to an ellipse/ellipsoid with semi-axes r (exact on the surface, good
// nearby, which is all smooth blending and meshing need).
float EllipsoidDistance(vec3 q, vec3 r) {
    // k0 is 1 on the surface, so the result is zero there. With r = (2, 1, 1) and q = (4, 0, 0),
    // k0 = 2 and k1 = 1, giving 2 * 1 / 1 = 2, the true gap.
    float k0 = glm::length(q / r);
    float k1 = glm::length(q / (r * r));
    // At the centre k1 is zero and the quotient undefined; the nearest surface is one smallest
    // semi-axis away.
    if (k1 < 1e-9f) return -std::min(r.x, std::min(r.y, r.z));
    return k0 * (k0 - 1) / k1;
}

} // namespace

// A rigid shape follows one bone with full weight wherever p lies. As in Tube::Bones, the old
// contents of out are discarded.
void Shape::Bones(vec3, std::vector<BoneShare>& out) const {
    out.clear();
    out.push_back({bone, 1});
}

// The inverse rotation is stored because Distance turns the point into the ellipsoid's axes rather
// than turning the shape. The largest semi-axis bounds it in any orientation.
Ellipsoid::Ellipsoid(vec3 c, vec3 radii, quat rotation) : m_radii(radii), m_inv(glm::inverse(rotation)) {
    center = c;
    radius = std::max(radii.x, std::max(radii.y, radii.z));
}

float Ellipsoid::Distance(vec3 p) const { return EllipsoidDistance(m_inv * (p - center), m_radii); }

Torus::Torus(vec3 c, vec2 major, float minor, quat rotation)
    : m_major(major), m_minor(minor), m_inv(glm::inverse(rotation)) {
    center = c;
    radius = std::max(major.x, major.y) + minor;
}

float Torus::Distance(vec3 p) const {
    vec3 q = m_inv * (p - center);
    // Nearest point of the elliptical core ring, approximated through the point's angle.
    float ang = std::atan2(q.y / m_major.y, q.x / m_major.x);
    // The angle is measured after dividing by the major radii, so a point on an elliptical core
    // ring maps back to itself.
    vec2 ring(m_major.x * std::cos(ang), m_major.y * std::sin(ang));
    return glm::length(vec3(q.x - ring.x, q.y - ring.y, q.z)) - m_minor;
}

Tube::Tube(std::vector<Ring> rings, vec3 upHint, bool capStart, bool capEnd)
    : m_rings(std::move(rings)), m_capStart(capStart), m_capEnd(capEnd) {
    size_t n = m_rings.size();
    m_side.resize(n);
    m_upv.resize(n);
    vec3 lo(1e9f), hi(-1e9f);
    float maxR = 0;
    for (size_t i = 0; i < n; ++i) {
        // The path direction at a ring runs from its previous to its next neighbour; the end rings
        // use themselves in place of the missing one.
        vec3 a = m_rings[i > 0 ? i - 1 : i].center, b = m_rings[i + 1 < n ? i + 1 : i].center;
        vec3 t = glm::normalize(b - a);
        vec3 s = glm::cross(upHint, t);
        // A path parallel to upHint gives a cross product near zero, which cannot be normalized,
        // so the x axis stands in for the hint.
        if (glm::dot(s, s) < 1e-8f) s = glm::cross(vec3(1, 0, 0), t);
        s = glm::normalize(s);
        m_side[i] = s;
        // For a path along z with upHint y, the side axis is x and this gives y again: the up axis
        // is the hint made square to the path.
        m_upv[i] = glm::normalize(glm::cross(t, s));
        const Ring& r = m_rings[i];
        lo = glm::min(lo, r.center);
        hi = glm::max(hi, r.center);
        maxR = std::max(maxR, std::max(r.width, std::max(r.up, r.down)));
    }
    center = (lo + hi) * 0.5f;
    // Half the diagonal of the box round the centres, plus the largest section radius, which also
    // covers the round caps.
    radius = glm::length(hi - lo) * 0.5f + maxR;
    bone = m_rings.empty() ? -1 : m_rings[0].bone;
    const size_t per = 6;
    // Neighbouring chunks share ring b, so no segment falls between them. Ten rings give segments
    // [0, 6) and [6, 9).
    for (size_t a = 0; a + 1 < n; a += per) {
        size_t b = std::min(n - 1, a + per);
        vec3 clo(1e9f), chi(-1e9f);
        float r = 0;
        for (size_t i = a; i <= b; ++i) {
            clo = glm::min(clo, m_rings[i].center);
            chi = glm::max(chi, m_rings[i].center);
            r = std::max(r, std::max(m_rings[i].width, std::max(m_rings[i].up, m_rings[i].down)));
        }
        // Beyond the ends the swept caps reach one radius further.
        m_chunks.push_back({(clo + chi) * 0.5f, glm::length(chi - clo) * 0.5f + r, a, b});
    }
}

float Tube::SegmentDistance(size_t i, vec3 p, float* tOut) const {
    const Ring& a = m_rings[i];
    const Ring& b = m_rings[i + 1];
    vec3 ab = b.center - a.center;
    float len2 = glm::dot(ab, ab);
    // The unclamped value is kept to tell how far p lies past an end; coincident centres count as
    // t = 0.
    float tRaw = len2 > 1e-12f ? glm::dot(p - a.center, ab) / len2 : 0;
    float t = Saturate(tRaw);
    if (tOut) *tOut = t;
    vec3 c = a.center + ab * t;
    // Blending two unit axes shortens them, so they are normalized again before measuring along
    // them.
    vec3 s = glm::normalize(glm::mix(m_side[i], m_side[i + 1], t));
    vec3 u = glm::normalize(glm::mix(m_upv[i], m_upv[i + 1], t));
    float w = Mix(a.width, b.width, t), up = Mix(a.up, b.up, t), dn = Mix(a.down, b.down, t);
    vec3 q = p - c;
    float x = glm::dot(q, s), y = glm::dot(q, u);
    // Beyond a segment's ends the section is swept round (each direction of the section by its
    // own radius), so consecutive segments join without gaps on the outside of a bend.
    float len = std::sqrt(len2);
    float axial = 0;
    // An end without a cap leaves axial at zero, so the section reads as running straight on past
    // it. Otherwise the overshoot becomes a length: tRaw = 1.25 on a segment of length 2 gives
    // 0.5.
    if (tRaw < 0 && (i > 0 || m_capStart)) axial = -tRaw * len;
    if (tRaw > 1 && (i + 2 < m_rings.size() || m_capEnd)) axial = (tRaw - 1) * len;
    float ry = y >= 0 ? up : dn;
    float rho = std::sqrt(x * x + y * y);
    float k0 = std::sqrt((x / w) * (x / w) + (y / ry) * (y / ry));
    // Radius of the section in the direction of p. With w = 2 and p at x = 4, y = 0, rho is 4 and
    // k0 is 2, so the radius is 2. On the axis k0 is zero, hence the fallback.
    float rTheta = rho > 1e-9f ? rho / k0 : std::min(w, ry);
    return std::sqrt(rho * rho + axial * axial) - rTheta;
}

float Tube::Distance(vec3 p) const {
    // Lower bounds for the segments of nearby chunks; the nearest segment's line usually holds
    // the answer, so evaluate it first and let its distance cut the others.
    struct Cand {
        float lb, line;
        uint32_t seg;
    };
    Cand cands[512];
    size_t nc = 0;
    float bestLine = std::numeric_limits<float>::max();
    size_t first = 0;
    // Tightens as segments are seen, so later chunks are skipped more often; the first chunk is
    // always searched.
    float chunkCut = std::numeric_limits<float>::max();
    for (const Chunk& ch : m_chunks) {
        float dc = glm::length(p - ch.center) - ch.radius;
        if (dc > chunkCut) continue;
        for (size_t i = ch.first; i < ch.last && nc < 512; ++i) {
            const Ring& a = m_rings[i];
            const Ring& b = m_rings[i + 1];
            vec3 ab = b.center - a.center;
            float len2 = glm::dot(ab, ab);
            float t = len2 > 1e-12f ? Saturate(glm::dot(p - a.center, ab) / len2) : 0;
            float lineD = glm::length(p - (a.center + ab * t));
            float rMax = std::max(std::max(a.width, std::max(a.up, a.down)), std::max(b.width, std::max(b.up, b.down)));
            float rMin = std::min(std::min(a.width, std::min(a.up, a.down)), std::min(b.width, std::min(b.up, b.down)));
            // The surface reaches at most rMax from the segment's line, which makes lineD - rMax a
            // lower bound on the distance.
            cands[nc] = {lineD - rMax, lineD, uint32_t(i)};
            if (lineD < bestLine) {
                bestLine = lineD;
                first = nc;
            }
            // The surface of this segment is no farther than lineD - rMin, so chunks whose bounds
            // lie beyond that cannot hold the nearest point.
            chunkCut = std::min(chunkCut, lineD - rMin);
            ++nc;
        }
    }
    // Happens when there are no segments, that is with fewer than two rings; the bounding sphere
    // then stands in for the surface.
    if (nc == 0) return glm::length(p - center) - radius;
    float best = SegmentDistance(cands[first].seg, p, nullptr);
    for (size_t c = 0; c < nc; ++c) {
        if (c == first || cands[c].lb > best) continue;
        best = std::min(best, SegmentDistance(cands[c].seg, p, nullptr));
    }
    return best;
}

// Unlike Distance, this tests every segment, since it needs the nearest one's index and t; a tie
// goes to the earlier segment. Needs at least one ring.
void Tube::Bones(vec3 p, std::vector<BoneShare>& out) const {
    out.clear();
    float best = std::numeric_limits<float>::max(), bestT = 0;
    size_t bestI = 0;
    for (size_t i = 0; i + 1 < m_rings.size(); ++i) {
        float t;
        float d = SegmentDistance(i, p, &t);
        if (d < best) {
            best = d;
            bestI = i;
            bestT = t;
        }
    }
    // Merges repeated bones so each appears once in out, and drops unset bones and empty shares.
    auto add = [&](int bone, float w) {
        if (bone < 0 || w <= 0) return;
        for (auto& s : out)
            if (s.bone == bone) {
                s.weight += w;
                return;
            }
        out.push_back({bone, w});
    };
    auto ring = [&](const Ring& r, float w) {
        add(r.bone, w * (r.bone2 >= 0 ? 1 - r.blend : 1));
        if (r.bone2 >= 0) add(r.bone2, w * r.blend);
    };
    if (m_rings.size() == 1) {
        ring(m_rings[0], 1);
        return;
    }
    // Rings on bones 3 and 4 with bestT = 0.25 give shares 0.75 and 0.25; if both rings used bone
    // 3, add would sum them to 1.
    ring(m_rings[bestI], 1 - bestT);
    ring(m_rings[bestI + 1], bestT);
}

std::vector<Ring> SmoothRings(const std::vector<Ring>& keys, float step) {
    std::vector<Ring> out;
    if (keys.size() < 2) return keys;
    size_t n = keys.size();
    // Clamping the index repeats the end keys, which supplies the curve's missing neighbours on
    // the first and last spans.
    auto at = [&](int i) -> const Ring& { return keys[size_t(std::clamp(i, 0, int(n) - 1))]; };
    for (size_t i = 0; i + 1 < n; ++i) {
        const Ring &r0 = at(int(i) - 1), &r1 = keys[i], &r2 = keys[i + 1], &r3 = at(int(i) + 2);
        float segLen = glm::length(r2.center - r1.center);
        // Rounds up so the rings' spacing stays near or below step: a span of 0.25 with step 0.1
        // gets 3 rings. The minimum of 1 keeps a key that coincides with the next. step must be
        // positive.
        int steps = std::max(1, int(std::ceil(segLen / step)));
        for (int k = 0; k < steps; ++k) {
            float t = float(k) / float(steps);
            float t2 = t * t, t3 = t2 * t;
            // Catmull-Rom for the path, smoothstep for the sizes so they do not overshoot.
            vec3 c = 0.5f * ((2.0f * r1.center) + (-r0.center + r2.center) * t +
                             (2.0f * r0.center - 5.0f * r1.center + 4.0f * r2.center - r3.center) * t2 +
                             (-r0.center + 3.0f * r1.center - 3.0f * r2.center + r3.center) * t3);
            float s = t * t * (3 - 2 * t);
            Ring r;
            r.center = c;
            r.width = Mix(r1.width, r2.width, s);
            r.up = Mix(r1.up, r2.up, s);
            r.down = Mix(r1.down, r2.down, s);
            // Bones: the ring keeps its key's bone and blends towards the next key's bone.
            if (r1.bone2 < 0 && r2.bone2 < 0) {
                // With bones 3 and 4, the ring halfway along has s = 0.5 and follows both equally.
                // Keys on the same bone need no second one.
                r.bone = r1.bone;
                if (r2.bone != r1.bone) {
                    r.bone2 = r2.bone;
                    r.blend = s;
                }
            } else {
                r.bone = r1.bone;
                // A key that already has a second bone keeps its pair and moves wholly onto bone2
                // by the next key. The handover is smooth when that key's main bone is the same
                // bone2.
                r.bone2 = r1.bone2 >= 0 ? r1.bone2 : r2.bone;
                r.blend = r1.bone2 >= 0 ? Mix(r1.blend, 1.0f, s) : s;
            }
            out.push_back(r);
        }
    }
    // Each span stops short of t = 1, where the next one starts, so the last key has to be added
    // separately.
    out.push_back(keys.back());
    return out;
}

// The node shares ownership of the shape, so the tree keeps it alive.
SdfNode Leaf(std::shared_ptr<Shape> s) {
    SdfNode n;
    n.kind = SdfNode::Leaf;
    n.shape = std::move(s);
    return n;
}

namespace {
SdfNode Node(SdfNode::Kind kind, float k, std::vector<SdfNode> children) {
    SdfNode n;
    n.kind = kind;
    n.k = k;
    n.children = std::move(children);
    return n;
}
} // namespace

SdfNode UnionOf(float k, std::vector<SdfNode> children) { return Node(SdfNode::Union, k, std::move(children)); }

SdfNode IntersectOf(float k, std::vector<SdfNode> children) { return Node(SdfNode::Intersect, k, std::move(children)); }

// The base goes in front because Bound, Eval and Collect all treat child 0 as the solid and the
// rest as cutters.
SdfNode SubtractOf(float k, SdfNode base, std::vector<SdfNode> cut) {
    cut.insert(cut.begin(), std::move(base));
    return Node(SdfNode::Subtract, k, std::move(cut));
}

namespace {

// Children are bounded first, as a parent's sphere is built from theirs. Subtract and Intersect
// need at least one child.
void Bound(SdfNode& n) {
    if (n.kind == SdfNode::Leaf) {
        n.center = n.shape->center;
        n.radius = n.shape->radius;
        return;
    }
    for (auto& c : n.children) Bound(c);
    if (n.kind == SdfNode::Subtract || n.kind == SdfNode::Intersect) {
        // Within the first child's bounds (an intersection could be tighter, this is safe).
        size_t best = 0;
        // An intersection lies inside every child, so the smallest sphere can be chosen; a
        // subtraction is only sure to lie inside its base.
        if (n.kind == SdfNode::Intersect)
            for (size_t i = 1; i < n.children.size(); ++i)
                if (n.children[i].radius < n.children[best].radius) best = i;
        n.center = n.children[best].center;
        n.radius = n.children[best].radius + n.k;
        return;
    }
    vec3 lo(1e9f), hi(-1e9f);
    for (auto& c : n.children) {
        lo = glm::min(lo, c.center - vec3(c.radius));
        hi = glm::max(hi, c.center + vec3(c.radius));
    }
    n.center = (lo + hi) * 0.5f;
    // The blend width is added because a smooth union can swell past the shapes it joins.
    n.radius = glm::length(hi - lo) * 0.5f + n.k;
}

float Eval(const SdfNode& n, vec3 p) {
    switch (n.kind) {
    case SdfNode::Leaf: {
        // Far from a shape its distance is at least the distance to its bounding sphere.
        float db = glm::length(p - n.shape->center) - n.shape->radius;
        // Beyond this margin the value is a lower bound, not the shape's own distance, so far
        // results suit culling rather than measuring.
        if (db > 0.25f) return db;
        return n.shape->Distance(p);
    }
    case SdfNode::Union: {
        // The maximum marks that no child has been evaluated yet; it is never passed to SMin.
        float d = std::numeric_limits<float>::max();
        for (auto& c : n.children) {
            // A subtree whose bounds lie beyond the blend band cannot change the result.
            float db = glm::length(p - c.center) - c.radius;
            // With d = 0.02 and k = 0.03, a child whose sphere is 0.06 away is skipped, as 0.06
            // exceeds 0.05.
            if (d != std::numeric_limits<float>::max() && db > d + n.k) continue;
            float e = Eval(c, p);
            d = d == std::numeric_limits<float>::max() ? e : SMin(d, e, n.k);
        }
        return d;
    }
    // A smooth maximum, made by negating both inputs and the result of SMin. No child is skipped,
    // since a distant one is exactly what raises the value.
    case SdfNode::Intersect: {
        float d = -std::numeric_limits<float>::max();
        for (auto& c : n.children) {
            float e = Eval(c, p);
            d = d == -std::numeric_limits<float>::max() ? e : -SMin(-d, -e, n.k);
        }
        return d;
    }
    case SdfNode::Subtract: {
        float d = Eval(n.children[0], p);
        for (size_t i = 1; i < n.children.size(); ++i) {
            const SdfNode& c = n.children[i];
            float db = glm::length(p - c.center) - c.radius;
            // A cutter farther off than the blend width does not reach the surface at p.
            if (db > n.k + 0.001f) continue;
            d = SSub(d, Eval(c, p), n.k);
        }
        return d;
    }
    }
    return 1e9f;
}

// The carving flag passes down, so everything under a cutter counts as carving, even the base of a
// nested subtraction. For A minus the union of B and C, Leaves gives A, B, C and Solids only A. In
// an intersection only the first child counts as solid, so child order matters.
void Collect(const SdfNode& n, bool carving, bool solidsOnly, std::vector<const Shape*>& out) {
    if (n.kind == SdfNode::Leaf) {
        if (!(solidsOnly && carving)) out.push_back(n.shape.get());
        return;
    }
    for (size_t i = 0; i < n.children.size(); ++i)
        Collect(n.children[i], carving || (n.kind == SdfNode::Subtract && i > 0) || (n.kind == SdfNode::Intersect && i > 0),
                solidsOnly, out);
}

} // namespace

// Until this runs, nodes keep their huge default radius and no subtree is skipped. Run it again if
// the tree or a shape's bounds change, or Eval may skip parts that matter.
void Sdf::Finalize() { Bound(root); }

// The maximum intersects the body with the half-space above floorY: with the floor at 0, a point
// at y = -0.1 reads at least 0.1 outside.
float Sdf::Distance(vec3 p) const { return std::max(Eval(root, p), floorY - p.y); }

// Central differences, at six Distance calls per point. Dividing by 2h is unnecessary because only
// the direction is returned, pointing outwards.
vec3 Sdf::Gradient(vec3 p, float h) const {
    vec3 g(Distance(p + vec3(h, 0, 0)) - Distance(p - vec3(h, 0, 0)),
           Distance(p + vec3(0, h, 0)) - Distance(p - vec3(0, h, 0)),
           Distance(p + vec3(0, 0, h)) - Distance(p - vec3(0, 0, h)));
    float l = glm::length(g);
    // Where the differences cancel there is no direction to normalize, so straight up is returned
    // as a valid unit vector.
    return l > 1e-12f ? g / l : vec3(0, 1, 0);
}

// The pointers are borrowed from the tree and stay valid only while something still owns the
// shapes.
std::vector<const Shape*> Sdf::Leaves() const {
    std::vector<const Shape*> out;
    Collect(root, false, false, out);
    return out;
}

std::vector<const Shape*> Sdf::Solids() const {
    std::vector<const Shape*> out;
    Collect(root, false, true, out);
    return out;
}

} // namespace hg
