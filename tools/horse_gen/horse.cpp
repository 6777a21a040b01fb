/*
 * Assembles one horse in memory from a breed, with each stage reading what earlier ones left in
 * HorseParts. The skeleton shapes a distance field, the field is meshed and skinned, and the
 * skinned body then carries hair, texture charts and a baked coat. Rider, gear and clips come last
 * and are optional. Anchors later reads only the finished skeleton, so it also works when meshes
 * were left out.
 */
#include "tools/horse_gen/horse.h"

#include "tools/horse_gen/bake.h"
#include "tools/horse_gen/body.h"
#include "tools/horse_gen/coat.h"
#include "tools/horse_gen/gear.h"
#include "tools/horse_gen/hair.h"
#include "tools/horse_gen/parts.h"
#include "tools/horse_gen/rider.h"
#include "tools/horse_gen/skin.h"
#include "tools/horse_gen/surface.h"
#include "tools/horse_gen/unwrap.h"

namespace hg {

namespace {

// Blends the tags of a triangle's three corners by the texel's barycentric weights; tags must be
// indexed like the vertices of m.
SurfaceTags Interpolate(const std::vector<SurfaceTags>& tags, const Mesh& m, const TexelPoint& tp) {
    const SurfaceTags* v[3] = {&tags[m.idx[tp.tri * 3]], &tags[m.idx[tp.tri * 3 + 1]], &tags[m.idx[tp.tri * 3 + 2]]};
    const float b[3] = {tp.bary.x, tp.bary.y, tp.bary.z};
    SurfaceTags t;
    // The loop adds onto ao, so it has to start from zero.
    t.ao = 0;
    for (int k = 0; k < 3; ++k) {
        t.ao += v[k]->ao * b[k];
        for (int l = 0; l < 4; ++l) t.leg[l] += v[k]->leg[l] * b[k];
        t.hoof += v[k]->hoof * b[k];
        t.head += v[k]->head * b[k];
        t.ear += v[k]->ear * b[k];
    }
    return t;
}

} // namespace

Mesh MeshField(const Sdf& sdf, float cell, size_t triangles, int threads, float floorY) {
    vec3 lo, hi;
    FieldBounds(sdf, 0.03f, lo, hi);
    // The default floorY of -1e9 means no floor and fails this test. Otherwise the box keeps two
    // cells below the floor: a cell of 0.01 with floor 0 starts no lower than -0.02.
    if (floorY > -1e8f) lo.y = std::max(lo.y, floorY - 2 * cell);
    SurfaceOptions opt;
    opt.cell = cell;
    opt.targetTriangles = triangles;
    opt.threads = threads;
    return Polygonize(sdf, lo, hi, opt);
}

HorseParts BuildHorse(const Breed& breed, const BuildOptions& opt) {
    HorseParts h;
    h.breed = breed;
    h.skel = BuildSkeleton(breed);
    const Skeleton& s = h.skel;
    {
        auto sdf = std::make_shared<Sdf>(BuildBodySdf(s, breed));
        // The floor is set while the field is still mutable; h.sdf holds it as const from then on.
        sdf->floorY = 0;
        h.sdf = sdf;
    }
    const Sdf& field = *h.sdf;
    {
        vec3 lo, hi;
        FieldBounds(field, 0.03f, lo, hi);
        // The cell grows with the skeleton, so a pony and a large horse get similar detail for
        // their size.
        float cell = opt.cell * s.scale;
        lo.y = std::max(lo.y, -2 * cell);
        SurfaceOptions so;
        so.cell = cell;
        so.targetTriangles = opt.bodyTriangles;
        so.threads = opt.threads;
        // Besides the mesh this fills h.bodyField, which gear fitting needs later.
        h.body = Polygonize(h.sdf, lo, hi, so, &h.bodyField);
    }
    SkinOptions so;
    so.falloff = 0.015f * s.scale;
    // Weights must exist before BuildHair, because hair roots copy them from the body.
    ComputeSkin(h.body, field, so);
    // Hair grows from the skin before the body is cut into texture charts.
    if (opt.hair) h.hair = BuildHair(breed, s, field, h.body);
    if (opt.coat) {
        UnwrapOptions uo;
        uo.textureSize = opt.textureSize;
        Unwrap(h.body, uo);
        // Tags are looked up through the body's indices while baking, so they are computed after
        // Unwrap, once the vertex list is final.
        auto tags = ComputeTags(h.body, s, field);
        CoatPainter painter(breed, s);
        h.coat = BakeTexture(
            h.body, opt.textureSize,
            [&](const TexelPoint& tp) { return vec4(painter.Color(tp.pos, tp.nrm, Interpolate(tags, h.body, tp)), 1); },
            opt.threads);
    }
    h.eyes = BuildEyes(s);
    h.eye = PaintEyeTexture();
    h.hairAtlas = PaintHairAtlas(breed);
    h.horn = BuildHorn(breed, s);
    // BuildRider and BuildGear receive the whole of h, so they stay behind the steps that fill the
    // body and its field.
    if (opt.rider) BuildRider(h, opt);
    if (opt.gear) BuildGear(h, opt);
    if (opt.clips) h.clips = BuildClips(s);
    return h;
}

std::vector<Anchor> Anchors(const HorseParts& h) {
    const Skeleton& s = h.skel;
    const float S = s.scale;
    std::vector<Anchor> a;
    auto bonePos = [&](const char* n) { return s.bones[size_t(s.Need(n))].pos; };
    HeadFrame hf = MakeHeadFrame(s);
    a.push_back({"Anchor_Head", s.Need("Head"), hf.At(0.3f, 0, 0.07f * S)});
    a.push_back({"Anchor_Muzzle", s.Need("Head"), hf.At(0.95f, 0, 0.0f)});
    a.push_back({"Anchor_Neck", s.Need("Neck2"), bonePos("Neck2") + vec3(0.13f * S, 0, 0)});
    a.push_back({"Anchor_Mane", s.Need("Neck2"), bonePos("Neck2") + vec3(0, 0.16f * S, -0.12f * S)});
    a.push_back({"Anchor_Chest", s.Need("Chest"), vec3(0, bonePos("Chest").y - 0.25f * S, bonePos("Chest").z + 0.32f * S)});
    a.push_back({"Anchor_Back", s.Need("Saddle"), bonePos("Saddle")});
    a.push_back({"Anchor_Flank", s.Need("Loin"), bonePos("Loin") + vec3(0.3f * S, -0.2f * S, 0)});
    // The belly height is given for withers at 1.6 and scaled: withers at 1.44 put it at 0.738.
    a.push_back({"Anchor_Belly", s.Need("Back"), vec3(0, 0.82f * s.withers.y / 1.6f, bonePos("Back").z)});
    a.push_back({"Anchor_Croup", s.Need("Pelvis"), s.croup});
    a.push_back({"Anchor_Tail", s.Need("Tail3"), bonePos("Tail3")});
    const char* hoofs[4] = {"Anchor_Hoof_FL", "Anchor_Hoof_FR", "Anchor_Hoof_HL", "Anchor_Hoof_HR"};
    // The names pair with s.legs by index, so both must keep the same leg order.
    for (int l = 0; l < 4; ++l) a.push_back({hoofs[l], s.legs[l].hoof, s.bones[size_t(s.legs[l].hoof)].pos});
    // Where the rider's eyes are, for the rider's own view.
    {
        const Bone& head = s.bones[size_t(s.Need("RiderHead"))];
        float len = glm::length(head.end - head.pos);
        // Halfway along the head bone, then forward in +z by 0.4 of its length; a head of 0.25
        // moves the point 0.1 ahead.
        a.push_back({"Anchor_RiderView", s.Need("RiderHead"), glm::mix(head.pos, head.end, 0.5f) + vec3(0, 0, 0.4f * len)});
    }
    return a;
}

} // namespace hg
