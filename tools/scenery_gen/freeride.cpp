// The free rides' pieces: saguaro cacti, coconut palms, red mesas and sandstone boulders for the
// canyon, a wooden pier, a beach hut and driftwood for the coast.
#include "tools/scenery_gen/kit.h"

#include <cmath>

namespace sg {

namespace {
const vec3 kCactus{0.36f, 0.56f, 0.3f}, kPalmBark{0.62f, 0.5f, 0.36f}, kFrond{0.34f, 0.58f, 0.24f};
const vec3 kRedRock{0.86f, 0.46f, 0.3f}, kRedBand{0.7f, 0.34f, 0.22f}, kSandstone{0.93f, 0.74f, 0.52f};

// An arm that leaves the trunk sideways at `y`, bends and rises to `top`.
void CactusArm(Model& m, Part& p, float yaw, float y, float reach, float top, float r) {
    // `yaw` must not be negative, because the tip's blob seed below casts it to an unsigned
    // number.
    const float a = glm::radians(yaw);
    const vec3 out(std::cos(a), 0, std::sin(a));
    // `top` is a length above this elbow, not a height above the ground: an arm with y 1.6 and top
    // 1.18 ends at about 2.78.
    const vec3 elbow = vec3(0, y, 0) + out * reach;
    m.Rod(p, vec3(0, y, 0), elbow, r, 10);
    m.Rod(p, elbow, elbow + vec3(0, top, 0), r, 10);
    // A blob of the rod's radius rounds off the flat tip. Its seed comes from the yaw, so arms at
    // 185 and 345 degrees get different bumps.
    m.Blob(p, elbow + vec3(0, top, 0), vec3(r), 0.02f, uint32_t(yaw) + 3, 1);
}

void Saguaro(Model& m, float height, int arms, uint32_t seed) {
    Part& p = m.P("Cactus", mat::Paint);
    auto g = m.Push();
    m.Tint(kCactus);
    const float r = height * 0.07f;
    // Both caps are left off: the blob that follows closes the top, and the bottom stands on the
    // ground.
    m.Cylinder(p, vec3(0), r * 1.05f, r, height, 12, false, false);
    m.Blob(p, vec3(0, height, 0), vec3(r, r * 1.1f, r), 0.02f, seed, 1);
    for (int i = 0; i < arms; ++i) {
        const float yaw = float(seed * 37 % 360) + float(i) * 160.0f;
        CactusArm(m, p, yaw, height * (0.38f + 0.14f * float(i)), r * 2.6f, height * (0.28f - 0.05f * float(i)),
                  r * 0.75f);
    }
    // Pale ribs down the trunk.
    m.Tint(kCactus * 1.25f);
    // Six ribs, 60 degrees apart. Their axes lie at radius r, so they are half sunk in the trunk,
    // and they stop r below the top, where the rounded tip begins.
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 3.14159265f / 3;
        m.Rod(p, vec3(std::cos(a) * r, 0.1f, std::sin(a) * r), vec3(std::cos(a) * r, height - r, std::sin(a) * r),
              r * 0.12f, 4, false);
    }
}
} // namespace

Model Cactus() {
    Model m("Cactus");
    // This is the length of the rays BakeOcclusion casts, so it follows the size of the piece: 0.8
    // here, 0.4 for the small cactus and 6 for the mesa.
    m.aoRange = 0.8f;
    Saguaro(m, 4.2f, 2, 5);
    return m;
}

Model CactusSmall() {
    Model m("CactusSmall");
    m.aoRange = 0.4f;
    Saguaro(m, 1.9f, 1, 11);
    return m;
}

