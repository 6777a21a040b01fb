/*
 * Joins meshes, derives smooth normals and checks that a surface is closed, working on plain
 * vertex and index arrays.
 */
#include "tools/horse_gen/mesh.h"

#include <algorithm>
#include <utility>

namespace hg {

void Mesh::Append(const Mesh& m) {
    // Taken before the insert, as appended indices shift by the old vertex count: onto 100
    // vertices, index 5 becomes 105.
    uint32_t base = uint32_t(pos.size());
    pos.insert(pos.end(), m.pos.begin(), m.pos.end());
    nrm.insert(nrm.end(), m.nrm.begin(), m.nrm.end());
    // Equal sizes after the insert mean this mesh was empty, so it takes over the optional
    // attributes of m. Otherwise attributes it lacks are dropped.
    if (!uv.empty() || pos.size() == m.pos.size()) uv.insert(uv.end(), m.uv.begin(), m.uv.end());
    if (!skin.empty() || pos.size() == m.pos.size()) skin.insert(skin.end(), m.skin.begin(), m.skin.end());
    if (!color.empty() || pos.size() == m.pos.size()) color.insert(color.end(), m.color.begin(), m.color.end());
    for (uint32_t i : m.idx) idx.push_back(base + i);
}

void Mesh::ComputeNormals() {
    nrm.assign(pos.size(), vec3(0));
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        vec3 a = pos[idx[t]], b = pos[idx[t + 1]], c = pos[idx[t + 2]];
        // Left unnormalised: its length is twice the area, which does the weighting.
        vec3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) nrm[idx[t + k]] += n;
    }
    for (auto& n : nrm) {
        float l = glm::length(n);
        // Vertices without usable triangles get an upward normal.
        n = l > 1e-20f ? n / l : vec3(0, 1, 0);
    }
}

size_t OpenEdgeCount(const std::vector<uint32_t>& idx) {
    std::vector<std::pair<uint32_t, uint32_t>> fwd, rev;
    fwd.reserve(idx.size());
    rev.reserve(idx.size());
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t a = idx[t + size_t(k)], b = idx[t + size_t(k + 1) % 3];
            fwd.push_back({a, b});
            rev.push_back({b, a});
        }
    std::sort(fwd.begin(), fwd.end());
    std::sort(rev.begin(), rev.end());
    // Multiset difference: directed edges with no matching reversed edge.
    size_t bad = 0, i = 0, j = 0;
    while (i < fwd.size() || j < rev.size()) {
        // End checks come before the reads. A lone triangle matches no reversed edge and returns
        // 3.
        if (j == rev.size() || (i < fwd.size() && fwd[i] < rev[j])) {
            ++bad;
            ++i;
        } else if (i == fwd.size() || rev[j] < fwd[i]) {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    return bad;
}

} // namespace hg
