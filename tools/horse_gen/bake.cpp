/*
 * Works in two stages: the mesh's triangles are rasterised in UV space to give each covered texel
 * one owning triangle with its weights, then several threads turn those owners into colours
 * through the callback. The owner table is finished before the threads start, so they read it
 * without locks. From then on alpha is the coverage flag, 0 for empty and 1 for filled, which the
 * growing passes and the final average fill rely on. The returned image is opaque throughout.
 */
#include "tools/horse_gen/bake.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace hg {

// The callback runs on several threads at once, so whatever it touches must allow concurrent
// calls.
Image BakeTexture(const Mesh& m, int size, const std::function<vec4(const TexelPoint&)>& color, int threads,
                  int dilate) {
    // Which triangle covers each texel (the first in index order wins).
    std::vector<int32_t> owner(size_t(size) * size_t(size), -1);
    std::vector<vec3> bary(owner.size());
    size_t nt = m.idx.size() / 3;
    for (size_t t = 0; t < nt; ++t) {
        vec2 uv[3];
        for (int k = 0; k < 3; ++k) uv[k] = m.uv[m.idx[t * 3 + size_t(k)]] * float(size);
        float area = (uv[1].x - uv[0].x) * (uv[2].y - uv[0].y) - (uv[2].x - uv[0].x) * (uv[1].y - uv[0].y);
        // A triangle without area in UV space would divide by zero in the weights below.
        if (std::fabs(area) < 1e-12f) continue;
        // One texel of margin on the low side lets the edge tolerance reach outward: a smallest x
        // of 10.3 starts at 9. Clamping cuts off UVs outside the image.
        int x0 = std::max(0, int(std::floor(std::min({uv[0].x, uv[1].x, uv[2].x})) - 1));
        int x1 = std::min(size - 1, int(std::ceil(std::max({uv[0].x, uv[1].x, uv[2].x}))));
        int y0 = std::max(0, int(std::floor(std::min({uv[0].y, uv[1].y, uv[2].y})) - 1));
        int y1 = std::min(size - 1, int(std::ceil(std::max({uv[0].y, uv[1].y, uv[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                // Dividing by the signed area gives positive weights inside for either winding, so
                // mirrored charts work too.
                float b0 = ((uv[1].x - p.x) * (uv[2].y - p.y) - (uv[2].x - p.x) * (uv[1].y - p.y)) / area;
                float b1 = ((uv[2].x - p.x) * (uv[0].y - p.y) - (uv[0].x - p.x) * (uv[2].y - p.y)) / area;
                float b2 = 1 - b0 - b1;
                // A little outside the edge still counts, so chart borders have no gaps.
                const float e = -0.02f;
                if (b0 < e || b1 < e || b2 < e) continue;
                size_t id = size_t(y) * size_t(size) + size_t(x);
                if (owner[id] >= 0) continue;
                owner[id] = int32_t(t);
                bary[id] = vec3(b0, b1, b2);
            }
    }
    Image img(size, size, vec4(0, 0, 0, 0));
    std::vector<std::thread> pool;
    threads = std::max(1, threads);
    for (int th = 0; th < threads; ++th)
        pool.emplace_back([&, th] {
            // Rows are dealt out in turn: with 8 threads, thread 3 paints rows 3, 11, 19 and so
            // on. No two threads write the same texel.
            for (int y = th; y < size; y += threads)
                for (int x = 0; x < size; ++x) {
                    size_t id = size_t(y) * size_t(size) + size_t(x);
                    if (owner[id] < 0) continue;
                    size_t t = size_t(owner[id]);
                    vec3 b = bary[id];
                    TexelPoint tp;
                    tp.tri = t;
                    tp.bary = b;
                    uint32_t i0 = m.idx[t * 3], i1 = m.idx[t * 3 + 1], i2 = m.idx[t * 3 + 2];
                    tp.pos = m.pos[i0] * b.x + m.pos[i1] * b.y + m.pos[i2] * b.z;
                    tp.nrm = glm::normalize(m.nrm[i0] * b.x + m.nrm[i1] * b.y + m.nrm[i2] * b.z);
                    vec4 c = color(tp);
                    // The callback's alpha is dropped, because 0 would mark the texel as empty for
                    // the passes below.
                    c.w = 1;
                    img.Set(x, y, c);
                }
        });
    for (auto& t : pool) t.join();
    // Grow the charts' colours into the empty border around them.
    for (int pass = 0; pass < dilate; ++pass) {
        // Reading from img while writing to next grows the border by one texel per pass; in place,
        // colours would smear along the scan direction.
        Image next = img;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] != 0) continue;
                vec4 sum(0);
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= size || yy >= size) continue;
                        if (img.rgba[(size_t(yy) * size_t(size) + size_t(xx)) * 4 + 3] == 0) continue;
                        sum += img.Get(xx, yy);
                        ++n;
                    }
                if (n) next.Set(x, y, vec4(vec3(sum) / float(n), 1));
            }
        img = std::move(next);
    }
    // Whatever stays empty gets the average colour (no black in far mip levels).
    vec4 avg(0);
    size_t cnt = 0;
    // Every fourth texel both ways is enough for an average. If no sample is covered, avg stays
    // zero and the gaps become opaque black.
    for (int y = 0; y < size; y += 4)
        for (int x = 0; x < size; x += 4)
            if (img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3]) {
                avg += img.Get(x, y);
                ++cnt;
            }
    if (cnt) avg /= float(cnt);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] == 0) img.Set(x, y, vec4(vec3(avg), 1));
    return img;
}

} // namespace hg
