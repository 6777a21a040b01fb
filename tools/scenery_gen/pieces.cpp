/*
 * Adds the shared parts of buildings to a caller's model as quads, beams, boxes and blobs. Most
 * pieces work in a wall's own frame: a horizontal direction along it, the direction it faces, and
 * up. Wall and Gable leave holes and line their edges, but do not fill them; the caller then
 * places a Window or DoorLeaf at the same rectangle. Most functions write into parts handed to
 * them, while FlowerBox and Lantern fetch theirs from the model by name.
 */
#include <algorithm>
#include <cmath>

#include "tools/scenery_gen/kit.h"

namespace sg {

// Cuts the face into vertical strips at every hole edge, then fills each strip between the holes
// that cross it. With length 5, heights 0 to 3.2 and a hole at u 1.9 to 3.1, y 1.6 to 2.5, the
// strips are 0 to 1.9, 1.9 to 3.1 and 3.1 to 5; the middle one gets panels from 0 to 1.6 and from
// 2.5 to 3.2.
void Wall(Model& m, Part& p, vec3 start, vec3 along, vec3 outward, float length, float y0, float y1,
          const std::vector<Opening>& holes, float depth, float cell) {
    const vec3 up(0, 1, 0);
    // Texture u follows the position along the wall's direction instead of starting at 0, so wall
    // pieces laid end to end continue one pattern.
    const float uOff = glm::dot(start, along);
    // Heights are absolute: start.y cancels out, so y0, y1 and the holes are not measured from the
    // start point.
    auto at = [&](float u, float y) { return start + along * u + up * (y - start.y); };
    auto panel = [&](float ua, float ub, float ya, float yb) {
        // Drops slivers under a millimetre and also negative heights, which arise when holes
        // overlap or reach the foot or top of the wall.
        if (ub - ua < 1e-3f || yb - ya < 1e-3f) return;
        m.Quad(p, at(ua, ya), at(ub, ya), at(ub, yb), at(ua, yb), vec2(uOff + ua, -ya), vec2(uOff + ub, -ya),
               vec2(uOff + ub, -yb), vec2(uOff + ua, -yb), outward, cell);
    };
    std::vector<float> cuts = {0, length};
    for (const Opening& h : holes) cuts.push_back(std::clamp(h.u0, 0.0f, length)), cuts.push_back(std::clamp(h.u1, 0.0f, length));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        float ua = cuts[i], ub = cuts[i + 1];
        std::vector<std::pair<float, float>> spans;
        // No strip has a hole edge inside it, so a hole either spans the strip or misses it; the
        // tolerance only absorbs rounding.
        for (const Opening& h : holes)
            if (h.u0 <= ua + 1e-4f && h.u1 >= ub - 1e-4f) spans.push_back({std::max(h.y0, y0), std::min(h.y1, y1)});
        std::sort(spans.begin(), spans.end());
        float y = y0;
        for (auto& s : spans) {
            panel(ua, ub, y, s.first);
            // The maximum keeps overlapping holes open: after a span of 1 to 2, one of 1.5 to 1.8
            // must not pull y back down.
            y = std::max(y, s.second);
        }
        panel(ua, ub, y, y1);
    }
    // Reveals: the wall's thickness seen inside each hole.
    const vec3 in = -outward * depth;
    for (const Opening& h : holes) {
        float ya = std::max(h.y0, y0), yb = std::min(h.y1, y1);
        vec3 a = at(h.u0, ya), b = at(h.u1, ya), c = at(h.u1, yb), d = at(h.u0, yb);
        float dd = depth;
        m.Quad(p, a, d, d + in, a + in, vec2(0, -ya), vec2(0, -yb), vec2(dd, -yb), vec2(dd, -ya), along, 0);
        m.Quad(p, b, c, c + in, b + in, vec2(0, -ya), vec2(0, -yb), vec2(dd, -yb), vec2(dd, -ya), -along, 0);
        m.Quad(p, d, c, c + in, d + in, vec2(h.u0, 0), vec2(h.u1, 0), vec2(h.u1, dd), vec2(h.u0, dd), -up, 0);
        // A hole that starts at the wall's foot, such as a doorway, gets no bottom face.
        if (ya > y0 + 1e-3f)
            m.Quad(p, a, b, b + in, a + in, vec2(h.u0, 0), vec2(h.u1, 0), vec2(h.u1, dd), vec2(h.u0, dd), up, 0);
    }
}

