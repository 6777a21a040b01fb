// Trees, bushes, hedges and reeds. A plant's origin is its root: the wind sways it from there.

#include <algorithm>
#include <cmath>

#include "tools/scenery_gen/kit.h"

namespace sg {

namespace {

// Builds plant meshes in code: round-headed trees, a poplar, a fir, bushes, a hedge and reeds,
// plus a routine that copies one model into another. A builder asks its model for parts by name
// and material, then adds turned profiles, blobs and rods placed by the model's current transform
// and coloured by its current tint. Push opens a scope for such settings, so they belong after it
// and before the shape they affect. Variation comes from hashes of seeds and loop indices, so the
// same arguments give the same plant again. Merge works on finished parts, appending their
// vertices and indices.
const vec3 Y(0, 1, 0);

// A tapering limb from a to b.
void Limb(Model& m, Part& p, vec3 a, vec3 b, float r0, float r1) {
    vec3 d = b - a;
    float len = glm::length(d);
    // Equal end points give no direction, and dividing by the length would fail.
    if (len <= 0) return;
    vec3 dir = d / len;
    // The helper axis must not be parallel to the limb, or the cross product below is zero and
    // normalizing it gives NaN. Z serves until the limb is within about 18 degrees of it, then X
    // takes over.
    vec3 ref = std::abs(dir.z) > 0.95f ? vec3(1, 0, 0) : vec3(0, 0, 1);
    vec3 fwd = glm::normalize(glm::cross(ref, dir));
    vec3 side = glm::cross(dir, fwd);
    auto g = m.Push();
    // Local y becomes the limb's direction and a its origin, so the profile's heights 0 and len
    // land on a and b. Because side x dir = fwd, the frame is right-handed and does not mirror the
    // faces.
    m.xf = m.xf * mat4(vec4(side, 0), vec4(dir, 0), vec4(fwd, 0), vec4(a, 1));
    m.Lathe(p, {{r0, 0}, {r1, len}}, 7, false, false);
}

// The clamp keeps a factor above 1 from overshooting: white times 1.04 stays white.
vec3 Shade(vec3 c, float k) {
    return glm::clamp(c * k, vec3(0), vec3(1));
}

} // namespace

void BroadleafTree(Model& m, const std::string& bark, const std::string& leaves, float height, float spread,
                   uint32_t seed, int clumps, int detail) {
    Part& trunk = m.P("Trunk", bark);
    Part& crown = m.P("Crown", leaves);
    m.aoRange = spread * 0.8f;
    m.aoStrength = 0.6f;
    const float h = height;
    {
        auto g = m.Push();
        // Radii are a share of the height plus a fixed minimum, so small trees keep a visible
        // trunk. At 7.5 m the base radius is 0.27 + 0.12 = 0.39 m. The profile starts 15 cm below
        // the root and stops at 0.75 of the height, inside the middle clump, whose centre is at
        // about 0.74.
        m.Lathe(trunk, {{0.12f * h * 0.3f + 0.12f, -0.15f}, {0.09f * h * 0.3f + 0.08f, 0.2f}, {0.07f * h * 0.3f + 0.06f, h * 0.3f},
                        {0.05f * h * 0.3f + 0.05f, h * 0.55f}, {0.03f * h * 0.3f + 0.03f, h * 0.75f}},
                detail >= 2 ? 8 : 5, false, false);
    }
    const vec3 c(0, h * 0.62f, 0);
    // Boughs only where they can be seen (near trees).
    for (int i = 0; i < (detail >= 2 ? 4 : 0); ++i) {
        // Steps of 1.7 radians, about 97 degrees, spread the four boughs around the trunk before
        // the hash shifts them.
        float a = float(i) * 1.7f + Hash01(seed, uint32_t(i)) * 0.8f;
        vec3 to = c + vec3(std::cos(a) * spread * 0.45f, h * (0.05f + 0.1f * Hash01(seed, uint32_t(i), 1)), std::sin(a) * spread * 0.45f);
        Limb(m, trunk, vec3(0, h * 0.4f + 0.15f * float(i), 0), to, 0.05f + 0.02f * h * 0.1f, 0.03f);
    }
    const vec3 green(1, 1, 1);
    for (int i = 0; i < clumps; ++i) {
        // The last hash argument selects a separate stream per property, so angle, distance,
        // height, size and shade vary independently. Reusing a number would tie two of them
        // together.
        float a = float(i) / float(clumps) * 2 * kPi + Hash01(seed, uint32_t(i), 3);
        // Clump 0 fills the middle and the rest circle it. With a spread of 6 they sit 1.65 to 2.4
        // m out, and their radii of 2.04 to 2.64 m overlap the middle one's 3 m.
        float ring = i == 0 ? 0.0f : 0.55f + 0.25f * Hash01(seed, uint32_t(i), 4);
        float up = i == 0 ? 0.15f : (Hash01(seed, uint32_t(i), 5) - 0.35f) * 0.5f;
        vec3 at = c + vec3(std::cos(a) * spread * 0.5f * ring, h * up * 0.45f + h * 0.05f, std::sin(a) * spread * 0.5f * ring);
        float r = spread * (i == 0 ? 0.5f : 0.34f + 0.1f * Hash01(seed, uint32_t(i), 6));
        auto g = m.Push();
        m.Tint(Shade(green, 0.9f + 0.14f * Hash01(seed, uint32_t(i), 7)));
        // Seeds step by 13 per tree, so trees with neighbouring seeds share no clump shape while
        // clumps is at most 13: seed 11 with 9 clumps uses 143 to 151. Clumps after the third are
        // held to detail 1 to save vertices.
        m.Blob(crown, at, vec3(r, r * 0.82f, r), 0.22f, seed * 13 + uint32_t(i), i < 3 ? detail : std::min(detail, 1));
    }
}

Model TreeOak() {
    Model m("TreeOak");
    BroadleafTree(m, mat::Bark, mat::Foliage, 7.5f, 6.0f, 11, 9);
    return m;
}

Model TreeLinden() {
    Model m("TreeLinden");
    BroadleafTree(m, mat::Bark, mat::Foliage, 9.5f, 5.4f, 23, 10);
    return m;
}

Model TreeApple() {
    Model m("TreeApple");
    BroadleafTree(m, mat::Bark, mat::Foliage, 4.6f, 4.2f, 37, 7);
    Part& fruit = m.P("Paint", mat::Paint);
    auto g = m.Push();
    m.Tint(vec3(0.85f, 0.12f, 0.1f));
    for (int i = 0; i < 36; ++i) {
        // b runs from -0.2 to 1.0 radians, which puts fruit from just below the crown's middle to
        // high on its side, and none underneath.
        float a = Hash01(91, uint32_t(i)) * 2 * kPi, b = Hash01(92, uint32_t(i)) * 1.2f - 0.2f;
        vec3 d(std::cos(a) * std::cos(b), std::sin(b) * 0.8f, std::sin(a) * std::cos(b));
        // 4.6 * 0.62 repeats the crown centre that BroadleafTree derives from the height, so both
        // must change together.
        m.Blob(fruit, vec3(0, 4.6f * 0.62f, 0) + d * 1.95f, vec3(0.07f), 0, uint32_t(i), 0);
    }
    return m;
}

// A slim column of a tree (a poplar) for rows along lanes.
Model TreePoplar() {
    Model m("TreePoplar");
    Part& trunk = m.P("Trunk", mat::Bark);
    Part& crown = m.P("Crown", mat::Foliage);
    m.aoRange = 2.0f;
    m.aoStrength = 0.55f;
    m.Lathe(trunk, {{0.3f, -0.15f}, {0.2f, 0.3f}, {0.14f, 3.0f}, {0.06f, 7.0f}}, 8, false, false);
    for (int i = 0; i < 6; ++i) {
        float y = 3.0f + float(i) * 1.25f;
        // The column is widest at the third clump: radii run 0.89, 1.07, 1.25, 1.07, 0.89, 0.71.
        // Centres are 1.25 m apart and the clumps 2.4 m tall, so they overlap without gaps.
        float r = 1.25f - std::abs(float(i) - 2.0f) * 0.18f;
        auto g = m.Push();
        m.Tint(vec3(0.9f + 0.12f * Hash01(5, uint32_t(i))));
        m.Blob(crown, vec3(0.12f * (Hash01(6, uint32_t(i)) - 0.5f), y, 0.12f * (Hash01(7, uint32_t(i)) - 0.5f)),
               vec3(r, 1.2f, r), 0.25f, 70 + uint32_t(i), 2);
    }
    return m;
}

// A fir: stacked rings of drooping boughs around a straight trunk.
void FirTree(Model& m, const std::string& bark, const std::string& needlesMat, float h, int sides) {
    Part& trunk = m.P("Trunk", bark);
    Part& needles = m.P("Needles", needlesMat);
    m.aoRange = 2.0f;
    m.aoStrength = 0.6f;
    // The last point is at 0.9 h and must stay above the one at 3 m, so h has to be more than
    // about 3.4.
    m.Lathe(trunk, {{0.32f, -0.15f}, {0.22f, 0.3f}, {0.16f, 3.0f}, {0.05f, h * 0.9f}}, 8, false, false);
    const int tiers = 7;
    for (int i = 0; i < tiers; ++i) {
        float t = float(i) / float(tiers - 1);
        // For h = 10 the tiers start at 1.4 to 8.8 m, about 1.23 m apart, and are 2.0 to 1.4 m
        // tall, so a tier's top reaches into the next one.
        float y0 = h * 0.14f + t * (h * 0.74f);
        float r = h * 0.26f * (1 - t * 0.82f);
        float tall = h * (0.2f - t * 0.06f);
        std::vector<vec2> prof = {{0.05f, y0 - 0.05f}, {r, y0}, {r * 0.85f, y0 + 0.12f}, {r * 0.35f, y0 + tall * 0.7f}, {0.0f, y0 + tall}};
        auto g = m.Push();
        // 23 degrees is no multiple of the 30 degrees between the vertices of a 12-sided tier, so
        // the ragged rims don't line up.
        m.RotateY(float(i) * 23.0f);
        m.Tint(vec3(0.86f + 0.18f * t));
        m.Lathe(needles, prof, sides, false, false);
        // Ragged rim: push every other rim vertex out and down a little.
        size_t ring = size_t(sides) + 1, first = needles.pos.size() - ring * prof.size();
        // Relies on Lathe having just appended one ring of sides + 1 vertices per profile point,
        // the first and last sharing the seam; ring 1 is the rim. sides must be even: with 12, k
        // stops at 11 and both seam vertices stay put, while an odd count would move one of them
        // and open a crack.
        for (size_t k = 1; k < ring; k += 2) {
            vec3& q = needles.pos[first + ring * 1 + k];
            vec3 out = q - vec3(m.xf[3]);
            out.y = 0;
            if (glm::length(out) > 0) q += glm::normalize(out) * (r * 0.12f) - Y * 0.15f;
        }
    }
}

Model TreeFir() {
    Model m("TreeFir");
    FirTree(m, mat::Bark, mat::Conifer, 10.0f, 12);
    return m;
}

// Appends a transformed, tinted copy of src to dst. They must be different models, since the loops
// read src while dst grows. Normals use the plain 3x3 part of xf, which suits rotation, uniform
// scale and mirroring, but not uneven scaling.
void Merge(Model& dst, const Model& src, const mat4& xf, vec3 tint) {
    const glm::mat3 nx = glm::mat3(xf);
    for (const Part& sp : src.parts) {
        Part& dp = dst.P(sp.name, sp.material);
        dp.occludes = sp.occludes, dp.receives = sp.receives, dp.twoSided = sp.twoSided;
        // Source indices count from 0, so they are shifted past the vertices the part already
        // holds.
        const uint32_t base = uint32_t(dp.pos.size());
        for (size_t i = 0; i < sp.pos.size(); ++i) {
            dp.pos.push_back(vec3(xf * vec4(sp.pos[i], 1)));
            dp.nrm.push_back(glm::normalize(nx * sp.nrm[i]));
            dp.uv.push_back(sp.uv[i]);
            dp.col.push_back(vec4(vec3(sp.col[i]) * tint, sp.col[i].w));
        }
        // A mirroring placement would turn the faces inside out; keep the winding outward.
        bool flip = glm::determinant(nx) < 0;
        auto append = [&](std::vector<uint32_t>& to, const std::vector<uint32_t>& from) {
            for (size_t i = 0; i + 2 < from.size(); i += 3)
                to.insert(to.end(), {base + from[i], base + from[flip ? i + 2 : i + 1], base + from[flip ? i + 1 : i + 2]});
        };
        if (!sp.coarseIdx.empty()) {
            // fineOnly holds one flag per triangle of idx. Padding first covers triangles that
            // came without flags: 10 old ones plus 4 flagged new ones give 14 entries. This must
            // run before idx is appended below, because it takes the old count from there.
            dp.fineOnly.resize(dp.idx.size() / 3, 0);
            dp.fineOnly.insert(dp.fineOnly.end(), sp.fineOnly.begin(), sp.fineOnly.end());
            dp.fineOnly.resize(dp.idx.size() / 3 + sp.idx.size() / 3, 0);
            append(dp.coarseIdx, sp.coarseIdx);
        }
        append(dp.idx, sp.idx);
    }
}

Model Bush(const std::string& name, uint32_t seed, float size, const std::vector<vec3>& blossoms) {
    Model m(name);
    Part& leaves = m.P("Leaves", mat::Foliage);
    m.aoRange = size;
    m.aoStrength = 0.6f;
    const int n = 5;
    for (int i = 0; i < n; ++i) {
        float a = float(i) / float(n) * 2 * kPi + Hash01(seed, uint32_t(i));
        // The first clump sits in the middle, so its angle has no effect; the other four surround
        // it.
        float ring = i == 0 ? 0 : size * 0.42f;
        vec3 at(std::cos(a) * ring, size * (i == 0 ? 0.62f : 0.42f), std::sin(a) * ring);
        float r = size * (i == 0 ? 0.55f : 0.42f);
        auto g = m.Push();
        m.Tint(vec3(0.9f + 0.12f * Hash01(seed, uint32_t(i), 2)));
        m.Blob(leaves, at, vec3(r, r * 0.85f, r), 0.25f, seed * 5 + uint32_t(i), i == 0 ? 2 : 1);
    }
    // Without this test an empty list would lead to a modulo by zero below.
    if (!blossoms.empty()) {
        Part& p = m.P("Paint", mat::Paint);
        for (int i = 0; i < 40; ++i) {
            float a = Hash01(seed, uint32_t(i), 11) * 2 * kPi, b = Hash01(seed, uint32_t(i), 12) * 1.3f - 0.1f;
            vec3 d(std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b));
            auto g = m.Push();
            m.Tint(blossoms[size_t(i) % blossoms.size()]);
            // The blossoms lie on a half-buried dome 0.86 size wide, just past the 0.84 that the
            // outer clumps reach (0.42 + 0.42).
            m.Blob(p, vec3(0, size * 0.5f, 0) + d * vec3(size * 0.86f, size * 0.62f, size * 0.86f), vec3(0.06f * size), 0,
                   uint32_t(i), 0);
        }
    }
    return m;
}

