/*
 * Builds a breed's hair in two halves that must agree: a texture atlas with one strip of strands
 * per column, and a skinned mesh of flattened tubes whose texture coordinates point into those
 * strips. Each lock begins at a root found by marching a ray onto the body's distance field, is
 * draped step by step under gravity and collision, then is swept into a closed tube appended to
 * one shared mesh. Mane, forelock, tail and feathers differ in where they root, how they hang and
 * how they follow the skeleton. They draw from one random stream in a fixed order, so the same
 * inputs give the same hair.
 */
#include "tools/horse_gen/hair.h"

#include <algorithm>
#include <cmath>

#include "tools/horse_gen/body.h"
#include "tools/horse_gen/skin.h"

namespace hg {

// Row 0 is the root and the last row the tip, matching the v that Emit writes. The mane and tail
// colour lists must not be empty, since columns wrap round them by modulo, and height must be at
// least 2 for v to be defined.
Image PaintHairAtlas(const Breed& breed, int width, int height) {
    Image img(width, height);
    uint32_t seed = HashName(breed.name) ^ 0x4a17u;
    int colW = width / kHairColumns;
    for (int c = 0; c < kHairColumns; ++c) {
        Rgb base;
        if (c < kTailColumn0) base = breed.mane.colors[size_t(c) % breed.mane.colors.size()];
        else if (c < kFeatherColumn0) base = breed.tail.colors[size_t(c - kTailColumn0) % breed.tail.colors.size()];
        else base = breed.feathering.color;
        // Neighbouring columns of the same colour differ a little, so locks do not look cloned.
        float vary = 0.86f + 0.26f * float(Hash3(c, 1, 2, seed) & 1023) / 1023.0f;
        for (int x = 0; x < colW; ++x) {
            float fx = float(x) / float(colW);
            // Depends on x but not on y, so each strand keeps its tone from root to tip. Three
            // noise scales give broad clumps, strands and fine hairs; the weaker term added per
            // row only breaks up the straight lines.
            float strand = 0.55f * Noise3(vec3(fx * 40.0f, float(c) * 3.1f, 0.5f), seed) +
                           0.30f * Noise3(vec3(fx * 95.0f, float(c) * 5.7f, 1.5f), seed + 1u) +
                           0.15f * Noise3(vec3(fx * 210.0f, float(c) * 2.3f, 2.5f), seed + 2u);
            for (int y = 0; y < height; ++y) {
                float v = float(y) / float(height - 1);
                float along = 0.08f * Noise3(vec3(fx * 30.0f, v * 6.0f, float(c)), seed + 3u);
                float shade = 0.82f + 0.30f * (strand + along);
                // Roots a little darker, sun-bleached tips a little lighter.
                shade *= Mix(0.8f, 1.0f, Smooth(0.0f, 0.25f, v)) * Mix(1.0f, 1.12f, Smooth(0.7f, 1.0f, v));
                vec3 col = glm::clamp(base * vary * shade, vec3(0), vec3(1));
                img.Set(c * colW + x, y, vec4(col, 1));
            }
        }
    }
    return img;
}

namespace {

// One lock before it becomes triangles. Points run from root to tip; width and thick are half
// extents of the flattened section, with thick measured along normal0. When tail is set, skin is
// ignored and Emit works out weights point by point.
struct Lock {
    std::vector<vec3> pts;
    float width = 0.02f, thick = 0.006f;
    vec3 normal0{0, 1, 0};
    int column = 0;
    Skin4 skin;       // for locks that follow one place of the skin
    bool tail = false;
};

// Shared by all the builders. BuildHair fills it by position, so the member order matters, and the
// references must outlive it.
struct Ctx {
    const Breed& breed;
    const Skeleton& skel;
    const Sdf& body;
    const Mesh& src;
    float S;
    Rng rng;
    std::vector<int> tailBones;
};

// Weights of the body vertex nearest to p.
Skin4 SkinAt(const Ctx& c, vec3 p) {
    // A plain scan on squared distance; the first of equally near vertices wins. The source mesh
    // needs at least one vertex, because index 0 is the starting answer.
    size_t best = 0;
    float bd = 1e30f;
    for (size_t i = 0; i < c.src.pos.size(); ++i) {
        float d = glm::dot(c.src.pos[i] - p, c.src.pos[i] - p);
        if (d < bd) bd = d, best = i;
    }
    return c.src.skin[best];
}

// Drapes a strand from `root`: it starts along `dir`, gravity bends it down, the body pushes it
// out. For the first `hug` share of its length it is also held against the body (a mane lies on
// the neck; a tail hangs free).
std::vector<vec3> Drape(const Ctx& c, vec3 root, vec3 dir, float length, int steps, float gravity,
                        float clearance, float floorY, float hug = 0) {
    // The result holds steps + 1 points, the root included and left where it was given.
    std::vector<vec3> pts{root};
    vec3 p = root, d = glm::normalize(dir);
    float ds = length / float(steps);
    for (int i = 0; i < steps; ++i) {
        // Gravity is added once per step, not per unit of length, so the same strand cut into more
        // steps bends down sooner.
        d = glm::normalize(d + vec3(0, -gravity, 0));
        vec3 q = p + d * ds;
        float f = float(i + 1) / float(steps);
        // The edges are passed in falling order, so the hold fades out along the strand: with hug
        // 0.8 it is full up to 0.48 of the length and gone at 0.8.
        float hold = hug > 0 ? Smooth(hug, hug * 0.6f, f) : 0.0f;
        // One move along the gradient is exact only near flat surfaces, so it is repeated. A free
        // strand stops as soon as it is clear; a held one goes on being pulled in to the
        // clearance.
        for (int it = 0; it < 3; ++it) {
            float dist = c.body.Distance(q);
            if (dist >= clearance && hold <= 0) break;
            if (dist < clearance) q += c.body.Gradient(q, 0.004f * c.S) * (clearance - dist);
            else q -= c.body.Gradient(q, 0.004f * c.S) * ((dist - clearance) * hold);
        }
        q.y = std::max(q.y, floorY);
        // The heading is taken from the step really made, so a strand pushed aside slides on along
        // the body instead of aiming into it again.
        d = glm::normalize(q - p);
        p = q;
        pts.push_back(p);
    }
    return pts;
}

// Appends a closed tube: a ring of six vertices at every point but the last, then one tip and one
// root vertex. Five points give 4 x 6 + 2 = 26 vertices and 30 + 5 + 5 = 40 triangles. Fewer than
// two points add nothing.
void Emit(Mesh& out, const Ctx& c, const Lock& L) {
    const int sides = 5;
    size_t n = L.pts.size();
    if (n < 2) return;
    float colW = 1.0f / float(kHairColumns);
    // Inset by a tenth of a column on both sides, so texture filtering does not pick up the
    // neighbouring colour.
    float u0 = (float(L.column) + 0.1f) * colW, u1 = (float(L.column) + 0.9f) * colW;
    vec3 N = L.normal0;
    std::vector<uint32_t> ringStart;
    float total = 0;
    std::vector<float> arc(n, 0);
    // Measured from the points themselves, because collision and waves change the spacing that
    // Drape started with.
    for (size_t i = 1; i < n; ++i) arc[i] = total += glm::length(L.pts[i] - L.pts[i - 1]);
    auto skinFor = [&](size_t i) {
        if (!L.tail) return L.skin;
        // Tail hair follows the nearest bone of the tail chain, blended along it.
        vec3 p = L.pts[i];
        float best = 1e30f;
        Skin4 s;
        for (size_t b = 0; b < c.tailBones.size(); ++b) {
            const Bone& bone = c.skel.bones[size_t(c.tailBones[b])];
            vec3 ab = bone.end - bone.pos;
            // Clamped to the bone's ends; the small floor avoids dividing by zero for a bone of no
            // length.
            float t = Saturate(glm::dot(p - bone.pos, ab) / std::max(1e-9f, glm::dot(ab, ab)));
            float d = glm::length(p - (bone.pos + ab * t));
            if (d < best) {
                best = d;
                // Halfway along a bone its share is 0.75 and the next bone's 0.25. The last bone
                // has no successor and takes the full weight.
                std::vector<BoneShare> sh{{c.tailBones[b], 1 - t * 0.5f}};
                if (b + 1 < c.tailBones.size()) sh.push_back({c.tailBones[b + 1], t * 0.5f});
                else sh[0].weight = 1;
                s = TopFour(sh);
            }
        }
        return s;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        vec3 T = glm::normalize(L.pts[std::min(n - 1, i + 1)] - L.pts[i > 0 ? i - 1 : 0]);
        // The previous ring's normal is carried on and only made square to the new tangent, which
        // keeps the tube from twisting between rings. It must not run parallel to the tangent.
        N = glm::normalize(N - T * glm::dot(N, T));
        vec3 B = glm::cross(T, N);
        float f = arc[i] / std::max(1e-6f, total);
        // Full near the root, tapering to the tip.
        float taper = std::sqrt(std::max(0.0f, 1 - f)) * Mix(0.8f, 1.0f, Smooth(0.0f, 0.15f, f));
        // At the root taper is 0.8; at three quarters of the length it is sqrt(0.25) = 0.5.
        float w = L.width * taper, t = L.thick * taper;
        ringStart.push_back(uint32_t(out.pos.size()));
        Skin4 s = skinFor(i);
        for (int k = 0; k <= sides; ++k) {
            // The sixth vertex repeats the position of the first but takes u1 instead of u0, so
            // the texture does not run backwards across the seam.
            float a = 2 * kPi * float(k % sides) / float(sides);
            vec3 dirv = B * std::cos(a) + N * std::sin(a);
            out.pos.push_back(L.pts[i] + B * (std::cos(a) * w) + N * (std::sin(a) * t));
            // The true normal of so flat an ellipse points almost wholly along N; mixing in half
            // of the round direction spreads the shading across the lock.
            out.nrm.push_back(glm::normalize(B * (std::cos(a) / std::max(w, 1e-5f)) + N * (std::sin(a) / std::max(t, 1e-5f))) * 0.5f +
                              dirv * 0.5f);
            out.nrm.back() = glm::normalize(out.nrm.back());
            out.uv.push_back(vec2(Mix(u0, u1, float(k) / float(sides)), f));
            out.skin.push_back(s);
        }
    }
    // Tip.
    uint32_t tip = uint32_t(out.pos.size());
    out.pos.push_back(L.pts.back());
    out.nrm.push_back(glm::normalize(L.pts.back() - L.pts[n - 2]));
    out.uv.push_back(vec2((u0 + u1) * 0.5f, 1));
    out.skin.push_back(skinFor(n - 1));
    // Root cap.
    uint32_t root = uint32_t(out.pos.size());
    out.pos.push_back(L.pts[0]);
    out.nrm.push_back(glm::normalize(L.pts[0] - L.pts[1]));
    out.uv.push_back(vec2((u0 + u1) * 0.5f, 0));
    out.skin.push_back(skinFor(0));
    const uint32_t stride = uint32_t(sides + 1);
    for (size_t r = 0; r + 1 < ringStart.size(); ++r)
        for (uint32_t k = 0; k < uint32_t(sides); ++k) {
            // Wound counter-clockwise seen from outside, as are both caps; a change of order here
            // must be made there too.
            uint32_t a = ringStart[r] + k, b = ringStart[r] + k + 1, cc = ringStart[r + 1] + k + 1, d = ringStart[r + 1] + k;
            out.idx.insert(out.idx.end(), {a, d, cc, a, cc, b});
        }
    uint32_t last = ringStart.back();
    for (uint32_t k = 0; k < uint32_t(sides); ++k) out.idx.insert(out.idx.end(), {last + k, tip, last + k + 1});
    for (uint32_t k = 0; k < uint32_t(sides); ++k) out.idx.insert(out.idx.end(), {ringStart[0] + k + 1, root, ringStart[0] + k});
    (void)stride;
}

// The point where a ray from `from` towards `to` first enters the body.
vec3 SurfaceBetween(const Sdf& body, vec3 from, vec3 to) {
    // Marches by the distance field, at nine tenths of each reading in case the field overstates,
    // with a minimum step so it cannot stall. The two ends must differ. A start inside the body is
    // returned as it is, and a ray that meets nothing ends at the target.
    vec3 d = to - from;
    float len = glm::length(d);
    d /= len;
    float t = 0;
    for (int i = 0; i < 200 && t < len; ++i) {
        float s = body.Distance(from + d * t);
        if (s < 0.0005f) break;
        t += std::max(s * 0.9f, 0.0005f);
    }
    return from + d * std::min(t, len);
}

// A column of the atlas for a lock at `position` (0..1 along its mane or across its tail): bands
// of colour for many-coloured hair, a random one of the variations otherwise.
int PickColumn(Ctx& c, float position, bool tail) {
    size_t colors = tail ? c.breed.tail.colors.size() : c.breed.mane.colors.size();
    int first = tail ? kTailColumn0 : 0, n = tail ? kTailColumns : kManeColumns;
    // The 0.999 keeps position 1 in the last column: with eight columns it gives int(7.992) = 7.
    // This branch draws no random number, so the colour count also shifts the stream for later
    // locks.
    if (colors >= 4) return first + int(position * float(n) * 0.999f) % n;
    return first + int(c.rng.Next() % uint32_t(n));
}

void Mane(Mesh& out, Ctx& c) {
    const Hair& h = c.breed.mane;
    const Skeleton& s = c.skel;
    vec3 n1 = s.bones[size_t(s.Need("Neck1"))].pos, n2 = s.bones[size_t(s.Need("Neck2"))].pos,
         n3 = s.bones[size_t(s.Need("Neck3"))].pos, poll = s.poll;
    // Centre line of the neck from behind the withers to just behind the ears.
    auto line = [&](float u) {
        // The first point extends the line backwards past Neck1. Each quarter of u covers one
        // segment, so u = 0.6 lies 40 percent of the way from n2 to n3, and the cap on i lets u =
        // 1 land on the poll.
        vec3 pts[5] = {n1 - (n2 - n1) * 0.9f, n1, n2, n3, poll};
        float f = u * 4;
        int i = std::min(3, int(f));
        return glm::mix(pts[i], pts[i + 1], f - float(i));
    };
    int count = int(std::round(50 * h.fullness));
    for (int i = 0; i < count; ++i) {
        float u = Mix(0.04f, 0.95f, (float(i) + 0.5f) / float(count)) + c.rng.Range(-0.004f, 0.004f);
        vec3 center = line(u);
        vec3 tangent = glm::normalize(line(std::min(1.0f, u + 0.02f)) - line(std::max(0.0f, u - 0.02f)));
        // World up made square to the neck line, which needs a neck that is not exactly vertical.
        vec3 dorsal = glm::normalize(vec3(0, 1, 0) - tangent * tangent.y);
        if (dorsal.y < 0) dorsal = -dorsal;
        vec3 root = SurfaceBetween(c.body, center + dorsal * (0.6f * c.S), center);
        // Alternates strictly for a mane on both sides; otherwise about 82 percent of locks fall
        // towards negative x.
        float side = h.bothSides ? ((i % 2) ? 1.0f : -1.0f) : (c.rng.Unit() < 0.82f ? -1.0f : 1.0f);
        // Longest along the middle of the neck.
        float profile = 0.55f + 0.45f * std::sin(kPi * Saturate((u - 0.02f) / 0.9f));
        // The profile peaks at 1.0 near u = 0.47 and sinks to 0.55 at the ends.
        float length = h.length * profile * c.rng.Range(0.85f, 1.1f);
        Lock L;
        L.width = 0.034f * c.S * std::sqrt(h.fullness) * c.rng.Range(0.8f, 1.2f);
        L.thick = 0.0075f * c.S * std::sqrt(h.fullness);
        // Over the crest and down the side of the neck.
        vec3 dir = h.upright ? dorsal + vec3(side * 0.1f, 0, 0) : dorsal * 0.18f + vec3(side, 0, 0) - tangent * 0.15f;
        float gravity = h.upright ? 0.01f : 0.45f;
        int steps = std::clamp(int(length / (0.04f * c.S)) + 3, 4, 10);
        float clear = L.thick * (1.3f + 1.5f * c.rng.Unit());  // layered, not all on the skin
        // The root starts a little under the skin, which hides the cap and leaves no gap at the
        // crest.
        L.pts = Drape(c, root - dorsal * (L.thick * 1.2f), dir, length, steps, gravity, clear, 0.01f,
                      h.upright ? 0.0f : 0.8f);
        // A little wave across the lock's fall.
        for (size_t k = 1; k < L.pts.size(); ++k) {
            // Zero at the root and growing to the tip, so the wave does not pull the lock off its
            // root.
            float f = float(k) / float(L.pts.size() - 1);
            L.pts[k] += tangent * (h.wave * 0.02f * c.S * std::sin(f * 7.0f + float(i) * 1.3f) * f);
        }
        L.normal0 = glm::normalize(vec3(side, 0.3f, 0));
        L.column = PickColumn(c, u, false);
        // One set of weights for the whole lock: it moves rigidly with the skin at its root.
        L.skin = SkinAt(c, root);
        Emit(out, c, L);
    }
}

void Forelock(Mesh& out, Ctx& c) {
    const Hair& h = c.breed.forelock;
    HeadFrame hf = MakeHeadFrame(c.skel);
    int count = int(std::round(12 * h.fullness));
    for (int i = 0; i < count; ++i) {
        // Spreads the locks evenly from side to side, strictly between -0.5 and 0.5; the outermost
        // come out shortest and lean furthest outwards.
        float a = (float(i) + 0.5f) / float(count) - 0.5f;
        vec3 base = hf.At(0.05f + 0.02f * std::fabs(a), a * 0.085f * c.S, 0.15f * c.S);
        vec3 root = SurfaceBetween(c.body, base, hf.At(0.08f, a * 0.05f * c.S, -0.05f * c.S));
        Lock L;
        L.width = 0.026f * c.S * std::sqrt(h.fullness);
        L.thick = 0.0065f * c.S;
        vec3 dir = hf.dir + hf.up * 0.05f + hf.side * (a * 0.25f);
        float length = h.length * c.rng.Range(0.8f, 1.05f) * (1 - std::fabs(a) * 0.5f);
        int steps = std::clamp(int(length / (0.025f * c.S)) + 3, 4, 12);
        L.pts = Drape(c, root - hf.up * (L.thick), dir, length, steps, 0.08f, L.thick * 1.4f, 0.01f, 0.9f);
        L.normal0 = hf.up;
        L.column = PickColumn(c, Saturate(a + 0.5f), false);
        L.skin = SkinAt(c, root);
        Emit(out, c, L);
    }
}

void Tail(Mesh& out, Ctx& c) {
    const Hair& h = c.breed.tail;
    const Skeleton& s = c.skel;
    int count = int(std::round(38 * h.fullness));
    vec3 a = s.bones[size_t(s.Need("Tail1"))].pos, b = s.bones[size_t(s.Need("Tail3"))].end;
    for (int i = 0; i < count; ++i) {
        // Roots are scattered at random along the line from Tail1 to the end of Tail3, so lengths
        // below shrink by up to a fifth towards its lower end.
        float u = c.rng.Range(0.0f, 1.0f);
        float ang = c.rng.Range(-1.9f, 1.9f);  // round the top and sides of the dock
        vec3 center = glm::mix(a, b, u);
        vec3 axis = glm::normalize(b - a);
        vec3 up = glm::normalize(vec3(0, 1, 0) - axis * axis.y);
        vec3 side(1, 0, 0);
        vec3 out3 = up * std::cos(ang) + side * std::sin(ang);
        vec3 root = SurfaceBetween(c.body, center + out3 * (0.2f * c.S), center);
        Lock L;
        L.tail = true;
        L.width = 0.02f * c.S * std::sqrt(h.fullness) * c.rng.Range(0.8f, 1.2f);
        L.thick = 0.0065f * c.S * std::sqrt(h.fullness);
        float length = h.length * c.rng.Range(0.78f, 1.0f) * Mix(1.0f, 0.8f, u);
        // Negative z is backwards, so the hair first stands away from the dock and then falls;
        // with no hug passed, it hangs free.
        vec3 dir = axis * 0.5f + out3 * 0.55f + vec3(0, 0, -0.25f);
        int steps = std::clamp(int(length / (0.055f * c.S)) + 3, 5, 12);
        L.pts = Drape(c, root - out3 * L.thick, dir, length, steps, 0.30f, L.thick * 1.3f, 0.03f * c.S);
        // Tails fan out a little towards the end.
        for (size_t k = 1; k < L.pts.size(); ++k) {
            float f = float(k) / float(L.pts.size() - 1);
            L.pts[k].x += std::sin(ang) * 0.04f * c.S * f * h.fullness;
            L.pts[k] += vec3(0, 0, 1) * (h.wave * 0.02f * c.S * std::sin(f * 6.0f + float(i)) * f);
        }
        L.normal0 = out3;
        // Maps the angle range -1.9 to 1.9 onto 0 to 1, so many-coloured tails show their bands
        // from one side to the other.
        L.column = PickColumn(c, Saturate(0.5f + ang / 3.8f), true);
        Emit(out, c, L);
    }
}

void Feathers(Mesh& out, Ctx& c) {
    const Feathering& f = c.breed.feathering;
    if (f.amount <= 0) return;
    const Skeleton& s = c.skel;
    for (int leg = 0; leg < 4; ++leg) {
        const LegChain& L = s.legs[leg];
        vec3 fet = s.bones[size_t(L.pastern)].pos, knee = s.bones[size_t(L.lower)].pos;
        int count = int(std::round(28 * f.amount));
        for (int i = 0; i < count; ++i) {
            // Round the sides and back of the leg (0 would be straight ahead).
            float ang = kPi * (0.3f + 1.4f * (float(i) + c.rng.Unit()) / float(count));
            float hgt = c.rng.Range(0.05f, 0.45f);
            vec3 center = glm::mix(fet, knee, hgt);
            // The angle runs from 54 to 306 degrees, leaving the front of the leg bare; 180
            // degrees points straight back.
            vec3 radial(std::sin(ang), 0, std::cos(ang));
            vec3 root = SurfaceBetween(c.body, center + radial * (0.15f * c.S), center);
            Lock lk;
            lk.width = 0.032f * c.S;
            lk.thick = 0.006f * c.S;
            // Higher roots get longer hair, from 0.75 to 1.15 of the drawn length, to make up for
            // part of their extra height.
            float length = f.length * c.rng.Range(0.7f, 1.0f) * (0.7f + hgt);
            vec3 dir = radial * 0.3f + vec3(0, -1, 0);
            // Feathers hang close round the fetlock and fall over the hoof.
            lk.pts = Drape(c, root - radial * lk.thick, dir, length, 7, 0.3f, lk.thick * (1.3f + c.rng.Unit()),
                           0.004f * c.S, 0.6f);
            lk.normal0 = radial;
            lk.column = kFeatherColumn0 + int(c.rng.Next() % 2u);
            lk.skin = SkinAt(c, root);
            Emit(out, c, lk);
        }
    }
}

} // namespace

Mesh BuildHair(const Breed& breed, const Skeleton& skel, const Sdf& body, const Mesh& skinSource) {
    Ctx c{breed, skel, body, skinSource, skel.scale, Rng(HashName(breed.name) ^ breed.seed ^ 0x11u), {}};
    // Must be listed from root to tip, because Emit blends each tail bone with the next entry.
    for (int i = 1; i <= 6; ++i) c.tailBones.push_back(skel.Need("Tail" + std::to_string(i)));
    Mesh out;
    // Reordering these calls, or changing how many random numbers one draws, alters the pieces
    // built after it.
    Mane(out, c);
    Forelock(out, c);
    Tail(out, c);
    Feathers(out, c);
    return out;
}

} // namespace hg