// The hole must stay below both slopes, since the piece above it runs from its top edge up to the
// roof line.
void Gable(Model& m, Part& p, vec3 start, vec3 along, vec3 outward, float length, float y, float apex,
           const Opening* hole) {
    const float mid = length * 0.5f;
    const float uOff = glm::dot(start, along);
    // Height of the roof line at u. With length 6, y 3 and apex 5, u = 1.5 gives 3 + 2 * 1.5 / 3 =
    // 4.
    auto top = [&](float u) { return u <= mid ? y + (apex - y) * u / mid : y + (apex - y) * (length - u) / mid; };
    auto P = [&](float u, float h) { return vec3(start.x, h, start.z) + along * u; };
    auto poly = [&](std::vector<vec2> uv) {
        std::vector<vec3> pts;
        for (vec2 q : uv) pts.push_back(P(q.x, q.y));
        const uint32_t base = uint32_t(p.pos.size());
        for (size_t i = 0; i < pts.size(); ++i) m.Vertex(p, pts[i], outward, vec2(uOff + uv[i].x, -uv[i].y));
        // A fan from the first corner is right only for convex outlines, which is why a gable with
        // a hole is split up.
        for (uint32_t i = 1; i + 1 < pts.size(); ++i) m.Tri(p, base, base + i, base + i + 1, outward);
    };
    if (!hole) {
        poly({{0, y}, {length, y}, {mid, apex}});
        return;
    }
    const float u0 = hole->u0, u1 = hole->u1;
    // Left of the hole, right of it, below it and above it: four convex pieces.
    std::vector<vec2> left = {{0, y}, {u0, y}, {u0, top(u0)}};
    // When the hole lies wholly right of the middle, this piece contains the peak and needs it as
    // a corner, or the tip would be cut off. At u0 == mid the last corner already is the apex, so
    // the test is strict.
    if (u0 > mid) left.insert(left.begin() + 3, vec2(mid, apex));
    poly(left);
    std::vector<vec2> right = {{u1, y}, {length, y}};
    if (u1 < mid) right.push_back({mid, apex});
    right.push_back({u1, top(u1)});
    poly(right);
    if (hole->y0 > y + 1e-3f) poly({{u0, y}, {u1, y}, {u1, hole->y0}, {u0, hole->y0}});
    std::vector<vec2> above = {{u0, hole->y1}, {u1, hole->y1}, {u1, top(u1)}};
    // The peak belongs here only when the hole straddles the middle; otherwise the left or right
    // piece has it.
    if (u0 < mid && u1 > mid) above.push_back({mid, apex});
    above.push_back({u0, top(u0)});
    poly(above);
    // Reveals.
    const vec3 in = -outward * 0.12f;
    // Unlike in Wall, the reveal depth is fixed and the bottom face is made even when the hole
    // sits on the base line.
    vec3 a = P(u0, hole->y0), b = P(u1, hole->y0), c = P(u1, hole->y1), d = P(u0, hole->y1);
    m.Quad(p, a, d, d + in, a + in, vec2(0), vec2(0, 1), vec2(0.1f, 1), vec2(0.1f, 0), along);
    m.Quad(p, b, c, c + in, b + in, vec2(0), vec2(0, 1), vec2(0.1f, 1), vec2(0.1f, 0), -along);
    m.Quad(p, d, c, c + in, d + in, vec2(0), vec2(1, 0), vec2(1, 0.1f), vec2(0, 0.1f), vec3(0, -1, 0));
    m.Quad(p, a, b, b + in, a + in, vec2(0), vec2(1, 0), vec2(1, 0.1f), vec2(0, 0.1f), vec3(0, 1, 0));
}

