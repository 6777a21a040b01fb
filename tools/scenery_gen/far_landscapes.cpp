// Pieces of the far free rides: snowy pines, a log cabin and a snowman for the winter valley;
// cliffs, a waterfall, dark pines and an alpine hut for the mountain pass; palms, sand-coloured
// ruins and red rocks for the desert oasis. Also the trees the site belts of those rides use.
#include "tools/scenery_gen/kit.h"

#include <cmath>

namespace sg {

namespace {
const std::string kSnow = "kit/Snow", kSandstone = "kit/Sandstone", kFrond = "kit/Frond", kFall = "kit/Waterfall";
const vec3 kUp(0, 1, 0);

// A fir whose tiers carry caps of snow (white lathes laid on the upper face of each tier).
void SnowyFir(Model& m, const std::string& bark, const std::string& needles, float h, int sides, float snow) {
    FirTree(m, bark, needles, h, sides);
    for (vec4& c : m.P("Needles", needles).col) c = vec4(vec3(c) * vec3(0.72f, 0.86f, 0.78f), c.w);
    if (snow <= 0) return;
    Part& cap = m.P("Snow", kSnow);
    cap.receives = false;
    const int tiers = 7;
    for (int i = 0; i < tiers; ++i) {
        const float t = float(i) / float(tiers - 1);
        const float y0 = h * 0.14f + t * (h * 0.74f);
        const float r = h * 0.26f * (1 - t * 0.82f) * 0.92f;
        const float tall = h * (0.2f - t * 0.06f);
        auto g = m.Push();
        m.RotateY(float(i) * 23.0f + 11);
        m.Lathe(cap, {{r * snow, y0 + 0.1f}, {r * 0.6f, y0 + tall * 0.42f}, {r * 0.28f, y0 + tall * 0.78f}, {0.0f, y0 + tall + 0.04f}},
                sides, false, false);
    }
}

// A log wall from a to b: logs stacked to `top`, their ends sticking out past the corners.
void LogWall(Model& m, Part& logs, vec3 a, vec3 b, float top, float phase) {
    const vec3 d = glm::normalize(b - a);
    for (int i = 0; 0.17f + float(i) * 0.3f + phase < top; ++i) {
        const float y = 0.17f + float(i) * 0.3f + phase;
        auto g = m.Push();
        m.Tint(vec3(0.86f + 0.16f * Hash01(uint32_t(i), uint32_t(phase * 10), 5)));
        m.Rod(logs, vec3(a.x, y, a.z) - d * 0.28f, vec3(b.x, y, b.z) + d * 0.28f, 0.16f, 8);
    }
}

// A house of logs on a stone footing, 6 m by 4.5 m, with a gabled roof (snowed over when asked),
// a chimney, lit windows and a door on the front (+z).
Model LogHouse(const std::string& name, bool snowy) {
    Model m(name);
    m.aoRange = 1.6f;
    Part& logs = m.P("Logs", mat::BarkStill);
    Part& boards = m.P("Boards", mat::BoardsDark);
    Part& stone = m.P("Stone", mat::Stone);
    Part& roof = m.P("Roof", snowy ? kSnow : mat::ShinglesDark);
    Part& trim = m.P("Trim", mat::Wood);
    Part& frame = m.P("Frame", mat::Wood);
    Part& glass = m.P("Glass", mat::Glow);
    const float hx = 3.0f, hz = 2.25f, eave = 2.5f, ridge = 4.0f;
    m.Box(stone, vec3(0, 0.05f, 0), vec3(2 * hx + 0.4f, 0.3f, 2 * hz + 0.4f));
    LogWall(m, logs, vec3(-hx, 0, hz), vec3(hx, 0, hz), eave, 0);
    LogWall(m, logs, vec3(hx, 0, -hz), vec3(-hx, 0, -hz), eave, 0);
    LogWall(m, logs, vec3(-hx, 0, -hz), vec3(-hx, 0, hz), eave, 0.15f);
    LogWall(m, logs, vec3(hx, 0, hz), vec3(hx, 0, -hz), eave, 0.15f);
    for (float s : {-1.0f, 1.0f})
        Gable(m, boards, vec3(s * hx, 0, -s * hz), vec3(0, 0, s), vec3(s, 0, 0), 2 * hz, eave, ridge);
    RoofSpec r{-hx, hx, 0, hz, eave, ridge};
    r.eaveOverhang = 0.6f, r.gableOverhang = 0.5f, r.thickness = snowy ? 0.28f : 0.16f;
    GableRoof(m, roof, trim, r);
    m.Box(stone, vec3(1.7f, 3.3f, -0.9f), vec3(0.7f, 2.6f, 0.7f));
    if (snowy) m.Box(roof, vec3(1.7f, 4.66f, -0.9f), vec3(0.78f, 0.14f, 0.78f));
    DoorLeaf(m, boards, trim, vec3(-0.9f, 1.05f, hz + 0.17f), vec3(1, 0, 0), vec3(0, 0, 1), 1.0f, 2.0f, false);
    Window(m, frame, glass, vec3(1.3f, 1.45f, hz + 0.17f), vec3(1, 0, 0), vec3(0, 0, 1), 1.1f, 0.9f);
    for (float s : {-1.0f, 1.0f})
        Window(m, frame, glass, vec3(s * (hx + 0.17f), 1.45f, 0), vec3(0, 0, -s), vec3(s, 0, 0), 1.0f, 0.85f);
    // A stack of firewood by the door.
    for (int i = 0; i < 9; ++i) {
        const float x = -2.4f + float(i % 3) * 0.3f, y = 0.14f + float(i / 3) * 0.26f;
        auto g = m.Push();
        m.Tint(vec3(0.9f + 0.2f * Hash01(uint32_t(i), 41)));
        m.Rod(logs, vec3(x, y, hz + 0.3f), vec3(x, y, hz + 1.1f), 0.12f, 6);
    }
    return m;
}

// A cliff face along x (its front +z), `width` wide and `height` high: heaped boulders.
Model Cliff(const std::string& name, float width, float height, uint32_t seed, bool snowy, vec3 tint) {
    Model m(name);
    m.aoRange = width * 0.25f;
    Part& rock = m.P("Rock", mat::Rock);
    auto g = m.Push();
    m.Tint(tint);
    const int n = int(width / 2.6f) + 2;
    for (int i = 0; i < n; ++i) {
        const float x = -width * 0.5f + width * (float(i) + 0.5f) / float(n);
        const float hh = height * (0.55f + 0.45f * Hash01(seed, uint32_t(i), 1));
        const vec3 rad(width / float(n) * (0.85f + 0.4f * Hash01(seed, uint32_t(i), 2)), hh * 0.55f,
                       2.2f + 1.6f * Hash01(seed, uint32_t(i), 3));
        // A craggy column: a broad foot, then ledges stepping back and narrowing upwards.
        const int tiers = hh > 5 ? 3 : 2;
        for (int j = 0; j < tiers; ++j) {
            const float f = float(j) / float(tiers);
            const vec3 r(rad.x * (1.05f - 0.3f * f), hh / float(tiers) * 0.75f, rad.z * (1.1f - 0.35f * f));
            const vec3 c(x + (Hash01(seed, uint32_t(i), 10 + uint32_t(j)) - 0.5f) * rad.x * 0.5f, hh * (f + 0.5f / float(tiers)),
                         -rad.z * (0.2f + 0.35f * f));
            m.Blob(rock, c, r, 0.34f, seed * 31u + uint32_t(i * 7 + j), 2);
        }
        // A smaller block fallen in front.
        if (Hash01(seed, uint32_t(i), 4) > 0.5f)
            m.Blob(rock, vec3(x + 0.6f, 0.5f, rad.z * 0.6f), vec3(0.9f, 0.7f, 0.8f), 0.3f, seed * 7u + uint32_t(i), 1);
        if (snowy) {
            Part& cap = m.P("Snow", kSnow);
            m.Tint(vec3(1));
            m.Blob(cap, vec3(x, hh * 0.95f, -rad.z * 0.3f), vec3(rad.x * 0.8f, 0.35f, rad.z * 0.75f), 0.2f, seed + uint32_t(i), 1);
            m.Tint(tint);
        }
    }
    for (vec3& q : rock.pos) q.y = std::max(q.y, -0.2f);
    return m;
}

// A waterfall down a rock face 12 m high into a foaming pool; the front is +z.
Model Waterfall() {
    Model m = Cliff("Waterfall", 18, 12, 77, false, vec3(0.82f, 0.8f, 0.78f));
    Part& water = m.P("Fall", kFall);
    water.occludes = false, water.receives = false, water.twoSided = true;
    // The sheet curves out over the lip and falls almost straight, widening as it goes.
    const int steps = 14;
    vec3 prev[2];
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const float y = 12.4f * (1 - t), z = 1.6f + 1.4f * std::sqrt(t), w = 1.3f + 0.9f * t;
        const vec3 l(-w, y, z), r(w, y, z);
        if (i > 0)
            m.Quad(water, prev[0], prev[1], r, l, vec2(0, t * 6 - 0.4f), vec2(2, t * 6 - 0.4f), vec2(2, t * 6), vec2(0, t * 6),
                   vec3(0, 0, 1));
        prev[0] = l, prev[1] = r;
    }
    Part& foam = m.P("Foam", kSnow);
    foam.occludes = false;
    for (int i = 0; i < 9; ++i) {
        const float a = float(i) / 9.0f * 2 * kPi;
        m.Blob(foam, vec3(std::cos(a) * 1.7f, 0.1f, 3.2f + std::sin(a) * 1.0f), vec3(0.9f, 0.35f, 0.7f), 0.3f, 90 + uint32_t(i), 1);
    }
    return m;
}

// A palm whose trunk leans and curves up, a crown of drooping fronds and a few coconuts.
void PalmTree(Model& m, const std::string& frondMat, float h, uint32_t seed, int fronds) {
    Part& trunk = m.P("Trunk", mat::BarkStill);
    Part& leaves = m.P("Fronds", frondMat);
    Part& nuts = m.P("Nuts", mat::Paint);
    leaves.twoSided = true, leaves.receives = false;
    m.aoRange = 2.0f;
    const float lean = 0.12f + 0.1f * Hash01(seed, 1), dir = Hash01(seed, 2) * 2 * kPi;
    const vec3 side(std::cos(dir), 0, std::sin(dir));
    auto at = [&](float t) { return vec3(0, h * t, 0) + side * (h * lean * t * t); };
    const int segs = 9;
    {
        auto g = m.Push();
        m.Tint(vec3(0.86f, 0.76f, 0.62f));
        for (int i = 0; i < segs; ++i) {
            const float t0 = float(i) / segs, t1 = float(i + 1) / segs;
            m.Rod(trunk, at(t0), at(t1) + vec3(0, 0.05f, 0), 0.22f - 0.08f * t0, 8, false);
            m.Cylinder(trunk, at(t1) - vec3(0, 0.06f, 0), 0.2f - 0.08f * t1, 0.18f - 0.08f * t1, 0.08f, 8, false, false);
        }
    }
    const vec3 top = at(1);
    for (int f = 0; f < fronds; ++f) {
        const float a = float(f) / float(fronds) * 2 * kPi + Hash01(seed, uint32_t(f), 3) * 0.4f;
        const vec3 out(std::cos(a), 0, std::sin(a)), across(-out.z, 0, out.x);
        const float len = h * (0.36f + 0.08f * Hash01(seed, uint32_t(f), 4)), rise = 0.5f + 0.4f * Hash01(seed, uint32_t(f), 5);
        auto g = m.Push();
        m.Tint(vec3(0.55f + 0.15f * Hash01(seed, uint32_t(f), 6), 0.85f, 0.45f));
        const int n = 8;
        vec3 pl{}, pr{};
        for (int i = 0; i <= n; ++i) {
            const float t = float(i) / n;
            const float w = len * 0.16f * std::sin(kPi * std::min(1.0f, t * 1.15f + 0.05f)) + 0.02f;
            const vec3 c = top + out * (len * t) + kUp * (len * (rise * t - 0.75f * t * t));
            // Leaflets fold down from the midrib, so the frond is a shallow V.
            const vec3 l = c + across * w - kUp * (w * 0.45f), r = c - across * w - kUp * (w * 0.45f);
            if (i > 0) {
                m.Quad(leaves, pl, c - out * (len / n), c, l, vec2(0, t - 1.0f / n), vec2(0.5f, t - 1.0f / n), vec2(0.5f, t), vec2(0, t), kUp);
                m.Quad(leaves, c - out * (len / n), pr, r, c, vec2(0.5f, t - 1.0f / n), vec2(1, t - 1.0f / n), vec2(1, t), vec2(0.5f, t), kUp);
            }
            pl = l, pr = r;
        }
    }
    auto g = m.Push();
    m.Tint(vec3(0.42f, 0.3f, 0.16f));
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * 1.7f;
        m.Blob(nuts, top + vec3(std::cos(a) * 0.26f, -0.3f, std::sin(a) * 0.26f), vec3(0.14f), 0.05f, seed + uint32_t(i), 1);
    }
}

