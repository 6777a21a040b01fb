/*
 * Cuts a mesh into nearly flat charts and lays them out in one square texture. Unwrap grows each
 * chart from a seed triangle across shared edges, projecting onto the seed's plane and using
 * ChartGrid to refuse triangles that would land on ones already placed. Vertices are then
 * duplicated per chart, each chart is turned to lie flat and wide, and a search finds the largest
 * common scale at which all of them pack. The mesh is replaced only at the end, so the earlier
 * steps read the original indices and positions.
 */
#include "tools/horse_gen/unwrap.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace hg {

namespace {

struct Tri2 {
    vec2 p[3];
};

// Twice the signed area of the triangle spanned by a and b; positive when b lies counterclockwise
// from a.
float Cross2(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

// True when the interiors of two triangles intersect (touching edges do not count).
bool Overlap(const Tri2& a, const Tri2& b) {
    // Separating axis test: two triangles are apart exactly when their projections onto the normal
    // of one of the six edges do not overlap.
    const Tri2* t[2] = {&a, &b};
    for (int s = 0; s < 2; ++s)
        for (int e = 0; e < 3; ++e) {
            vec2 p0 = t[s]->p[e], p1 = t[s]->p[(e + 1) % 3];
            vec2 n(p0.y - p1.y, p1.x - p0.x);
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (int k = 0; k < 3; ++k) {
                float pa = glm::dot(n, a.p[k]), pb = glm::dot(n, b.p[k]);
                amin = std::min(amin, pa), amax = std::max(amax, pa);
                bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
            }
            // The projections are scaled by the length of n, and so is eps, which makes the
            // tolerance 1e-4 of the edge length. On a 1 cm edge, overlaps up to a micrometre count
            // as touching.
            float eps = 1e-4f * glm::length(n) * glm::length(p1 - p0) + 1e-12f;
            if (amax <= bmin + eps || bmax <= amin + eps) return false;
        }
    return true;
}

// Triangles of one chart on a coarse grid, for overlap queries.
class ChartGrid {
public:
    // A triangle is listed in each cell its bounding box touches, so two that overlap share at
    // least one cell and cannot miss each other.
    explicit ChartGrid(float cell) : m_cell(cell) {}
    void Add(int tri, const Tri2& t) {
        ForCells(t, [&](int64_t key) { m_cells[key].push_back(tri); });
        m_tris[tri] = t;
    }
    template <class F> bool AnyOverlap(const Tri2& t, F&& skip) const {
        bool hit = false;
        ForCells(t, [&](int64_t key) {
            // ForCells cannot be stopped early, so once a hit is found the remaining cells return
            // at once.
            if (hit) return;
            auto it = m_cells.find(key);
            if (it == m_cells.end()) return;
            for (int o : it->second)
                if (!skip(o) && Overlap(t, m_tris.at(o))) {
                    hit = true;
                    return;
                }
        });
        return hit;
    }

private:
    template <class F> void ForCells(const Tri2& t, F&& f) const {
        vec2 lo = glm::min(t.p[0], glm::min(t.p[1], t.p[2])), hi = glm::max(t.p[0], glm::max(t.p[1], t.p[2]));
        int x0 = int(std::floor(lo.x / m_cell)), x1 = int(std::floor(hi.x / m_cell));
        int y0 = int(std::floor(lo.y / m_cell)), y1 = int(std::floor(hi.y / m_cell));
        // y fills the high half of the key and x the low half. The cast through uint32_t keeps a
        // negative x from spreading its sign bits into y: x = -1, y = 2 gives 0x2FFFFFFFF.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) f((int64_t(y) << 32) ^ int64_t(uint32_t(x)));
    }
    float m_cell;
    std::map<int64_t, std::vector<int>> m_cells;
    std::map<int, Tri2> m_tris;
};

struct Chart {
    std::vector<int> tris;
    // axis is the seed's normal, and e1 and e2 span the plane across it. Their cross product is
    // axis, so triangles facing the same way as the seed project counterclockwise.
    vec3 axis{0}, e1{0}, e2{0};
    vec2 lo{0}, hi{0};  // bounds in metres after rotation
    float angle = 0;
    vec2 offset{0};  // placement in the atlas, metres
};

} // namespace

// Triangles keep their count and order; only the vertex numbering changes, with copies along chart
// borders. Normals, skin and colours are carried over when present.
UnwrapResult Unwrap(Mesh& m, const UnwrapOptions& opt) {
    const size_t nt = m.idx.size() / 3;
    std::vector<vec3> fn(nt);
    float edgeSum = 0;
    for (size_t t = 0; t < nt; ++t) {
        vec3 a = m.pos[m.idx[t * 3]], b = m.pos[m.idx[t * 3 + 1]], c = m.pos[m.idx[t * 3 + 2]];
        vec3 n = glm::cross(b - a, c - a);
        float l = glm::length(n);
        // A triangle without area has no normal; a fixed one avoids dividing by zero.
        fn[t] = l > 1e-20f ? n / l : vec3(0, 1, 0);
        edgeSum += glm::length(b - a);
    }
    // About 2.5 average edge lengths, so a typical triangle falls into few cells: edges of 2 cm
    // give cells of 5 cm.
    float cellSize = std::max(1e-4f, 2.5f * edgeSum / float(std::max<size_t>(1, nt)));

    // Triangle neighbours across edges.
    std::vector<std::array<int, 3>> adj(nt, {-1, -1, -1});
    {
        std::map<std::pair<uint32_t, uint32_t>, std::vector<std::pair<int, int>>> edges;
        for (size_t t = 0; t < nt; ++t)
            for (int k = 0; k < 3; ++k) {
                uint32_t a = m.idx[t * 3 + size_t(k)], b = m.idx[t * 3 + size_t(k + 1) % 3];
                edges[{std::min(a, b), std::max(a, b)}].push_back({int(t), k});
            }
        for (auto& [e, list] : edges)
            if (list.size() == 2) {
                adj[size_t(list[0].first)][size_t(list[0].second)] = list[1].first;
                adj[size_t(list[1].first)][size_t(list[1].second)] = list[0].first;
            }
    }

    const float cone = std::cos(glm::radians(opt.coneDegrees));
    std::vector<int> chartOf(nt, -1);
    std::vector<Chart> charts;
    for (size_t seed = 0; seed < nt; ++seed) {
        if (chartOf[seed] >= 0) continue;
        Chart ch;
        ch.axis = fn[seed];
        // A reference nearly parallel to the axis would make the cross product vanish, so steep
        // axes use x instead of y.
        vec3 ref = std::fabs(ch.axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
        ch.e1 = glm::normalize(glm::cross(ref, ch.axis));
        ch.e2 = glm::cross(ch.axis, ch.e1);
        int id = int(charts.size());
        ChartGrid grid(cellSize);
        auto project = [&](int t) {
            Tri2 r;
            for (int k = 0; k < 3; ++k) {
                vec3 p = m.pos[m.idx[size_t(t) * 3 + size_t(k)]];
                r.p[k] = vec2(glm::dot(p, ch.e1), glm::dot(p, ch.e2));
            }
            return r;
        };
        auto sharesVertex = [&](int a, int b) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (m.idx[size_t(a) * 3 + size_t(i)] == m.idx[size_t(b) * 3 + size_t(j)]) return true;
            return false;
        };
        std::deque<int> queue{int(seed)};
        chartOf[seed] = id;
        grid.Add(int(seed), project(int(seed)));
        ch.tris.push_back(int(seed));
        while (!queue.empty()) {
            int t = queue.front();
            queue.pop_front();
            for (int k = 0; k < 3; ++k) {
                int u = adj[size_t(t)][size_t(k)];
                if (u < 0 || chartOf[size_t(u)] >= 0) continue;
                // Compared with the seed's normal, not the neighbour's, so a chart cannot bend
                // away step by step. At 60 degrees the cosine limit is 0.5. A refused triangle
                // stays free for a later chart.
                if (glm::dot(fn[size_t(u)], ch.axis) < cone) continue;
                Tri2 p = project(u);
                // Zero or negative area means the triangle is edge-on or flipped in this
                // projection.
                if (Cross2(p.p[1] - p.p[0], p.p[2] - p.p[0]) <= 0) continue;
                // Triangles sharing a vertex with u are left out of the test, which looks for the
                // chart folding back over itself from farther away.
                if (grid.AnyOverlap(p, [&](int o) { return sharesVertex(o, u); })) continue;
                chartOf[size_t(u)] = id;
                grid.Add(u, p);
                ch.tris.push_back(u);
                queue.push_back(u);
            }
        }
        charts.push_back(std::move(ch));
    }

    // One new vertex per (old vertex, chart).
    Mesh out;
    std::map<std::pair<uint32_t, int>, uint32_t> newIndex;
    // planar and vertChart grow together with out.pos, so one index serves all three.
    std::vector<vec2> planar;
    std::vector<int> vertChart;
    out.idx.resize(m.idx.size());
    for (size_t c = 0; c < charts.size(); ++c)
        for (int t : charts[c].tris)
            for (int k = 0; k < 3; ++k) {
                uint32_t v = m.idx[size_t(t) * 3 + size_t(k)];
                auto key = std::make_pair(v, int(c));
                auto it = newIndex.find(key);
                uint32_t nv;
                if (it == newIndex.end()) {
                    nv = uint32_t(out.pos.size());
                    newIndex[key] = nv;
                    out.pos.push_back(m.pos[v]);
                    if (!m.nrm.empty()) out.nrm.push_back(m.nrm[v]);
                    if (!m.skin.empty()) out.skin.push_back(m.skin[v]);
                    if (!m.color.empty()) out.color.push_back(m.color[v]);
                    planar.push_back(vec2(glm::dot(m.pos[v], charts[c].e1), glm::dot(m.pos[v], charts[c].e2)));
                    vertChart.push_back(int(c));
                } else {
                    nv = it->second;
                }
                out.idx[size_t(t) * 3 + size_t(k)] = nv;
            }

    // Turn each chart along its main direction so its box is tight.
    std::vector<std::vector<uint32_t>> chartVerts(charts.size());
    for (size_t v = 0; v < planar.size(); ++v) chartVerts[size_t(vertChart[v])].push_back(uint32_t(v));
    for (size_t c = 0; c < charts.size(); ++c) {
        auto& vs = chartVerts[c];
        vec2 mean(0);
        for (uint32_t v : vs) mean += planar[v];
        mean /= float(vs.size());
        float sxx = 0, syy = 0, sxy = 0;
        for (uint32_t v : vs) {
            vec2 d = planar[v] - mean;
            sxx += d.x * d.x, syy += d.y * d.y, sxy += d.x * d.y;
        }
        // Angle of the direction in which the points spread most. For points along a rising
        // diagonal sxx equals syy and sxy is positive, giving half of 90 degrees; turning back by
        // 45 lays them along x.
        float ang = 0.5f * std::atan2(2 * sxy, sxx - syy);
        float ca = std::cos(-ang), sa = std::sin(-ang);
        vec2 lo(1e9f), hi(-1e9f);
        for (uint32_t v : vs) {
            vec2 d = planar[v] - mean;
            planar[v] = vec2(d.x * ca - d.y * sa, d.x * sa + d.y * ca);
            lo = glm::min(lo, planar[v]);
            hi = glm::max(hi, planar[v]);
        }
        // Wider than tall packs better on shelves.
        if (hi.y - lo.y > hi.x - lo.x) {
            // A quarter turn rather than a swap of x and y, which would mirror the chart.
            for (uint32_t v : vs) planar[v] = vec2(planar[v].y, -planar[v].x);
            lo = vec2(1e9f), hi = vec2(-1e9f);
            for (uint32_t v : vs) {
                lo = glm::min(lo, planar[v]);
                hi = glm::max(hi, planar[v]);
            }
        }
        charts[c].lo = lo;
        charts[c].hi = hi;
    }

    // Shelf packing, tallest first; the largest scale that fits is found by bisection.
    std::vector<size_t> order(charts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return charts[a].hi.y - charts[a].lo.y > charts[b].hi.y - charts[b].lo.y;
    });
    const float size = float(opt.textureSize), pad = float(opt.padding);
    // Fills shelves from left to right and tells whether everything fits at this scale, in pixels
    // per metre. Offsets are written only on commit, so trial calls leave the charts unchanged.
    auto pack = [&](float scale, bool commit) {
        float x = pad, y = pad, shelf = 0;
        for (size_t i : order) {
            float w = (charts[i].hi.x - charts[i].lo.x) * scale, hgt = (charts[i].hi.y - charts[i].lo.y) * scale;
            if (x + w + pad > size) {
                x = pad;
                y += shelf + pad;
                shelf = 0;
            }
            // Too wide even for an empty shelf: with a size of 1024 and a padding of 4, the limit
            // is 1016 pixels.
            if (w + 2 * pad > size) return false;
            if (commit) charts[i].offset = vec2(x, y);
            x += w + pad;
            shelf = std::max(shelf, hgt);
        }
        return y + shelf + pad <= size;
    };
    // Brackets the answer before bisecting: hi doubles until packing fails, and lo halves until it
    // succeeds or reaches the floor.
    float lo = 1, hi = 1;
    while (pack(hi, false)) hi *= 2;
    while (!pack(lo, false) && lo > 1e-3f) lo *= 0.5f;
    for (int it = 0; it < 24; ++it) {
        float mid = 0.5f * (lo + hi);
        if (pack(mid, false)) lo = mid;
        else hi = mid;
    }
    // The last trial may have been a failed one at another scale, so the offsets are written here
    // with the scale that is used below.
    pack(lo, true);
    out.uv.resize(out.pos.size());
    for (size_t v = 0; v < planar.size(); ++v) {
        const Chart& ch = charts[size_t(vertChart[v])];
        // Subtracting the chart's low corner starts it at zero; offset is already in pixels, so
        // only the planar part is scaled.
        vec2 px = ch.offset + (planar[v] - ch.lo) * lo;
        out.uv[v] = px / size;
    }
    m = std::move(out);
    return {charts.size(), lo};
}

} // namespace hg