// A coconut palm leaning to one side, its fronds drooping from the crown, coconuts below them.
Model Palm() {
    Model m("Palm");
    m.aoRange = 1.2f;
    Part& bark = m.P("Bark", mat::BarkStill);
    Part& leaves = m.P("Fronds", mat::FoliageStill);
    // The fronds are single sheets without thickness and have to show from below as well.
    leaves.twoSided = true;
    auto g = m.Push();
    m.Tint(kPalmBark);
    vec3 prev(0);
    const int rings = 9;
    for (int i = 1; i <= rings; ++i) {
        const float t = float(i) / float(rings);
        // Squaring t keeps the foot nearly upright and puts the lean higher up: x is 0.4 halfway
        // and 1.6 at the top, 7 m up. Only the last rod is capped, since the others run into the
        // next one.
        const vec3 q(1.6f * t * t, 7.0f * t, 0);
        m.Rod(bark, prev, q, 0.22f - 0.08f * t, 8, i == rings);
        prev = q;
    }
    m.Tint(kFrond);
    // `prev` now holds the crown, the end of the last trunk rod, and both fronds and coconuts hang
    // from it. Nine fronds at 40 degree steps fill the circle.
    for (int f = 0; f < 9; ++f) {
        const float yaw = float(f) * 40.0f + 7;
        const float a = glm::radians(yaw);
        const vec3 dir(std::cos(a), 0, std::sin(a)), side(-dir.z, 0, dir.x);
        for (int s = 0; s < 5; ++s) {
            const float t0 = float(s) / 5, t1 = float(s + 1) / 5;
            // The frond's midline rises slightly, is back at crown height at t = 0.25 and ends 1.8
            // below it, 3.2 out. Neighbouring strips evaluate the same t at their joint, so they
            // meet without a gap.
            auto at = [&](float t) { return prev + dir * (3.2f * t) + vec3(0, 0.6f * t - 2.4f * t * t, 0); };
            const vec3 a0 = at(t0), a1 = at(t1);
            const float w0 = 0.55f * (1 - t0 * 0.7f), w1 = 0.55f * (1 - t1 * 0.7f);
            m.Quad(leaves, a0 - side * w0, a1 - side * w1, a1 + side * w1, a0 + side * w0, vec2(0, t0), vec2(0, t1),
                   vec2(1, t1), vec2(1, t0), vec3(0, 1, 0));
        }
    }
    m.Tint(vec3(0.42f, 0.3f, 0.16f));
    for (int c = 0; c < 3; ++c) {
        const float a = float(c) * 2.1f;
        m.Blob(bark, prev + vec3(std::cos(a) * 0.25f, -0.35f, std::sin(a) * 0.25f), vec3(0.16f), 0.02f, uint32_t(c), 1);
    }
    return m;
}

// A flat-topped butte of layered red rock, about 30 m across and 14 m high: a far landmark that
// also closes the canyon where it stands.
Model Mesa() {
    Model m("Mesa");
    m.aoRange = 6.0f;
    Part& rock = m.P("Rock", mat::Rock);
    auto g = m.Push();
    // Radius, foot height and thickness of the layers. A foot must equal the foot plus thickness
    // of the layer below (0 + 4.5, 4.5 + 4, 8.5 + 3.5), and the `i == 3` below caps the last
    // layer, so it has to change if a layer is added.
    const float layers[][3] = {{15, 0, 4.5f}, {13.5f, 4.5f, 4}, {12.2f, 8.5f, 3.5f}, {11.8f, 12, 2}};
    int i = 0;
    for (const auto& l : layers) {
        m.Tint(i % 2 ? kRedBand : kRedRock);
        m.Cylinder(rock, vec3(0, l[1], 0), l[0], l[0] * 0.95f, l[2], 14, i == 3, false);
        ++i;
    }
    // Boulders fallen round its foot.
    m.Tint(kRedRock);
    // Ten steps of 0.63 radians make about one full turn. The centres sit 0.6 up with a half
    // height of 1.1, so the boulders are partly buried.
    for (int b = 0; b < 10; ++b) {
        const float a = float(b) * 0.63f + 0.2f;
        m.Blob(rock, vec3(std::cos(a) * 15.5f, 0.6f, std::sin(a) * 15.5f), vec3(1.6f, 1.1f, 1.4f), 0.3f, uint32_t(b) + 70, 1);
    }
    return m;
}

Model RockRed() {
    Model m("RockRed");
    m.aoRange = 1.5f;
    Part& p = m.P("Rock", mat::Rock);
    auto g = m.Push();
    m.Tint(kSandstone);
    m.Blob(p, vec3(0, 0.9f, 0), vec3(1.8f, 1.3f, 1.5f), 0.3f, 41, 2);
    m.Tint(kRedRock);
    m.Blob(p, vec3(1.2f, 0.4f, 0.6f), vec3(0.8f, 0.6f, 0.7f), 0.3f, 42, 1);
    // Flattens the underside just below ground level. It edits stored positions, so it must come
    // after both blobs.
    for (vec3& q : p.pos) q.y = std::max(q.y, -0.1f);
    return m;
}

