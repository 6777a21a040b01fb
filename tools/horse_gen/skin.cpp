/*
 * Turns the shapes of a distance field into at most four bone weights per mesh vertex. ComputeSkin
 * gathers shares from the solids near a vertex, fading them by how much farther they are than the
 * nearest one, then blends the lists along the mesh edges found by VertexNeighbours. The lists
 * keep their bones during smoothing; only the last step cuts them down through TopFour, which also
 * normalises them.
 */
#include "tools/horse_gen/skin.h"

#include <algorithm>
#include <cmath>

namespace hg {

Skin4 TopFour(std::vector<BoneShare> shares) {
    // Merge duplicates, then keep the strongest four (ties by bone index, for stable output).
    std::sort(shares.begin(), shares.end(), [](const BoneShare& a, const BoneShare& b) { return a.bone < b.bone; });
    std::vector<BoneShare> merged;
    for (auto& s : shares) {
        // Shares without a bone or a positive weight must not take one of the four slots. Shares
        // 2:0.5, 3:0.3, 2:0.1 merge to 2:0.6, 3:0.3.
        if (s.bone < 0 || s.weight <= 0) continue;
        if (!merged.empty() && merged.back().bone == s.bone) merged.back().weight += s.weight;
        else merged.push_back(s);
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const BoneShare& a, const BoneShare& b) { return a.weight > b.weight; });
    Skin4 out;
    out.weight = {0, 0, 0, 0};
    float sum = 0;
    for (size_t i = 0; i < merged.size() && i < 4; ++i) sum += merged[i].weight;
    if (sum <= 0) {
        out.weight[0] = 1;
        return out;
    }
    for (size_t i = 0; i < merged.size() && i < 4; ++i) {
        out.bone[i] = uint16_t(merged[i].bone);
        out.weight[i] = merged[i].weight / sum;
    }
    // Tiny weights only cost shader work.
    float kept = 0;
    // The weights sum to 1 here, so the largest is at least 0.25 and kept cannot reach zero.
    // Weights 0.6, 0.395, 0.005 lose the last one and are divided by 0.995.
    for (int i = 0; i < 4; ++i) {
        if (out.weight[i] < 0.01f) out.weight[i] = 0;
        kept += out.weight[i];
    }
    for (int i = 0; i < 4; ++i) out.weight[i] /= kept;
    return out;
}

std::vector<std::vector<uint32_t>> VertexNeighbours(const Mesh& m) {
    std::vector<std::vector<uint32_t>> nb(m.pos.size());
    for (size_t t = 0; t + 2 < m.idx.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = m.idx[t + size_t(k)], b = m.idx[t + size_t(k + 1) % 3];
            nb[a].push_back(b);
            nb[b].push_back(a);
        }
    // An edge shared by two triangles was entered twice; left in, its far vertex would count
    // double in the smoothing.
    for (auto& v : nb) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }
    return nb;
}

void ComputeSkin(Mesh& mesh, const Sdf& sdf, const SkinOptions& opt) {
    std::vector<const Shape*> solids = sdf.Solids();
    size_t n = mesh.pos.size();
    std::vector<std::vector<BoneShare>> per(n);
    std::vector<BoneShare> tmp;
    for (size_t v = 0; v < n; ++v) {
        vec3 p = mesh.pos[v];
        float dmin = 1e9f;
        std::vector<std::pair<float, const Shape*>> near;
        for (const Shape* s : solids) {
            float db = glm::length(p - s->center) - s->radius;
            // A shape whose bounding sphere is 6 falloffs beyond the nearest distance so far could
            // weigh at most exp(-6), about 0.0025, which is under the 0.02 cut below. dmin only
            // shrinks, so the skip stays right.
            if (db > dmin + opt.falloff * 6) continue;
            float d = s->Distance(p);
            dmin = std::min(dmin, d);
            near.push_back({d, s});
        }
        auto& acc = per[v];
        for (auto& [d, s] : near) {
            // Measured from dmin, the nearest shape weighs 1 however far the vertex is from it;
            // one falloff farther gives 0.37, and the cut falls near 3.9 falloffs.
            float w = std::exp(-(d - dmin) / opt.falloff);
            if (w < 0.02f) continue;
            s->Bones(p, tmp);
            for (auto& share : tmp) acc.push_back({share.bone, share.weight * w});
        }
        // Merge by bone.
        std::sort(acc.begin(), acc.end(), [](const BoneShare& a, const BoneShare& b) { return a.bone < b.bone; });
        std::vector<BoneShare> merged;
        float sum = 0;
        for (auto& s : acc) {
            if (!merged.empty() && merged.back().bone == s.bone) merged.back().weight += s.weight;
            else merged.push_back(s);
            sum += s.weight;
        }
        for (auto& s : merged) s.weight /= sum;
        acc = std::move(merged);
    }
    // Smooth over the surface so weights change gradually across joints.
    auto nb = VertexNeighbours(mesh);
    for (int pass = 0; pass < opt.smoothPasses; ++pass) {
        std::vector<std::vector<BoneShare>> next(n);
        for (size_t v = 0; v < n; ++v) {
            auto& out = next[v];
            for (auto& s : per[v]) out.push_back({s.bone, s.weight * 0.5f});
            // Half the weight stays and half is split among the neighbours: with four of them,
            // each passes on 0.125 of its own list.
            float k = 0.5f / float(std::max<size_t>(1, nb[v].size()));
            for (uint32_t u : nb[v])
                for (auto& s : per[u]) out.push_back({s.bone, s.weight * k});
            std::sort(out.begin(), out.end(), [](const BoneShare& a, const BoneShare& b) { return a.bone < b.bone; });
            std::vector<BoneShare> merged;
            for (auto& s : out) {
                if (!merged.empty() && merged.back().bone == s.bone) merged.back().weight += s.weight;
                else merged.push_back(s);
            }
            out = std::move(merged);
        }
        per = std::move(next);
    }
    mesh.skin.resize(n);
    for (size_t v = 0; v < n; ++v) mesh.skin[v] = TopFour(per[v]);
}

} // namespace hg
