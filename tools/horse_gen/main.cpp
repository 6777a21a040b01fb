#include <cstdio>
#include <string>

#include "tools/horse_gen/bake.h"
#include "tools/horse_gen/body.h"
#include "tools/horse_gen/coat.h"
#include "tools/horse_gen/skin.h"
#include "tools/horse_gen/unwrap.h"
#include "tools/horse_gen/preview.h"
#include "tools/horse_gen/surface.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    hg::Breed breed = hg::LoadBreed(argv[1]);
    hg::Skeleton skel = hg::BuildSkeleton(breed);
    hg::Sdf sdf = hg::BuildBodySdf(skel, breed);
    sdf.floorY = 0;
    hg::vec3 lo, hi;
    hg::FieldBounds(sdf, 0.03f, lo, hi);
    lo.y = std::max(lo.y, -0.02f);
    hg::SurfaceOptions opt;
    opt.cell = 0.0075f * skel.scale;
    hg::Mesh m = hg::Polygonize(sdf, lo, hi, opt);
    std::printf("verts %zu tris %zu open %zu\n", m.VertexCount(), m.TriangleCount(), hg::OpenEdgeCount(m.idx));
    hg::SkinOptions so;
    so.falloff = 0.015f * skel.scale;
    hg::ComputeSkin(m, sdf, so);
    hg::UnwrapOptions uo;
    auto ur = hg::Unwrap(m, uo);
    std::printf("charts %zu texels/m %.0f verts %zu\n", ur.charts, ur.texelsPerMetre, m.VertexCount());
    auto tags = hg::ComputeTags(m, skel, sdf);
    hg::CoatPainter painter(breed, skel);
    hg::Image tex = hg::BakeTexture(m, 1024, [&](const hg::TexelPoint& tp) {
        hg::SurfaceTags t;
        const hg::SurfaceTags* v[3] = {&tags[m.idx[tp.tri * 3]], &tags[m.idx[tp.tri * 3 + 1]], &tags[m.idx[tp.tri * 3 + 2]]};
        t.ao = v[0]->ao * tp.bary.x + v[1]->ao * tp.bary.y + v[2]->ao * tp.bary.z;
        for (int l = 0; l < 4; ++l) t.leg[l] = v[0]->leg[l] * tp.bary.x + v[1]->leg[l] * tp.bary.y + v[2]->leg[l] * tp.bary.z;
        t.hoof = v[0]->hoof * tp.bary.x + v[1]->hoof * tp.bary.y + v[2]->hoof * tp.bary.z;
        t.head = v[0]->head * tp.bary.x + v[1]->head * tp.bary.y + v[2]->head * tp.bary.z;
        t.ear = v[0]->ear * tp.bary.x + v[1]->ear * tp.bary.y + v[2]->ear * tp.bary.z;
        return hg::vec4(painter.Color(tp.pos, tp.nrm, t), 1);
    });
    hg::WriteFile(std::string(argv[2]) + "_tex.png", hg::EncodePng(tex, false));
    std::vector<hg::PreviewItem> items(1);
    items[0].mesh = &m;
    items[0].texture = &tex;
    std::string out = argv[2];
    struct V { const char* n; hg::vec3 eye, target; float fov; } views[] = {
        {"side", {4.2f, 1.2f, 0.1f}, {0, 1.0f, 0.1f}, 35},
        {"front", {2.6f, 1.7f, 3.2f}, {0, 1.0f, 0.2f}, 35},
        {"head", {0.9f, 1.7f, 2.0f}, {0, 1.55f, 1.15f}, 30},
        {"back", {-2.5f, 1.8f, -3.2f}, {0, 1.0f, -0.2f}, 35},
    };
    {
        // Side outline of a riding horse (withers 1.6 m) to compare against, in (y, z) pairs.
        const float ref[][2] = {{1.40f, 1.42f}, {1.62f, 1.33f}, {1.95f, 1.00f}, {1.80f, 0.70f}, {1.60f, 0.38f},
                                {1.52f, 0.05f}, {1.55f, -0.25f}, {1.60f, -0.45f}, {1.48f, -0.80f},
                                {1.28f, -0.90f}, {0.90f, -0.80f}, {0.70f, -0.72f}, {0.58f, -0.70f},
                                {0.35f, -0.66f}, {0.17f, -0.66f}, {0.0f, -0.58f}, {0.0f, -0.45f},
                                {0.10f, -0.50f}, {0.35f, -0.58f}, {0.55f, -0.56f}, {0.75f, -0.45f},
                                {0.98f, -0.30f}, {1.05f, -0.25f}, {0.85f, 0.0f}, {0.80f, 0.25f},
                                {0.85f, 0.32f}, {0.60f, 0.38f}, {0.46f, 0.40f}, {0.30f, 0.41f},
                                {0.17f, 0.40f}, {0.0f, 0.47f}, {0.0f, 0.62f}, {0.10f, 0.56f},
                                {0.30f, 0.49f}, {0.47f, 0.50f}, {0.70f, 0.53f}, {1.15f, 0.72f},
                                {1.40f, 0.85f}, {1.70f, 0.92f}, {1.62f, 1.12f}, {1.40f, 1.42f}};
        float k = breed.height / 1.6f;
        std::vector<hg::vec3> pts;
        for (auto& r : ref) pts.push_back(hg::vec3(0.6f, r[0] * k, r[1] * k));
        hg::PreviewCamera cam{{6, 1.0f * k, 0.1f}, {0, 1.0f * k, 0.1f}, 30, 2.4f * k};
        hg::Image img = hg::RenderPreview(items, cam, 800, 640);
        hg::DrawPolyline(img, cam, pts, hg::vec3(1, 0, 0));
        hg::WriteFile(out + "_outline.png", hg::EncodePng(img, false));
    }
    for (auto& v : views) {
        hg::PreviewCamera cam{v.eye, v.target, v.fov};
        hg::Image img = hg::RenderPreview(items, cam, 640, 480);
        hg::WriteFile(out + "_" + v.n + ".png", hg::EncodePng(img, false));
    }
}