void GableRoof(Model& m, Part& roof, Part& trim, const RoofSpec& r) {
    // halfSpan must not be zero. A half span of 4 rising from 3 to 6 gives slope 0.75, cosA 0.8
    // and sinA 0.6; with the default overhang, run is 4.45 and the underside ends at y = 3 - 0.45
    // * 0.75 = 2.6625.
    const float slope = (r.ridgeY - r.eaveY) / r.halfSpan;
    const float cosA = 1 / std::sqrt(1 + slope * slope), sinA = slope * cosA;
    const float xa = r.x0 - r.gableOverhang, xb = r.x1 + r.gableOverhang;
    const float t = r.thickness;
    const float run = r.halfSpan + r.eaveOverhang;
    const float slopeLen = run / cosA;
    for (float side : {1.0f, -1.0f}) {
        // Profile points in (z, y): bottom eave, bottom ridge, top ridge, top eave.
        vec2 be(r.ridgeZ + side * run, r.eaveY - r.eaveOverhang * slope);
        vec2 br(r.ridgeZ, r.ridgeY);
        // The underside passes through eaveY right at halfSpan, so it meets the wall top and the
        // thickness goes on above. At the ridge that thickness is measured vertically, t / cosA,
        // so both top faces meet in one line; at the eave it is square to the slope.
        vec2 tr(r.ridgeZ, r.ridgeY + t / cosA);
        vec2 te(be.x + side * t * sinA, be.y + t * cosA);
        auto P = [](float x, vec2 zy) { return vec3(x, zy.y, zy.x); };
        const vec3 nTop(0, cosA, side * sinA);
        // Shingles: u along the ridge, v down the slope from the ridge.
        m.Quad(roof, P(xa, tr), P(xb, tr), P(xb, te), P(xa, te), vec2(xa, 0), vec2(xb, 0), vec2(xb, slopeLen),
               vec2(xa, slopeLen), nTop, 1.2f);
        m.Quad(roof, P(xa, br), P(xb, br), P(xb, be), P(xa, be), vec2(xa, 0), vec2(xb, 0), vec2(xb, slopeLen),
               vec2(xa, slopeLen), -nTop, 1.2f);
        m.Quad(roof, P(xa, be), P(xb, be), P(xb, te), P(xa, te), vec2(xa, 0), vec2(xb, 0), vec2(xb, t), vec2(xa, t),
               vec3(0, -sinA, side * cosA));
        // Closes the slab's ends with vertices of their own, because they need a normal along x.
        for (float x : {xa, xb}) {
            const uint32_t base = uint32_t(roof.pos.size());
            vec3 n(x < 0.5f * (xa + xb) ? -1.0f : 1.0f, 0, 0);
            for (vec2 q : {be, br, tr, te}) m.Vertex(roof, P(x, q), n, vec2(q.x, -q.y));
            m.Tri(roof, base, base + 1, base + 2, n);
            m.Tri(roof, base, base + 2, base + 3, n);
        }
        if (r.fascia) {
            // Fascia along the eave and barge boards up the gable edges.
            vec2 mid = (be + te) * 0.5f;
            vec3 off(0, 0, side * 0.03f);
            m.Beam(trim, P(xa - 0.03f, mid) + off, P(xb + 0.03f, mid) + off, 0.22f, 0.05f);
            // Each barge board's centre is 0.025 outside the slab, half its 0.05 width, so it lies
            // against the end instead of inside it.
            for (float x : {xa - 0.025f, xb + 0.025f}) {
                vec2 a = (be + te) * 0.5f, b = (br + tr) * 0.5f;
                m.Beam(trim, P(x, a), P(x, b + vec2(0, 0.02f)), 0.05f, t + 0.14f);
            }
        }
    }
    // Covers the seam where the two slopes meet.
    if (r.ridgeCap) m.Box(roof, vec3((xa + xb) * 0.5f, r.ridgeY + t / cosA + 0.02f, r.ridgeZ), vec3(xb - xa + 0.04f, 0.1f, 0.34f), Grain::X);
}