// One block of dressed sandstone, worn at random.
void Block(Model& m, Part& p, vec3 c, vec3 size, uint32_t seed) {
    auto g = m.Push();
    m.Tint(vec3(0.9f + 0.14f * Hash01(seed, 1), 0.9f + 0.1f * Hash01(seed, 2), 0.88f + 0.1f * Hash01(seed, 2)));
    m.Translate(c);
    m.RotateY((Hash01(seed, 3) - 0.5f) * 6);
    m.Box(p, vec3(0), size * (0.96f + 0.04f * Hash01(seed, 4)));
}

// A stone column on its base, whole (with its capital) or broken off at `height`.
Model Column(const std::string& name, float height, bool broken) {
    Model m(name);
    m.aoRange = 1.2f;
    Part& p = m.P("Stone", kSandstone);
    m.Box(p, vec3(0, 0.2f, 0), vec3(1.3f, 0.4f, 1.3f));
    m.Lathe(p, {{0.56f, 0.4f}, {0.5f, 0.55f}, {0.44f, 0.62f}}, 18, false, false);
    const float shaft = broken ? height : 5.2f;
    m.Cylinder(p, vec3(0, 0.6f, 0), 0.42f, 0.36f, shaft - 0.6f, 18, !broken, false);
    if (broken) {
        // A jagged break: a lumpy stub on top.
        m.Blob(p, vec3(0.05f, shaft, 0), vec3(0.37f, 0.22f, 0.36f), 0.35f, 5, 1);
        // The fallen drum beside it.
        auto g = m.Push();
        m.Translate(vec3(1.4f, 0.36f, 0.8f));
        m.RotateY(35);
        m.RotateZ(90);
        m.Cylinder(p, vec3(0, -0.7f, 0), 0.38f, 0.37f, 1.4f, 16, true, true);
    } else {
        m.Lathe(p, {{0.36f, shaft}, {0.5f, shaft + 0.25f}, {0.58f, shaft + 0.32f}}, 18, false, false);
        m.Box(p, vec3(0, shaft + 0.45f, 0), vec3(1.35f, 0.28f, 1.35f));
    }
    return m;
}

