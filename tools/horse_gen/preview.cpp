/*
 * Draws meshes into an image on the CPU. `RenderPreview` first moves the vertices of its items to
 * world space, then rasterises them from the sun into a depth map, and finally draws the floor and
 * the items from the camera, looking up that map for shadows. Both passes use `DrawTriangle`,
 * which owns the depth test and hands covered pixels to a callback. `DrawPolyline` uses the same
 * camera matrix but no depth, so its lines show through the models.
 */
#include "tools/horse_gen/preview.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace hg {

namespace {

using mat3 = glm::mat3;

// A vertex after skinning and the model matrix. It is computed once per item, so the shadow pass
// and the camera pass see identical positions.
struct PVert {
    vec3 world, normal;
    vec2 uv;
    vec4 color;
};

// Vertices of an item in world space, skinned when a pose is given.
std::vector<PVert> Transform(const PreviewItem& it) {
    const Mesh& m = *it.mesh;
    std::vector<PVert> out(m.pos.size());
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling:
    // stretching x by 2 halves a normal's x before it is normalised. The model matrix must be
    // invertible.
    mat3 nm = glm::transpose(glm::inverse(mat3(it.model)));
    for (size_t i = 0; i < m.pos.size(); ++i) {
        vec4 p(m.pos[i], 1);
        vec3 n = m.nrm.empty() ? vec3(0, 1, 0) : m.nrm[i];
        if (it.skinning && !m.skin.empty()) {
            // Blends the bone matrices by weight without dividing by the total, so a vertex's
            // weights need to add up to 1. Skinning works in model space and must therefore come
            // before `it.model`.
            mat4 s(0.0f);
            for (int k = 0; k < 4; ++k)
                if (m.skin[i].weight[k] > 0) s += (*it.skinning)[m.skin[i].bone[k]] * m.skin[i].weight[k];
            p = s * p;
            n = mat3(s) * n;
        }
        p = it.model * p;
        out[i].world = vec3(p);
        out[i].normal = glm::normalize(nm * n);
        out[i].uv = m.uv.empty() ? vec2(0) : m.uv[i];
        out[i].color = m.color.empty() ? vec4(1) : m.color[i];
    }
    return out;
}

struct Raster {
    int w, h;
    std::vector<float> depth;
    Raster(int w_, int h_) : w(w_), h(h_), depth(size_t(w_) * size_t(h_), std::numeric_limits<float>::max()) {}
};

// Calls fn(x, y, b0, b1, b2, z) for every covered pixel nearer than the depth buffer.
template <class F> void DrawTriangle(Raster& r, const vec4 clip[3], F&& fn) {
    // There is no clipping: a triangle with a corner at or behind the eye is skipped whole,
    // because dividing by such a w would mirror or blow up its position. Orthographic views have w
    // = 1 and pass.
    for (int k = 0; k < 3; ++k)
        if (clip[k].w <= 1e-4f) return;
    vec3 s[3];
    for (int k = 0; k < 3; ++k) {
        vec3 ndc = vec3(clip[k]) / clip[k].w;
        // Maps -1..1 to pixels and flips y, as row 0 is the top: (-1, 1) becomes (0, 0). Depth
        // stays unscaled.
        s[k] = vec3((ndc.x * 0.5f + 0.5f) * float(r.w), (1 - (ndc.y * 0.5f + 0.5f)) * float(r.h), ndc.z);
    }
    float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    // The sign of the area is kept. Dividing by it below makes the weights positive inside for
    // either winding, so triangles are drawn from both sides; only slivers without area are
    // dropped.
    if (std::fabs(area) < 1e-9f) return;
    int x0 = std::max(0, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    int x1 = std::min(r.w - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    int y0 = std::max(0, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    int y1 = std::min(r.h - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float b0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
            float b1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
            float b2 = 1 - b0 - b1;
            if (b0 < 0 || b1 < 0 || b2 < 0) continue;
            float z = b0 * s[0].z + b1 * s[1].z + b2 * s[2].z;
            float& d = r.depth[size_t(y) * size_t(r.w) + size_t(x)];
            // Depth is linear across the screen, so plain weights suit it. On a tie the earlier
            // triangle stays, which also settles pixels on a shared edge.
            if (z >= d) continue;
            d = z;
            // Perspective-correct weights.
            float q0 = b0 / clip[0].w, q1 = b1 / clip[1].w, q2 = b2 / clip[2].w, qs = q0 + q1 + q2;
            // Corners nearer the eye count for more: halfway on screen between corners with w = 1
            // and w = 3, the weights become 0.75 and 0.25 instead of 0.5 each.
            fn(x, y, q0 / qs, q1 / qs, q2 / qs);
        }
}

// The orthographic width follows from the height: orthoHeight 2 in a 200 by 100 picture shows 4 by
// 2 metres. The camera must not look straight up or down, since the up vector is fixed to +y.
mat4 ViewProj(const PreviewCamera& cam, int width, int height) {
    mat4 view = glm::lookAt(cam.eye, cam.target, vec3(0, 1, 0));
    float aspect = float(width) / float(height);
    mat4 proj = cam.orthoHeight > 0
                    ? glm::ortho(-cam.orthoHeight * 0.5f * aspect, cam.orthoHeight * 0.5f * aspect,
                                 -cam.orthoHeight * 0.5f, cam.orthoHeight * 0.5f, 0.05f, 100.0f)
                    : glm::perspective(glm::radians(cam.fovDeg), aspect, 0.05f, 100.0f);
    return proj * view;
}

} // namespace

void DrawPolyline(Image& img, const PreviewCamera& cam, const std::vector<vec3>& pts, vec3 color) {
    mat4 vp = ViewProj(cam, img.width, img.height);
    auto toScreen = [&](vec3 p) {
        vec4 c = vp * vec4(p, 1);
        vec3 n = vec3(c) / c.w;
        return vec2((n.x * 0.5f + 0.5f) * float(img.width), (1 - (n.y * 0.5f + 0.5f)) * float(img.height));
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        vec2 a = toScreen(pts[i]), b = toScreen(pts[i + 1]);
        // One step more than the length in pixels keeps samples less than a pixel apart, and still
        // gives one step when both ends coincide.
        int steps = int(glm::length(b - a)) + 1;
        for (int k = 0; k <= steps; ++k) {
            vec2 p = glm::mix(a, b, float(k) / float(steps));
            int x = int(p.x), y = int(p.y);
            if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.Set(x, y, vec4(color, 1));
        }
    }
}

Image RenderPreview(const std::vector<PreviewItem>& items, const PreviewCamera& cam, int width, int height,
                    bool ground) {
    std::vector<std::vector<PVert>> verts;
    vec3 lo(1e9f), hi(-1e9f);
    for (auto& it : items) {
        verts.push_back(Transform(it));
        for (auto& v : verts.back()) {
            lo = glm::min(lo, v.world);
            hi = glm::max(hi, v.world);
        }
    }
    const vec3 sunDir = glm::normalize(vec3(0.45f, 0.85f, 0.35f));
    // Shadow map from the sun over the models' bounds.
    vec3 c = (lo + hi) * 0.5f;
    // Half the diagonal of the bounds plus a margin of 0.5, so a 2 by 2 by 1 box gives 2. The
    // sun's eye sits 2 `rad` away, which puts this sphere between depths `rad` and 3 `rad`, inside
    // the projection's range.
    float rad = glm::length(hi - lo) * 0.5f + 0.5f;
    mat4 lview = glm::lookAt(c + sunDir * (rad * 2), c, vec3(0, 0, 1));
    mat4 lproj = glm::ortho(-rad, rad, -rad, rad, 0.01f, rad * 4);
    mat4 lvp = lproj * lview;
    Raster shadow(1024, 1024);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& idx = items[i].mesh->idx;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            vec4 cl[3];
            for (int k = 0; k < 3; ++k) cl[k] = lvp * vec4(verts[i][idx[t + size_t(k)]].world, 1);
            // The callback is empty because `DrawTriangle` itself stores the depth. The floor is
            // not drawn here, so it receives shadows but casts none.
            DrawTriangle(shadow, cl, [](int, int, float, float, float) {});
        }
    }
    auto lit = [&](vec3 p, vec3 n) {
        // The shift along the normal and the 0.002 allowance below keep a surface from shadowing
        // itself through rounding. Averaging 3 by 3 texels softens the edge: six lit ones give
        // 0.67. The 1024 here must match the size of `shadow`.
        vec4 lc = lvp * vec4(p + n * 0.01f, 1);
        vec3 ndc = vec3(lc) / lc.w;
        int sx = int((ndc.x * 0.5f + 0.5f) * 1024), sy = int((1 - (ndc.y * 0.5f + 0.5f)) * 1024);
        float sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int x = std::clamp(sx + dx, 0, 1023), y = std::clamp(sy + dy, 0, 1023);
                sum += ndc.z <= shadow.depth[size_t(y) * 1024 + size_t(x)] + 0.002f ? 1.0f : 0.0f;
            }
        return sum / 9;
    };