// Cuts no hole itself. The wall needs one of the same size, with reveals deeper than the 0.09 the
// glass is set back.
void Window(Model& m, Part& frame, Part& glass, vec3 center, vec3 along, vec3 outward, float width, float height,
            bool cross) {
    const vec3 up(0, 1, 0);
    const float fw = 0.09f;
    // Glass inside the reveal, the frame on the wall face.
    vec3 g = center - outward * 0.09f;
    vec3 hw = along * (width * 0.5f), hh = up * (height * 0.5f);
    m.Quad(glass, g - hw - hh, g + hw - hh, g + hw + hh, g - hw + hh, vec2(0), vec2(1, 0), vec2(1, 1), vec2(0, 1),
           outward);
    vec3 f = center + outward * 0.02f;
    // The bars are centred on the opening's edge, half over the wall. The horizontal ones run on
    // by fw at each end to cover the corners, so a width of 1.2 gives bars 1.38 long.
    m.Beam(frame, f - hw - hh - along * fw, f + hw - hh + along * fw, fw, 0.05f);
    m.Beam(frame, f - hw + hh - along * fw, f + hw + hh + along * fw, fw, 0.05f);
    m.Beam(frame, f - hw - hh, f - hw + hh, fw, 0.05f);
    m.Beam(frame, f + hw - hh, f + hw + hh, fw, 0.05f);
    if (cross) {
        // Moved forward by half the bars' 0.04 thickness, so they stand on the glass instead of
        // cutting through it.
        vec3 c = g + outward * 0.02f;
        m.Beam(frame, c - hw, c + hw, 0.05f, 0.04f);
        m.Beam(frame, c - hh, c + hh, 0.05f, 0.04f);
    }
    // Sill.
    vec3 s = center - hh - up * 0.06f + outward * 0.05f;
    m.Beam(frame, s - hw - along * 0.14f, s + hw + along * 0.14f, 0.14f, 0.06f);
}

void DoorLeaf(Model& m, Part& leaf, Part& brace, vec3 center, vec3 along, vec3 outward, float width, float height,
              bool xBrace) {
    const vec3 up(0, 1, 0);
    vec3 hw = along * (width * 0.5f), hh = up * (height * 0.5f);
    const float uOff = glm::dot(center, along);
    m.Quad(leaf, center - hw - hh, center + hw - hh, center + hw + hh, center - hw + hh,
           vec2(uOff - width * 0.5f, 0), vec2(uOff + width * 0.5f, 0), vec2(uOff + width * 0.5f, -height),
           vec2(uOff - width * 0.5f, -height), outward, 0.5f);
    // Boards take 12% of the width up to 0.14: a 1 m door gets 0.12, a 2 m door 0.14.
    const float bw = std::min(0.14f, width * 0.12f);
    vec3 f = center + outward * 0.025f;
    vec3 iw = along * (width * 0.5f - bw * 0.5f), ih = up * (height * 0.5f - bw * 0.5f);
    m.Beam(brace, f - hw - ih, f + hw - ih, bw, 0.04f);
    m.Beam(brace, f - hw + ih, f + hw + ih, bw, 0.04f);
    // The uprights stop one board width short at both ends, so they butt against the rails without
    // overlapping faces.
    m.Beam(brace, f - iw - hh + up * bw, f - iw + hh - up * bw, bw, 0.04f);
    m.Beam(brace, f + iw - hh + up * bw, f + iw + hh - up * bw, bw, 0.04f);
    vec3 a = f - iw - ih, b = f + iw + ih;
    // The diagonals sit 3 and 6 mm further out than the frame, since overlapping faces in one
    // plane would flicker.
    m.Beam(brace, a + outward * 0.003f, b + outward * 0.003f, bw * 0.9f, 0.04f);
    if (xBrace) m.Beam(brace, f + iw - ih + outward * 0.006f, f - iw + ih + outward * 0.006f, bw * 0.9f, 0.04f);
}

void Shutters(Model& m, Part& p, vec3 center, vec3 along, vec3 outward, float windowWidth, float height) {
    const vec3 up(0, 1, 0);
    // Each shutter is half the window's width, so the pair would cover it when closed. For a 1.2
    // window they span 0.7 to 1.3 from the centre, just clear of the frame bars, which end at
    // 0.69.
    const float w = windowWidth * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        vec3 c = center + along * (side * (windowWidth * 0.5f + 0.1f + w * 0.5f)) + outward * 0.04f;
        m.Beam(p, c - up * (height * 0.5f), c + up * (height * 0.5f), w, 0.04f);
        // Slats: a few thin boards across.
        for (int i = 0; i < 5; ++i) {
            float y = -height * 0.4f + height * 0.8f * float(i) / 4.0f;
            vec3 s = c + up * y + outward * 0.025f;
            m.Beam(p, s - along * (w * 0.45f), s + along * (w * 0.45f), 0.05f, 0.02f);
        }
    }
}