// A broken wall along x, 9 m long, with a round-headed doorway in the middle; its top falls away
// towards both ends.
Model RuinsWall() {
    Model m("RuinsWall");
    m.aoRange = 1.4f;
    Part& p = m.P("Stone", kSandstone);
    const float bw = 0.9f, bh = 0.45f, depth = 0.8f;
    for (int row = 0; row < 9; ++row) {
        const float y = bh * 0.5f + float(row) * bh;
        const float shift = (row % 2) * bw * 0.5f;
        for (int i = -6; i <= 5; ++i) {
            const float x = float(i) * bw + shift + bw * 0.5f;
            if (std::abs(x) > 4.6f) continue;
            const float top = 4.1f - std::pow(std::abs(x) / 4.6f, 1.6f) * 2.9f + (Hash01(uint32_t(i + 20), uint32_t(row)) - 0.5f) * 0.8f;
            if (y > top) continue;
            if (std::abs(x) < 1.05f && y < 2.2f) continue; // the doorway
            Block(m, p, vec3(x, y, 0), vec3(bw - 0.03f, bh - 0.03f, depth), uint32_t(row * 40 + i + 200));
        }
    }
    {
        auto g = m.Push();
        m.Translate(vec3(0, 2.2f, 0));
        for (int k = 0; k < 7; ++k) {
            // The arch in wedge-shaped stones (short boxes turned round the centre).
            const float a = kPi * (float(k) + 0.5f) / 7.0f;
            auto g2 = m.Push();
            m.Translate(vec3(std::cos(a) * 1.25f, std::sin(a) * 1.25f, 0));
            m.RotateZ(glm::degrees(a) - 90);
            m.Box(p, vec3(0), vec3(0.52f, 0.5f, depth + 0.05f));
        }
    }
    for (int i = 0; i < 6; ++i) {
        const float x = -4 + 8 * Hash01(uint32_t(i), 9), z = (Hash01(uint32_t(i), 10) > 0.5f ? 1 : -1) * (0.9f + 1.2f * Hash01(uint32_t(i), 11));
        auto g = m.Push();
        m.Translate(vec3(x, 0.2f, z));
        m.RotateY(Hash01(uint32_t(i), 12) * 90);
        m.RotateX((Hash01(uint32_t(i), 13) - 0.5f) * 20);
        Block(m, p, vec3(0), vec3(bw, bh, depth * 0.9f), uint32_t(i + 700));
    }
    return m;
}