// A clipped hedge 3 m long from x = 0 to x = 3.
Model Hedge() {
    Model m("Hedge");
    Part& leaves = m.P("Leaves", mat::FoliageStill);
    m.aoRange = 0.8f;
    for (int i = 0; i < 4; ++i) {
        auto g = m.Push();
        m.Tint(vec3(0.9f + 0.1f * Hash01(3, uint32_t(i))));
        // The blobs cover x = -0.12 to 3.14, so hedges set end to end overlap, and their
        // undersides dip 8 cm below ground.
        m.Blob(leaves, vec3(0.4f + float(i) * 0.74f, 0.6f, 0), vec3(0.52f, 0.68f, 0.45f), 0.12f, 200 + uint32_t(i), 2);
    }
    return m;
}

// A clump of reeds with a few bulrushes: thin bent blades.
Model Reeds(int blades) {
    Model m("Reeds");
    Part& p = m.P("Reeds", mat::Reeds);
    p.twoSided = true;
    m.aoRange = 0.4f;
    m.aoStrength = 0.4f;
    for (int i = 0; i < blades; ++i) {
        // The square root spreads the roots evenly over the disc; a plain hash would crowd them at
        // the centre.
        float a = Hash01(17, uint32_t(i)) * 2 * kPi, r = 0.35f * std::sqrt(Hash01(18, uint32_t(i)));
        vec3 root(std::cos(a) * r, -0.1f, std::sin(a) * r);
        float h = 0.8f + 0.7f * Hash01(19, uint32_t(i));
        vec3 lean = glm::normalize(vec3(std::cos(a), 0, std::sin(a))) * (0.15f + 0.3f * Hash01(20, uint32_t(i)));
        vec3 side = glm::normalize(glm::cross(Y, lean + vec3(0.01f, 0, 0))) * 0.025f;
        auto g = m.Push();
        m.Tint(glm::mix(vec3(0.35f, 0.52f, 0.2f), vec3(0.62f, 0.66f, 0.3f), Hash01(21, uint32_t(i))));
        const int segs = 4;
        uint32_t prev0 = 0, prev1 = 0;
        for (int s = 0; s <= segs; ++s) {
            float t = float(s) / float(segs);
            vec3 c = root + Y * (h * t) + lean * (t * t * h);
            float w = 1 - t * 0.9f;
            // The blade follows h * (Y * t + lean * t * t), so its slope is along Y + lean * 2t,
            // and the normal is square to that and to the blade's width.
            vec3 n = glm::normalize(glm::cross(side, Y + lean * (2 * t)));
            uint32_t v0 = m.Vertex(p, c - side * w, n, vec2(0, t)), v1 = m.Vertex(p, c + side * w, n, vec2(1, t));
            // The first row has nothing below it to join; later rows reuse the previous pair,
            // giving 8 triangles a blade.
            if (s > 0) {
                m.Tri(p, prev0, prev1, v1, n);
                m.Tri(p, prev0, v1, v0, n);
            }
            prev0 = v0, prev1 = v1;
        }
    }
    auto g = m.Push();
    for (int i = 0; i < 4; ++i) {
        float a = Hash01(30, uint32_t(i)) * 2 * kPi;
        vec3 root(std::cos(a) * 0.2f, -0.1f, std::sin(a) * 0.2f);
        vec3 top = root + vec3(0.05f * std::cos(a), 1.35f + 0.2f * Hash01(31, uint32_t(i)), 0.05f * std::sin(a));
        m.Tint(vec3(0.4f, 0.5f, 0.22f));
        m.Rod(p, root, top, 0.008f, 4, false);
        m.Tint(vec3(0.38f, 0.24f, 0.14f));
        // The brown head stops 6 cm short of the top, so the tip of the stem shows above it.
        m.Rod(p, top - Y * 0.28f, top - Y * 0.06f, 0.03f, 6, true);
    }
    return m;
}

} // namespace sg