// Needs at least one colour, because blossoms pick theirs modulo the list's size. All variation
// comes from hashes of the seed, so the same seed repeats the same planting.
void FlowerBox(Model& m, vec3 center, vec3 along, vec3 outward, float length, const std::vector<vec3>& colors,
               uint32_t seed) {
    Part& box = m.P("Trim", mat::BoardsWhite);
    Part& soil = m.P("Soil", mat::Soil);
    Part& leaves = m.P("Leaves", mat::FoliageStill);
    Part& flowers = m.P("Paint", mat::Paint);
    const vec3 up(0, 1, 0);
    vec3 c = center + outward * 0.14f;
    m.Beam(box, c - along * (length * 0.5f), c + along * (length * 0.5f), 0.26f, 0.22f);
    // The soil lies 2 mm above the box's top at 0.11, so the two surfaces do not coincide.
    m.Quad(soil, c + up * 0.112f - along * (length * 0.47f) - outward * 0.11f,
           c + up * 0.112f + along * (length * 0.47f) - outward * 0.11f,
           c + up * 0.112f + along * (length * 0.47f) + outward * 0.11f,
           c + up * 0.112f - along * (length * 0.47f) + outward * 0.11f, vec2(0), vec2(length, 0), vec2(length, 0.2f),
           vec2(0, 0.2f), up);
    // About one clump per 0.16 m and never fewer than two; a length of 1.2 gives 7.
    int n = std::max(2, int(length / 0.16f));
    for (int i = 0; i < n; ++i) {
        float u = (float(i) + 0.5f) / float(n) - 0.5f;
        vec3 at = c + along * (u * length * 0.92f) + up * (0.16f + 0.05f * Hash01(seed, uint32_t(i))) +
                  outward * (0.05f * (Hash01(seed, uint32_t(i), 2) - 0.5f));
        m.Blob(leaves, at, vec3(0.11f, 0.09f, 0.1f), 0.3f, seed + uint32_t(i), 1);
        // Starts after the leaves are placed so that the tint reaches only the blossoms, and ends
        // with this pass of the loop.
        auto g = m.Push();
        m.Tint(colors[size_t(i) % colors.size()]);
        for (int k = 0; k < 3; ++k) {
            // The offsets 5, 9 and 13 keep the hash inputs of the three directions apart for k
            // from 0 to 2. Subtracting 0.3 instead of 0.5 leans the blossoms away from the wall.
            vec3 f = at + along * (0.07f * (Hash01(seed, uint32_t(i), uint32_t(k) + 5) - 0.5f)) +
                     up * (0.07f + 0.04f * Hash01(seed, uint32_t(i), uint32_t(k) + 9)) +
                     outward * (0.08f * (Hash01(seed, uint32_t(i), uint32_t(k) + 13) - 0.3f));
            m.Blob(flowers, f, vec3(0.035f), 0.25f, seed * 7 + uint32_t(i * 3 + k), 0);
        }
    }
}

// The arm follows the outward direction, but the boxes take no direction and stay square to the
// model's axes.
void Lantern(Model& m, vec3 at, vec3 outward) {
    Part& iron = m.P("Iron", mat::Iron);
    Part& glow = m.P("Glow", mat::Glow);
    const vec3 up(0, 1, 0);
    m.Beam(iron, at, at + outward * 0.22f, 0.03f, 0.03f);
    vec3 c = at + outward * 0.24f - up * 0.1f;
    m.Box(glow, c, vec3(0.13f, 0.18f, 0.13f));
    // The lid's underside meets the pane's top at 0.09 above c, and the cap starts on the lid's
    // top at 0.13.
    m.Box(iron, c + up * 0.11f, vec3(0.17f, 0.04f, 0.17f));
    m.Cylinder(iron, c + up * 0.13f, 0.09f, 0.01f, 0.07f, 4);
    m.Box(iron, c - up * 0.1f, vec3(0.15f, 0.03f, 0.15f));
}

} // namespace sg