// A gateway: two square piers carrying a lintel, and a step in front.
Model RuinsArch() {
    Model m("RuinsArch");
    m.aoRange = 1.4f;
    Part& p = m.P("Stone", kSandstone);
    for (float s : {-1.0f, 1.0f})
        for (int k = 0; k < 8; ++k)
            Block(m, p, vec3(s * 2.3f, 0.3f + float(k) * 0.6f, 0), vec3(1.0f - 0.02f * float(k), 0.58f, 1.0f), uint32_t(k * 3 + (s > 0 ? 1 : 2)));
    {
        auto g = m.Push();
        m.Translate(vec3(0.2f, 5.1f, 0));
        m.RotateZ(-3);
        m.Box(p, vec3(0), vec3(6.2f, 0.6f, 1.1f));
    }
    m.Box(p, vec3(0, 5.55f, 0), vec3(5.8f, 0.3f, 0.9f));
    m.Box(p, vec3(0, 0.08f, 0.9f), vec3(4.2f, 0.16f, 0.8f));
    return m;
}

// A mountain on the horizon, `h` high on a foot `r` across: a ragged cone of rock with snow above
// `snowLine` (a share of the height; 1: none). Both skins are pushed out by the same noise of
// direction, so the snow lies on the rock.
Model Peak(const std::string& name, float h, float r, uint32_t seed, float snowLine) {
    Model m(name);
    m.aoGround = false;
    m.aoRange = r * 0.2f;
    const std::vector<vec2> profile = {{r, -4}, {r * 0.86f, h * 0.14f}, {r * 0.66f, h * 0.34f}, {r * 0.46f, h * 0.55f},
                                       {r * 0.28f, h * 0.74f}, {r * 0.12f, h * 0.9f}, {r * 0.03f, h}};
    auto rough = [&](Part& p, size_t from) {
        for (size_t i = from; i < p.pos.size(); ++i) {
            vec3& q = p.pos[i];
            const vec3 dir = glm::normalize(vec3(q.x, q.y * 0.8f + 1, q.z));
            const float n = Noise3(dir * 3.0f, seed) - 0.5f, fine = Noise3(dir * 9.0f, seed + 1) - 0.5f;
            const float k = 1 + 0.5f * n + 0.18f * fine;
            q.x *= k, q.z *= k;
            q.y *= 1 + 0.25f * n * std::min(1.0f, q.y / h * 2);
        }
    };
    Part& rock = m.P("Rock", mat::Rock);
    m.Lathe(rock, profile, 28, false, false);
    rough(rock, 0);
    if (snowLine < 1) {
        Part& snow = m.P("Snow", kSnow);
        std::vector<vec2> cap;
        const float y0 = h * snowLine;
        for (size_t i = 0; i + 1 < profile.size(); ++i) {
            const vec2 a = profile[i], b = profile[i + 1];
            if (b.y <= y0) continue;
            if (a.y < y0) cap.push_back({glm::mix(a.x, b.x, (y0 - a.y) / (b.y - a.y)) * 1.02f, y0});
            cap.push_back({b.x * 1.02f, b.y + 0.3f});
        }
        m.Lathe(snow, cap, 28, false, false);
        rough(snow, 0);
    }
    return m;
}