// A wooden pier 24 m out along +z: a deck of planks on pairs of piles, a rail on both sides.
Model Pier() {
    Model m("Pier");
    m.aoRange = 1.0f;
    Part& deck = m.P("Deck", mat::BoardsNatural);
    Part& wood = m.P("Wood", mat::Wood);
    const float len = 24, hw = 1.4f, top = 1.2f;
    for (int i = 0; i < 60; ++i) {
        // Planks repeat every 0.4 m and are 0.37 long in z, which leaves gaps of 0.03. The first
        // is centred at 0.2 and the last at 23.8.
        const float z = len * (float(i) + 0.5f) / 60;
        auto g = m.Push();
        m.Tint(vec3(0.9f + 0.1f * Hash01(uint32_t(i), 9)));
        m.Box(deck, vec3(0, top, z), vec3(2 * hw, 0.08f, len / 60 - 0.03f), Grain::X);
    }
    // Nine pairs of piles bound eight bays of 3 m, so the last pair starts no rail. The piles
    // reach 1 m above the deck and double as rail posts.
    for (int i = 0; i <= 8; ++i) {
        const float z = len * float(i) / 8;
        for (float s : {-1.0f, 1.0f}) {
            m.Rod(wood, vec3(s * hw, -1.6f, z), vec3(s * hw, top + 1.0f, z), 0.13f, 8);
            if (i < 8) m.Beam(wood, vec3(s * hw, top + 0.95f, z), vec3(s * hw, top + 0.95f, z + len / 8), 0.08f, 0.1f);
        }
    }
    return m;
}

// A little beach hut on stilts, painted planks under a palm-leaf roof.
Model BeachHut() {
    Model m("BeachHut");
    m.aoRange = 1.0f;
    Part& walls = m.P("Walls", mat::BoardsWhite);
    Part& wood = m.P("Wood", mat::Wood);
    Part& roof = m.P("Roof", mat::Straw);
    auto g = m.Push();
    for (float x : {-1.3f, 1.3f})
        for (float z : {-1.1f, 1.1f}) m.Rod(wood, vec3(x, 0, z), vec3(x, 0.7f, z), 0.09f, 6);
    m.Box(wood, vec3(0, 0.72f, 0), vec3(3.0f, 0.1f, 2.6f), Grain::X);
    m.Tint(vec3(0.55f, 0.8f, 0.92f));
    // The walls span y 0.75 to 2.95: they dip into the floor, whose top is at 0.77, and end at the
    // height of the roof's lower edge.
    m.Box(walls, vec3(0, 1.85f, 0), vec3(2.6f, 2.2f, 2.2f), Grain::Y);
    m.Tint(vec3(1));
    // The panel's front is at z 1.13, just proud of the wall at 1.1, so the two faces do not fight
    // for the same depth.
    m.Box(wood, vec3(0, 1.5f, 1.11f), vec3(0.8f, 1.5f, 0.04f));
    m.Tint(vec3(0.85f, 0.75f, 0.5f));
    // Four triangles share the peak at 4.1 and overhang the walls by 0.5. Polygon uses the outward
    // vector as the shading normal too, and the side slopes take u along z so the picture follows
    // their own lower edge.
    m.Polygon(roof, {vec3(-1.8f, 2.95f, -1.6f), vec3(1.8f, 2.95f, -1.6f), vec3(0, 4.1f, 0)}, vec3(0, 0.6f, -1),
              vec3(1, 0, 0), vec3(0, 1, 0));
    m.Polygon(roof, {vec3(1.8f, 2.95f, 1.6f), vec3(-1.8f, 2.95f, 1.6f), vec3(0, 4.1f, 0)}, vec3(0, 0.6f, 1),
              vec3(1, 0, 0), vec3(0, 1, 0));
    m.Polygon(roof, {vec3(1.8f, 2.95f, -1.6f), vec3(1.8f, 2.95f, 1.6f), vec3(0, 4.1f, 0)}, vec3(1, 0.6f, 0),
              vec3(0, 0, 1), vec3(0, 1, 0));
    m.Polygon(roof, {vec3(-1.8f, 2.95f, 1.6f), vec3(-1.8f, 2.95f, -1.6f), vec3(0, 4.1f, 0)}, vec3(-1, 0.6f, 0),
              vec3(0, 0, 1), vec3(0, 1, 0));
    return m;
}

// A bleached log washed up on the sand.
Model Driftwood() {
    Model m("Driftwood");
    m.aoRange = 0.4f;
    Part& p = m.P("Wood", mat::BarkStill);
    auto g = m.Push();
    m.Tint(vec3(0.86f, 0.8f, 0.7f));
    m.Rod(p, vec3(-1.6f, 0.18f, 0), vec3(1.5f, 0.14f, 0.3f), 0.18f, 8);
    // Both branches start inside the log, which hides their lower ends.
    m.Rod(p, vec3(0.6f, 0.16f, 0.2f), vec3(1.4f, 0.5f, 1.0f), 0.07f, 6);
    m.Rod(p, vec3(-1.0f, 0.2f, 0), vec3(-1.7f, 0.3f, -0.6f), 0.06f, 6);
    return m;
}

std::vector<KitModel> FreerideModels() {
    return {{"Cactus", Cactus},       {"CactusSmall", CactusSmall}, {"Palm", Palm},
            {"Mesa", Mesa},           {"RockRed", RockRed},         {"Pier", Pier},
            {"BeachHut", BeachHut},   {"Driftwood", Driftwood}};
}

} // namespace sg
