// Cross-country jumps of the outdoor trails, built from what a countryside has: a fallen log, a
// clipped hedge, a brush fence, a dry-stone wall, a log over a ditch and a bank with a timber
// face. Each is about 3.6 m wide along x, centred on its origin, and taken along +z.
#include <cmath>

#include "tools/scenery_gen/kit.h"

namespace sg {

namespace {

const vec3 kBarkTint{0.78f, 0.68f, 0.58f}, kCutWood{0.95f, 0.82f, 0.6f};

// A round log along x from -half to +half at height y (its axis), with sawn ends and a few stubs.
void Log(Model& m, Part& bark, Part& ends, float half, float y, float r, uint32_t seed) {
    auto g = m.Push();
    m.Tint(kBarkTint);
    m.Rod(bark, vec3(-half, y, 0), vec3(half, y + r * 0.1f, 0), r, 12, false);
    for (int i = 0; i < 3; ++i) {
        const float x = -half * 0.6f + half * 0.6f * float(i) + (Hash01(seed, uint32_t(i)) - 0.5f) * 0.4f;
        const float a = Hash01(seed + 1, uint32_t(i)) * 2 * kPi;
        const vec3 base(x, y + std::sin(a) * r * 0.9f, std::cos(a) * r * 0.9f);
        m.Rod(bark, base, base + vec3(0.06f, std::sin(a) * 0.22f, std::cos(a) * 0.22f), r * 0.18f, 5);
    }
    m.Tint(kCutWood);
    for (float s : {-1.0f, 1.0f}) {
        const float x = s * half + s * 0.001f;
        auto h = m.Push();
        m.Translate(vec3(x, y, 0));
        m.RotateZ(s * -90.0f);
        m.Cylinder(ends, vec3(0), r * 0.97f, r * 0.97f, 0.004f, 12, true, false);
    }
}

// A fence post driven into the ground.
void Stake(Model& m, Part& wood, vec3 base, float height, float r) {
    m.Cylinder(wood, base - vec3(0, 0.1f, 0), r, r * 0.9f, height + 0.1f, 7, true, false);
}

} // namespace

Model JumpLog() {
    Model m("JumpLog");
    m.aoRange = 0.8f;
    Part& bark = m.P("Bark", mat::BarkStill);
    Part& ends = m.P("Ends", mat::Wood);
    // Bedded on two short chocks so it does not roll.
    Log(m, bark, ends, 1.9f, 0.38f, 0.34f, 41);
    auto g = m.Push();
    m.Tint(kBarkTint * 0.9f);
    for (float x : {-1.2f, 1.2f}) m.Box(bark, vec3(x, 0.08f, 0), vec3(0.22f, 0.16f, 0.9f), Grain::X);
    return m;
}

Model JumpHedge() {
    Model m("JumpHedge");
    m.aoRange = 0.9f;
    Part& leaves = m.P("Leaves", mat::FoliageStill);
    Part& wood = m.P("Wood", mat::Wood);
    // A hedge clipped low and flat for jumping, with a guard rail in front: a clipped core with
    // leafy bulges along its faces.
    m.Tint(vec3(0.86f, 0.95f, 0.84f));
    m.Box(leaves, vec3(0, 0.4f, 0), vec3(3.7f, 0.8f, 0.82f));
    for (int i = 0; i < 12; ++i) {
        auto g = m.Push();
        m.Tint(vec3(0.8f + 0.16f * Hash01(51, uint32_t(i)), 0.9f + 0.1f * Hash01(52, uint32_t(i)), 0.8f));
        const float side = i % 2 ? 0.22f : -0.22f;
        m.Blob(leaves, vec3(-1.62f + 0.295f * float(i), 0.42f, side), vec3(0.34f, 0.42f, 0.3f), 0.14f, 300 + uint32_t(i), 2);
    }
    for (vec3& q : leaves.pos) q.y = std::min(std::max(q.y, -0.05f), 0.84f);
    for (float x : {-1.9f, 1.9f}) Stake(m, wood, vec3(x, 0, 0.62f), 0.42f, 0.06f);
    m.Beam(wood, vec3(-1.95f, 0.3f, 0.62f), vec3(1.95f, 0.3f, 0.62f), 0.1f, 0.1f);
    return m;
}

Model JumpBrush() {
    Model m("JumpBrush");
    m.aoRange = 0.8f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& brush = m.P("Brush", mat::FoliageStill);
    // A timber box frame filled with birch brush, higher at the back than at the front.
    m.Tint(vec3(0.72f, 0.58f, 0.44f));
    m.Box(wood, vec3(0, 0.22f, 0), vec3(3.6f, 0.44f, 0.9f), Grain::X);
    for (float x : {-1.8f, 1.8f}) m.Box(wood, vec3(x, 0.34f, 0), vec3(0.14f, 0.68f, 1.0f));
    brush.twoSided = true;
    m.Tint(vec3(0.7f, 0.66f, 0.42f));
    m.Box(brush, vec3(0, 0.62f, 0), vec3(3.4f, 0.36f, 0.7f));
    for (int i = 0; i < 90; ++i) {
        auto g = m.Push();
        m.Tint(glm::mix(vec3(0.62f, 0.55f, 0.34f), vec3(0.5f, 0.6f, 0.3f), Hash01(64, uint32_t(i))));
        const float x = -1.7f + 3.4f * (float(i) + 0.5f) / 90.0f;
        const float z = (Hash01(61, uint32_t(i)) - 0.5f) * 0.66f;
        const float top = 0.9f + 0.14f * Hash01(62, uint32_t(i)) + 0.1f * (-z);
        const vec3 a(x, 0.5f, z), b(x + (Hash01(63, uint32_t(i)) - 0.5f) * 0.16f, top, z - 0.05f);
        m.Rod(brush, a, b, 0.035f, 4, false);
    }
    return m;
}

Model JumpWall() {
    Model m("JumpWall");
    m.aoRange = 0.7f;
    Part& stone = m.P("Stone", mat::Rock);
    // A dry-stone wall: a battered core of rough stones, faces of big stones, upright copings.
    m.Tint(vec3(0.8f));
    m.Box(stone, vec3(0, 0.3f, 0), vec3(3.7f, 0.6f, 0.5f));
    for (int course = 0; course < 2; ++course) {
        const float y = 0.16f + 0.28f * float(course);
        const float off = course % 2 ? 0.24f : 0.0f;
        for (int i = 0; i < 8; ++i) {
            const float x = -1.64f + off + 0.46f * float(i);
            if (x > 1.7f) continue;
            for (float side : {-1.0f, 1.0f}) {
                auto g = m.Push();
                const uint32_t k = uint32_t(course * 20 + i * 2 + (side > 0));
                m.Tint(vec3(0.78f + 0.2f * Hash01(71, k)));
                m.Blob(stone, vec3(x, y, side * 0.2f), vec3(0.26f, 0.16f, 0.16f), 0.2f, 700 + k, 1);
            }
        }
    }
    for (int i = 0; i < 16; ++i) {
        auto g = m.Push();
        m.Tint(vec3(0.75f + 0.2f * Hash01(72, uint32_t(i))));
        m.Blob(stone, vec3(-1.7f + 0.227f * float(i), 0.7f, 0), vec3(0.12f, 0.16f, 0.24f), 0.15f, 760 + uint32_t(i), 1);
    }
    for (vec3& q : stone.pos) q.y = std::max(q.y, -0.05f);
    return m;
}

Model JumpDitch() {
    Model m("JumpDitch");
    m.aoRange = 0.8f;
    Part& soil = m.P("Soil", mat::Soil);
    Part& water = m.P("Water", mat::Water);
    Part& bark = m.P("Bark", mat::BarkStill);
    Part& ends = m.P("Ends", mat::Wood);
    Part& wood = m.P("Wood", mat::Wood);
    water.occludes = false;
    // A ditch dug under a log: earth banks either side of a strip of dark water, timber revetment.
    m.Tint(vec3(0.7f, 0.6f, 0.5f));
    for (float s : {-1.0f, 1.0f}) {
        m.Box(soil, vec3(0, 0.03f, s * 0.78f), vec3(4.2f, 0.06f, 0.34f));
        m.Box(wood, vec3(0, 0.05f, s * 0.58f), vec3(3.9f, 0.1f, 0.08f), Grain::X);
    }
    m.Tint(vec3(0.45f, 0.5f, 0.45f));
    m.Box(water, vec3(0, 0.015f, 0), vec3(3.9f, 0.03f, 1.08f), Grain::X, 0, false);
    Log(m, bark, ends, 1.9f, 0.78f, 0.22f, 81);
    for (float x : {-1.9f, 1.9f}) Stake(m, wood, vec3(x, 0, 0), 0.86f, 0.08f);
    return m;
}

Model JumpBank() {
    Model m("JumpBank");
    m.aoRange = 1.0f;
    Part& soil = m.P("Soil", mat::Soil);
    Part& grass = m.P("Grass", mat::FoliageStill);
    Part& wood = m.P("Wood", mat::Wood);
    // A step of earth faced with logs on the take-off side, grassed over on top, sloping away.
    m.Tint(vec3(0.78f, 0.66f, 0.52f));
    for (int i = 0; i < 3; ++i)
        m.Rod(wood, vec3(-1.9f, 0.1f + 0.19f * float(i), -0.5f), vec3(1.9f, 0.1f + 0.19f * float(i), -0.5f), 0.1f, 8);
    m.Tint(vec3(0.9f));
    m.Box(soil, vec3(0, 0.27f, 0.25f), vec3(3.8f, 0.54f, 1.4f), Grain::X);
    m.Quad(soil, vec3(-1.9f, 0.54f, 0.95f), vec3(1.9f, 0.54f, 0.95f), vec3(1.9f, 0, 1.9f), vec3(-1.9f, 0, 1.9f),
           vec2(0, 0), vec2(3.8f, 0), vec2(3.8f, 1), vec2(0, 1), vec3(0, 0.7f, 0.7f));
    for (int i = 0; i < 8; ++i) {
        auto g = m.Push();
        m.Tint(vec3(0.75f, 0.95f, 0.7f));
        m.Blob(grass, vec3(-1.65f + 0.47f * float(i), 0.56f, 0.3f), vec3(0.3f, 0.08f, 0.62f), 0.2f, 820 + uint32_t(i), 1);
    }
    return m;
}

std::vector<KitModel> NaturalJumpModels() {
    return {{"JumpLog", JumpLog},     {"JumpHedge", JumpHedge}, {"JumpBrush", JumpBrush},
            {"JumpWall", JumpWall},   {"JumpDitch", JumpDitch}, {"JumpBank", JumpBank}};
}

} // namespace sg