// A snowman of three balls with a carrot nose, coal eyes, stick arms and a scarf.
Model Snowman() {
    Model m("Snowman");
    m.aoRange = 0.8f;
    Part& snow = m.P("Snow", kSnow);
    Part& paint = m.P("Paint", mat::Paint);
    Part& stick = m.P("Sticks", mat::BarkStill);
    m.Blob(snow, vec3(0, 0.42f, 0), vec3(0.5f), 0.04f, 1, 2);
    m.Blob(snow, vec3(0, 1.08f, 0), vec3(0.36f), 0.04f, 2, 2);
    m.Blob(snow, vec3(0, 1.56f, 0), vec3(0.25f), 0.03f, 3, 2);
    auto g = m.Push();
    m.Tint(vec3(0.95f, 0.45f, 0.1f));
    {
        auto g2 = m.Push();
        m.Translate(vec3(0, 1.56f, 0.22f));
        m.RotateX(90);
        m.Cylinder(paint, vec3(0), 0.05f, 0.005f, 0.28f, 8, false, true);
    }
    m.Tint(paint::Black);
    for (float s : {-1.0f, 1.0f}) m.Blob(paint, vec3(s * 0.09f, 1.64f, 0.21f), vec3(0.035f), 0.0f, 4, 1);
    for (int i = 0; i < 3; ++i) m.Blob(paint, vec3(0, 1.22f - float(i) * 0.13f, 0.34f - float(i) * 0.01f), vec3(0.035f), 0.0f, 5, 1);
    m.Tint(paint::Red);
    m.Lathe(paint, {{0.25f, 1.32f}, {0.27f, 1.38f}, {0.22f, 1.44f}}, 14, false, false);
    m.Box(paint, vec3(0.14f, 1.2f, 0.27f), vec3(0.1f, 0.26f, 0.03f));
    m.Tint(vec3(1));
    for (float s : {-1.0f, 1.0f}) m.Rod(stick, vec3(s * 0.3f, 1.12f, 0), vec3(s * 0.85f, 1.45f, 0.05f), 0.025f, 5);
    return m;
}
} // namespace