    Image img(width, height);
    mat4 vp = ViewProj(cam, width, height);
    // Sky gradient.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float t = float(y) / float(height);
            img.Set(x, y, vec4(glm::mix(vec3(0.55f, 0.72f, 0.92f), vec3(0.88f, 0.92f, 0.95f), t), 1));
        }
    Raster r(width, height);
    auto shade = [&](vec3 base, vec3 p, vec3 n) {
        // Turns the normal towards the viewer so that both sides of thin surfaces are lit. This
        // has to precede `lit`, which moves the point along the normal.
        if (glm::dot(n, cam.eye - p) < 0) n = -n;
        float ndl = std::max(0.0f, glm::dot(n, sunDir)) * lit(p, n);
        vec3 sky(0.42f, 0.48f, 0.58f), grd(0.28f, 0.25f, 0.2f);
        vec3 amb = glm::mix(grd, sky, n.y * 0.5f + 0.5f);
        vec3 lin = SrgbToLinear(base) * (amb + vec3(1.15f, 1.05f, 0.92f) * ndl);
        // Compresses bright light while leaving 1 at 1: 1 / 1.85 * 1.85. A value of 0.5 rises to
        // about 0.69.
        return LinearToSrgb(lin / (lin + vec3(0.85f)) * 1.85f);
    };
    if (ground) {
        float g = rad * 6;
        vec3 q[4] = {{c.x - g, 0, c.z - g}, {c.x + g, 0, c.z - g}, {c.x + g, 0, c.z + g}, {c.x - g, 0, c.z + g}};
        for (int tri = 0; tri < 2; ++tri) {
            vec3 p3[3] = {q[0], q[1 + tri], q[2 + tri]};
            vec4 cl[3];
            for (int k = 0; k < 3; ++k) cl[k] = vp * vec4(p3[k], 1);
            DrawTriangle(r, cl, [&](int x, int y, float b0, float b1, float b2) {
                vec3 p = p3[0] * b0 + p3[1] * b1 + p3[2] * b2;
                // One-metre squares, told apart by whether the sum of cell numbers is odd. `floor`
                // keeps the pattern regular across zero, where a plain cast would merge cells -1
                // and 0.
                float check = (int(std::floor(p.x)) + int(std::floor(p.z))) & 1 ? 1.0f : 0.93f;
                img.Set(x, y, vec4(shade(vec3(0.42f, 0.58f, 0.30f) * check, p, vec3(0, 1, 0)), 1));
            });
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const PreviewItem& it = items[i];
        const auto& idx = it.mesh->idx;
        const auto& vs = verts[i];
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const PVert* v[3] = {&vs[idx[t]], &vs[idx[t + 1]], &vs[idx[t + 2]]};
            vec4 cl[3];
            for (int k = 0; k < 3; ++k) cl[k] = vp * vec4(v[k]->world, 1);
            DrawTriangle(r, cl, [&](int x, int y, float b0, float b1, float b2) {
                vec3 p = v[0]->world * b0 + v[1]->world * b1 + v[2]->world * b2;
                vec3 n = glm::normalize(v[0]->normal * b0 + v[1]->normal * b1 + v[2]->normal * b2);
                vec3 base = it.color;
                if (it.texture) {
                    vec2 uv = v[0]->uv * b0 + v[1]->uv * b1 + v[2]->uv * b2;
                    base = vec3(it.texture->Sample(uv));
                }
                vec4 vc = v[0]->color * b0 + v[1]->color * b1 + v[2]->color * b2;
                // Vertex colours tint the texture or the item's colour; meshes without them got
                // white in `Transform` and stay unchanged.
                base *= vec3(vc);
                img.Set(x, y, vec4(shade(base, p, n), 1));
            });
        }
    }
    return img;
}

} // namespace hg
