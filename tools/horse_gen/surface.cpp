/*
 * Samples a distance field on a regular grid and builds a simplified triangle mesh of its zero
 * surface. Mesher works from coarse to fine: widely spaced samples rule out empty space, a coarse
 * grid picks the cells near the surface, and only those get exact fine values. Crossed cells then
 * yield vertices, crossed grid edges yield quads, and the result is pulled onto the surface,
 * simplified and given normals from the field. The fine and coarse samples can be handed on to a
 * DistanceGrid, which interpolates them and falls back to the coarse ones where fine values were
 * not computed.
 */
#include "tools/horse_gen/surface.h"

#include <algorithm>
#include <cmath>
#include <meshoptimizer.h>
#include <limits>
#include <map>
#include <thread>

namespace hg {

// Adds up the bounding spheres, not the shapes themselves, so the box can be looser than the
// surface. Without solids it stays inverted, with lo far above hi.
void FieldBounds(const Sdf& sdf, float margin, vec3& lo, vec3& hi) {
    lo = vec3(1e9f);
    hi = vec3(-1e9f);
    for (const Shape* s : sdf.Solids()) {
        lo = glm::min(lo, s->center - vec3(s->radius));
        hi = glm::max(hi, s->center + vec3(s->radius));
    }
    lo -= vec3(margin);
    hi += vec3(margin);
}

namespace {

// Splits [0, n) into contiguous ranges, one per thread, and joins them before returning, so fn may
// be held by reference. Calls run at the same time, so fn may write only to slots of its own
// range. With n = 10001 and 8 threads the chunk is 1251 and the last range gets 1244.
template <class F> void ParallelFor(size_t n, int threads, F&& fn) {
    threads = std::max(1, threads);
    if (n < 4096 || threads == 1) {
        fn(size_t(0), n);
        return;
    }
    std::vector<std::thread> pool;
    size_t chunk = (n + size_t(threads) - 1) / size_t(threads);
    for (int t = 0; t < threads; ++t) {
        size_t a = size_t(t) * chunk, b = std::min(n, a + chunk);
        if (a >= b) break;
        pool.emplace_back([&fn, a, b] { fn(a, b); });
    }
    for (auto& th : pool) th.join();
}

} // namespace

float DistanceGrid::Coarse(vec3 p) const {
    // Corner counts of the coarse grid, rebuilt from the fine ones: 81 fine points with a step of
    // 4 make 21 coarse corners. They must match the layout Mesher used to fill m_coarse.
    int cx = (m_n[0] - 1) / m_step + 1, cy = (m_n[1] - 1) / m_step + 1, cz = (m_n[2] - 1) / m_step + 1;
    // Staying just under the last corner keeps x + 1, y + 1 and z + 1 inside the array. Points
    // beyond the box read its border value.
    vec3 f = glm::clamp((p - m_lo) / (m_cell * float(m_step)), vec3(0), vec3(float(cx - 1), float(cy - 1), float(cz - 1)) - 1e-3f);
    int x = int(f.x), y = int(f.y), z = int(f.z);
    vec3 t = f - vec3(float(x), float(y), float(z));
    auto at = [&](int i, int j, int k) { return m_coarse[(size_t(k) * size_t(cy) + size_t(j)) * size_t(cx) + size_t(i)]; };
    float x00 = Mix(at(x, y, z), at(x + 1, y, z), t.x), x10 = Mix(at(x, y + 1, z), at(x + 1, y + 1, z), t.x);
    float x01 = Mix(at(x, y, z + 1), at(x + 1, y, z + 1), t.x), x11 = Mix(at(x, y + 1, z + 1), at(x + 1, y + 1, z + 1), t.x);
    float inside = Mix(Mix(x00, x10, t.y), Mix(x01, x11, t.y), t.z);
    // Outside the grid: at least as far as its box.
    vec3 hi = m_lo + vec3(float(m_n[0] - 1), float(m_n[1] - 1), float(m_n[2] - 1)) * m_cell;
    vec3 out = glm::max(glm::max(m_lo - p, p - hi), vec3(0));
    return inside + glm::length(out);
}

float DistanceGrid::Distance(vec3 p) const {
    vec3 f = (p - m_lo) / m_cell;
    int x = int(std::floor(f.x)), y = int(std::floor(f.y)), z = int(std::floor(f.z));
    // Interpolation needs a full cell of eight corners, so a point on the last grid plane also
    // goes to the coarse grid.
    if (x < 0 || y < 0 || z < 0 || x + 1 >= m_n[0] || y + 1 >= m_n[1] || z + 1 >= m_n[2]) return Coarse(p);
    float c[8];
    for (int q = 0; q < 8; ++q) {
        size_t id = (size_t(z + ((q >> 2) & 1)) * size_t(m_n[1]) + size_t(y + ((q >> 1) & 1))) * size_t(m_n[0]) +
                    size_t(x + (q & 1));
        c[q] = m_v[id];
        // One unset corner would turn the whole interpolated value into NaN, so a partly filled
        // cell counts as unknown.
        if (std::isnan(c[q])) return Coarse(p);
    }
    vec3 t = f - vec3(float(x), float(y), float(z));
    float x00 = Mix(c[0], c[1], t.x), x10 = Mix(c[2], c[3], t.x), x01 = Mix(c[4], c[5], t.x), x11 = Mix(c[6], c[7], t.x);
    return Mix(Mix(x00, x10, t.y), Mix(x01, x11, t.y), t.z);
}

// Central differences half a cell to each side. The division by the step is left out because the
// result is normalised; where the field is flat there is no direction and up is returned.
vec3 DistanceGrid::Gradient(vec3 p) const {
    float h = m_cell * 0.5f;
    vec3 g(Distance(p + vec3(h, 0, 0)) - Distance(p - vec3(h, 0, 0)), Distance(p + vec3(0, h, 0)) - Distance(p - vec3(0, h, 0)),
           Distance(p + vec3(0, 0, h)) - Distance(p - vec3(0, 0, h)));
    float l = glm::length(g);
    return l > 1e-12f ? g / l : vec3(0, 1, 0);
}

namespace {

Mesh Mesher(const Sdf& sdf, vec3 lo, vec3 hi, const SurfaceOptions& opt, DistanceGrid* grid) {
    const float h = opt.cell;
    const int C = 4;  // fine cells per coarse cell
    // Round the grid up to whole coarse cells.
    int nc[3];
    // The extra coarse cell leaves room on the high side. A 1 m extent with 8 mm cells needs 31.25
    // coarse cells, giving 32 + 1 = 33 and 133 fine points.
    for (int a = 0; a < 3; ++a) nc[a] = int(std::ceil((hi[a] - lo[a]) / (h * C))) + 1;
    const int nx = nc[0] * C + 1, ny = nc[1] * C + 1, nz = nc[2] * C + 1;
    auto cid = [&](int i, int j, int k) { return (size_t(k) * size_t(ny) + size_t(j)) * size_t(nx) + size_t(i); };
    auto at = [&](int i, int j, int k) { return lo + vec3(float(i), float(j), float(k)) * h; };

    // Coarse pass: every coarse corner, except inside super-coarse blocks that lie far from
    // the surface (their values only need the right sign).
    const int cx = nc[0] + 1, cy = nc[1] + 1, cz = nc[2] + 1;
    std::vector<float> coarse(size_t(cx) * cy * cz);
    {
        const int SC = 4;  // coarse cells per block
        // One corner more than the blocks need, since the lookup below also reads bi + 1. With cx
        // = 34 the last i is 33, so bi is 8 and corner 9 of 10 is read.
        int bx = (cx + SC - 1) / SC + 1, by = (cy + SC - 1) / SC + 1, bz = (cz + SC - 1) / SC + 1;
        std::vector<float> block(size_t(bx) * by * bz);
        ParallelFor(block.size(), opt.threads, [&](size_t a, size_t b) {
            for (size_t n = a; n < b; ++n) {
                int i = int(n % size_t(bx)), j = int((n / size_t(bx)) % size_t(by)), k = int(n / (size_t(bx) * by));
                block[n] = sdf.Distance(at(i * C * SC, j * C * SC, k * C * SC));
            }
        });
        const float blockDiag = h * C * SC * 1.7321f;
        ParallelFor(coarse.size(), opt.threads, [&](size_t a, size_t b) {
            for (size_t n = a; n < b; ++n) {
                int i = int(n % size_t(cx)), j = int((n / size_t(cx)) % size_t(cy)), k = int(n / (size_t(cx) * cy));
                int bi = i / SC, bj = j / SC, bk = k / SC;
                float nearest = 1e9f, anyValue = 0;
                for (int q = 0; q < 8; ++q) {
                    float v = block[(size_t(bk + ((q >> 2) & 1)) * by + size_t(bj + ((q >> 1) & 1))) * bx +
                                    size_t(bi + (q & 1))];
                    if (std::fabs(v) < nearest) {
                        nearest = std::fabs(v);
                        anyValue = v;
                    }
                }
                // When all eight block corners are more than 1.5 block diagonals from the surface,
                // it cannot pass through the block, provided the field does not overstate
                // distance. One sign then holds throughout and any corner's value will do.
                coarse[n] = nearest > blockDiag * 1.5f ? anyValue : sdf.Distance(at(i * C, j * C, k * C));
            }
        });
    }
    auto cval = [&](int i, int j, int k) { return coarse[(size_t(k) * cy + size_t(j)) * cx + size_t(i)]; };

    // Fine values: exact near the surface; elsewhere only their sign matters, taken from the
    // coarse grid when asked for.
    std::vector<float> val(size_t(nx) * ny * nz, std::numeric_limits<float>::quiet_NaN());
    std::vector<uint8_t> need(val.size(), 0);
    const float band = h * C * 1.5f;  // a coarse cell's diagonal plus slack for the field's error
    for (int k = 0; k + 1 < cz; ++k)
        for (int j = 0; j + 1 < cy; ++j)
            for (int i = 0; i + 1 < cx; ++i) {
                float mn = 1e9f;
                for (int q = 0; q < 8; ++q)
                    mn = std::min(mn, std::fabs(cval(i + (q & 1), j + ((q >> 1) & 1), k + ((q >> 2) & 1))));
                // No point of a coarse cell is farther than 0.87 of its side from the nearest
                // corner, so a cell the surface crosses has a corner well under the band of 1.5
                // sides.
                if (mn >= band) continue;
                // Both ends are included, so each fine cell inside a marked coarse cell has all
                // its corners evaluated.
                for (int dk = 0; dk <= C; ++dk)
                    for (int dj = 0; dj <= C; ++dj)
                        for (int di = 0; di <= C; ++di) need[cid(i * C + di, j * C + dj, k * C + dk)] = 1;
            }
    // Falls back to the coarse corner at or below the point. That value is not a distance at the
    // point itself, so it is good only for its sign.
    auto value = [&](size_t id) {
        float v = val[id];
        if (!std::isnan(v)) return v;
        int i = int(id % size_t(nx)), j = int((id / size_t(nx)) % size_t(ny)), k = int(id / (size_t(nx) * ny));
        return cval(std::min(i / C, cx - 1), std::min(j / C, cy - 1), std::min(k / C, cz - 1));
    };
    std::vector<size_t> todo;
    // Collected in ascending id order. The binary search in vertexOf depends on this, as
    // cellVertex is filled by walking the same list.
    for (size_t id = 0; id < need.size(); ++id)
        if (need[id]) todo.push_back(id);
    ParallelFor(todo.size(), opt.threads, [&](size_t a, size_t b) {
        for (size_t n = a; n < b; ++n) {
            size_t id = todo[n];
            int i = int(id % size_t(nx)), j = int((id / size_t(nx)) % size_t(ny)), k = int(id / (size_t(nx) * ny));
            val[id] = sdf.Distance(at(i, j, k));
        }
    });

    // One vertex per cell that the surface crosses, at the mean of its edge crossings. Only
    // cells in the exactly evaluated band can be crossed.
    std::vector<std::pair<size_t, uint32_t>> cellVertex;
    Mesh m;
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (size_t id : todo) {
        int i = int(id % size_t(nx)), j = int((id / size_t(nx)) % size_t(ny)), k = int(id / (size_t(nx) * ny));
        if (i + 1 >= nx || j + 1 >= ny || k + 1 >= nz) continue;
        float v8[8];
        int inside = 0;
        for (int q = 0; q < 8; ++q) {
            v8[q] = value(cid(i + (q & 1), j + ((q >> 1) & 1), k + ((q >> 2) & 1)));
            // A value of exactly zero counts as outside. The edge tests use the same rule, so
            // cells and edges agree on what is crossed.
            inside += v8[q] < 0;
        }
        if (inside == 0 || inside == 8) continue;
        vec3 sum(0);
        int cnt = 0;
        for (auto& e : edges) {
            float a = v8[e[0]], b = v8[e[1]];
            if ((a < 0) == (b < 0)) continue;
            // Linear crossing point: a = -1 and b = 3 give t = 0.25. The signs differ here, so a -
            // b cannot be zero.
            float t = a / (a - b);
            vec3 pa(e[0] & 1, (e[0] >> 1) & 1, (e[0] >> 2) & 1), pb(e[1] & 1, (e[1] >> 1) & 1, (e[1] >> 2) & 1);
            sum += glm::mix(pa, pb, t);
            ++cnt;
        }
        cellVertex.push_back({id, uint32_t(m.pos.size())});
        m.pos.push_back(at(i, j, k) + (sum / float(cnt)) * h);
    }
    // Finds the vertex of a cell by its lower corner, or UINT32_MAX when the surface does not
    // cross that cell.
    auto vertexOf = [&](int i, int j, int k) -> uint32_t {
        size_t id = cid(i, j, k);
        auto it = std::lower_bound(cellVertex.begin(), cellVertex.end(), std::make_pair(id, uint32_t(0)));
        return it != cellVertex.end() && it->first == id ? it->second : UINT32_MAX;
    };

    // A quad for every grid edge with a sign change, joining the four cells around it.
    std::vector<uint32_t> quads;
    for (size_t id : todo) {
        int i = int(id % size_t(nx)), j = int((id / size_t(nx)) % size_t(ny)), k = int(id / (size_t(nx) * ny));
        // An edge needs cells on all four sides, so those along the border make no quads. The
        // surface must keep clear of the box faces for the mesh to close.
        if (i < 1 || j < 1 || k < 1 || i + 1 >= nx || j + 1 >= ny || k + 1 >= nz) continue;
        float v0 = val[id];
        for (int axis = 0; axis < 3; ++axis) {
            // Each edge is visited only from its lower end, so it yields one quad at most.
            int i1 = i + (axis == 0), j1 = j + (axis == 1), k1 = k + (axis == 2);
            float v1 = value(cid(i1, j1, k1));
            if ((v0 < 0) == (v1 < 0)) continue;
            uint32_t q[4];
            if (axis == 0) {
                q[0] = vertexOf(i, j - 1, k - 1), q[1] = vertexOf(i, j, k - 1), q[2] = vertexOf(i, j, k),
                q[3] = vertexOf(i, j - 1, k);
            } else if (axis == 1) {
                q[0] = vertexOf(i - 1, j, k - 1), q[1] = vertexOf(i - 1, j, k), q[2] = vertexOf(i, j, k),
                q[3] = vertexOf(i, j, k - 1);
            } else {
                q[0] = vertexOf(i - 1, j - 1, k), q[1] = vertexOf(i, j - 1, k), q[2] = vertexOf(i, j, k),
                q[3] = vertexOf(i - 1, j, k);
            }
            if (q[0] == UINT32_MAX || q[1] == UINT32_MAX || q[2] == UINT32_MAX || q[3] == UINT32_MAX) continue;
            // The orders above face along the positive axis, which is outward when the lower end
            // is inside. If it is outside, swapping two opposite corners reverses the winding.
            if (!(v0 < 0)) std::swap(q[1], q[3]);
            quads.insert(quads.end(), q, q + 4);
        }
    }

    // Pull vertices onto the surface.
    ParallelFor(m.pos.size(), opt.threads, [&](size_t a, size_t b) {
        for (size_t n = a; n < b; ++n) {
            vec3 p = m.pos[n];
            // The direction is taken once and kept for up to three steps. Subtracting g times d
            // moves outside points in and inside points out, and the clamp limits a step to one
            // cell.
            vec3 g = sdf.Gradient(p, h * 0.25f);
            for (int it = 0; it < 3; ++it) {
                float d = sdf.Distance(p);
                if (std::fabs(d) < 1e-5f * h) break;
                p -= g * std::clamp(d, -h, h);
            }
            m.pos[n] = p;
        }
    });

    for (size_t q = 0; q < quads.size(); q += 4) {
        uint32_t a = quads[q], b = quads[q + 1], c = quads[q + 2], d = quads[q + 3];
        // Split along the shorter diagonal.
        if (glm::length(m.pos[a] - m.pos[c]) <= glm::length(m.pos[b] - m.pos[d])) {
            m.idx.insert(m.idx.end(), {a, b, c, a, c, d});
        } else {
            // Both ways of splitting keep the quad's winding.
            m.idx.insert(m.idx.end(), {a, b, d, b, c, d});
        }
    }

    // Simplify to the budget, then drop unused vertices.
    float scale = meshopt_simplifyScale(&m.pos[0].x, m.pos.size(), sizeof(vec3));
    std::vector<uint32_t> out(m.idx.size());
    // The simplifier takes its error relative to the mesh size, so metres are divided by scale:
    // 0.0015 on a 2 m mesh becomes 0.00075. It stops at whichever limit comes first, so the result
    // can stay above the triangle target.
    size_t n = meshopt_simplify(out.data(), m.idx.data(), m.idx.size(), &m.pos[0].x, m.pos.size(), sizeof(vec3),
                                opt.targetTriangles * 3, opt.maxError / scale, 0, nullptr);
    out.resize(n);
    std::vector<uint32_t> remap(m.pos.size());
    // Numbers the vertices in order of first use and leaves out those no triangle refers to;
    // vcount is what remains.
    size_t vcount = meshopt_optimizeVertexFetchRemap(remap.data(), out.data(), out.size(), m.pos.size());
    Mesh r;
    r.pos.resize(vcount);
    meshopt_remapVertexBuffer(r.pos.data(), m.pos.data(), m.pos.size(), sizeof(vec3), remap.data());
    r.idx.resize(out.size());
    meshopt_remapIndexBuffer(r.idx.data(), out.data(), out.size(), remap.data());
    // Drop triangles that collapsed to lines.
    std::vector<uint32_t> clean;
    clean.reserve(r.idx.size());
    for (size_t t = 0; t < r.idx.size(); t += 3) {
        uint32_t a = r.idx[t], b = r.idx[t + 1], c = r.idx[t + 2];
        if (a == b || b == c || a == c) continue;
        clean.insert(clean.end(), {a, b, c});
    }
    r.idx = std::move(clean);
    // val and coarse are moved out here, so value and cval must not be called after this point.
    if (grid) *grid = DistanceGrid(lo, h, nx, ny, nz, std::move(val), C, std::move(coarse));
    r.nrm.resize(r.pos.size());
    ParallelFor(r.pos.size(), opt.threads, [&](size_t a, size_t b) {
        // Taken from the field at the final positions, so shading follows the original surface
        // rather than the simplified triangles.
        for (size_t i = a; i < b; ++i) r.nrm[i] = sdf.Gradient(r.pos[i], h * 0.35f);
    });
    return r;
}

} // namespace

Mesh Polygonize(const Sdf& sdf, vec3 lo, vec3 hi, const SurfaceOptions& opt) {
    return Mesher(sdf, lo, hi, opt, nullptr);
}

// The field is only read during the call; the grid receives samples and keeps no link to the
// field. A null grid skips that step.
Mesh Polygonize(const std::shared_ptr<const Sdf>& sdf, vec3 lo, vec3 hi, const SurfaceOptions& opt, DistanceGrid* grid) {
    return Mesher(*sdf, lo, hi, opt, grid);
}

} // namespace hg