std::vector<Model> LandscapeBeltTrees(const std::string& kind, bool far) {
    std::vector<Model> out;
    const int sides = far ? 4 : 5;
    for (int k = 0; k < 3; ++k) {
        Model t("t");
        const float h = 9.0f + 2.5f * float(k);
        if (kind == "snowpine") SnowyFir(t, mat::BarkStill, mat::FoliageStill, h, sides, 0.95f);
        else if (kind == "pine") SnowyFir(t, mat::BarkStill, mat::FoliageStill, h + 2, sides, 0);
        else if (kind == "palm") PalmTree(t, mat::FoliageStill, 7.0f + 1.5f * float(k), 600 + uint32_t(k), far ? 7 : 9);
        else return {};
        BakeOcclusion(t);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<KitModel> FarLandscapeModels() {
    const vec3 grey(0.8f, 0.8f, 0.82f), red(1.0f, 0.72f, 0.55f);
    return {
        {"SnowPine", [] { Model m("SnowPine"); SnowyFir(m, mat::Bark, mat::Conifer, 11.0f, 12, 0.95f); return m; }},
        {"SnowPineSmall", [] { Model m("SnowPineSmall"); SnowyFir(m, mat::Bark, mat::Conifer, 5.5f, 10, 0.95f); return m; }},
        {"Pine", [] { Model m("Pine"); SnowyFir(m, mat::Bark, mat::Conifer, 13.0f, 12, 0); return m; }},
        {"LogCabin", [] { return LogHouse("LogCabin", true); }},
        {"AlpineHut", [] { return LogHouse("AlpineHut", false); }},
        {"Snowman", Snowman},
        {"CliffSnow", [=] { return Cliff("CliffSnow", 16, 9, 3, true, grey); }},
        {"CliffGrey", [=] { return Cliff("CliffGrey", 16, 10, 5, false, grey); }},
        {"CliffRed", [=] { return Cliff("CliffRed", 14, 7, 9, false, red); }},
        {"RockSnow", [=] { return Cliff("RockSnow", 3, 1.8f, 21, true, grey); }},
        {"BoulderRed", [=] { return Cliff("BoulderRed", 3, 2.2f, 23, false, red); }},
        {"Waterfall", Waterfall},
        {"PalmOasis", [] { Model m("PalmOasis"); PalmTree(m, kFrond, 8.0f, 11, 10); return m; }},
        {"PalmSmall", [] { Model m("PalmSmall"); PalmTree(m, kFrond, 5.0f, 12, 8); return m; }},
        {"RuinsColumn", [] { return Column("RuinsColumn", 5.2f, false); }},
        {"RuinsColumnBroken", [] { return Column("RuinsColumnBroken", 2.6f, true); }},
        {"RuinsWall", RuinsWall},
        {"RuinsArch", RuinsArch},
        {"PeakSnowy", [] { return Peak("PeakSnowy", 110, 62, 31, 0.42f); }},
        {"PeakAlpine", [] { return Peak("PeakAlpine", 130, 58, 37, 0.6f); }},
        {"PeakRed", [] { return Peak("PeakRed", 55, 60, 41, 1.0f); }},
    };
}

} // namespace sg
