// The Halloween night ride's pieces: pumpkins (plain and carved, with a glow inside), rounded
// gravestones on their mounds and bare, crooked trees. Friendly rather than frightening.
#include "tools/scenery_gen/kit.h"

#include <cmath>

namespace sg {

namespace {
const vec3 kPumpkin{0.95f, 0.45f, 0.09f}, kStalk{0.36f, 0.3f, 0.12f}, kLeaf{0.3f, 0.5f, 0.18f};
const vec3 kCandle{1.0f, 0.72f, 0.3f};

// A pumpkin of eight ribs sitting on the ground, `r` across its middle.
void PumpkinBody(Model& m, Part& skin, Part& stalk, float r, uint32_t seed) {
    auto g = m.Push();
    m.Tint(kPumpkin);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 3.14159265f / 4;
        const vec3 c(std::cos(a) * r * 0.42f, r * 0.62f, std::sin(a) * r * 0.42f);
        m.Blob(skin, c, vec3(r * 0.56f, r * 0.62f, r * 0.56f), 0.015f, seed + uint32_t(i), 2);
    }
    m.Tint(kStalk);
    m.Rod(stalk, vec3(0, r * 1.1f, 0), vec3(r * 0.08f, r * 1.42f, r * 0.04f), r * 0.08f, 6);
    m.Tint(kLeaf);
    m.Blob(stalk, vec3(r * 0.26f, r * 1.22f, r * 0.06f), vec3(r * 0.22f, r * 0.04f, r * 0.12f), 0.01f, seed + 20, 1);
}
} // namespace

Model Pumpkin() {
    Model m("Pumpkin");
    m.aoRange = 0.4f;
    PumpkinBody(m, m.P("Skin", mat::Paint), m.P("Stalk", mat::Paint), 0.36f, 11);
    return m;
}

Model JackOLantern() {
    Model m("JackOLantern");
    m.aoRange = 0.4f;
    const float r = 0.4f;
    PumpkinBody(m, m.P("Skin", mat::Paint), m.P("Stalk", mat::Paint), r, 31);
    // A smiling face on the front (+z), lit from inside.
    Part& glow = m.P("Glow", mat::Glow);
    auto g = m.Push();
    m.Tint(kCandle);
    const float z = r * 0.99f, y = r * 0.66f;
    const vec3 out(0, 0, 1), u(1, 0, 0), v(0, 1, 0);
    for (float s : {-1.0f, 1.0f})
        m.Polygon(glow, {vec3(s * r * 0.34f, y + r * 0.06f, z), vec3(s * r * 0.14f, y + r * 0.06f, z),
                         vec3(s * r * 0.24f, y + r * 0.3f, z)},
                  out, u, v);
    m.Polygon(glow, {vec3(-r * 0.44f, y - r * 0.18f, z * 0.97f), vec3(-r * 0.2f, y - r * 0.4f, z * 0.96f),
                     vec3(0, y - r * 0.3f, z * 0.98f), vec3(r * 0.2f, y - r * 0.4f, z * 0.96f),
                     vec3(r * 0.44f, y - r * 0.18f, z * 0.97f)},
              out, u, v);
    m.Polygon(glow, {vec3(-r * 0.06f, y + r * 0.0f, z), vec3(r * 0.06f, y + r * 0.0f, z), vec3(0, y + r * 0.12f, z)},
              out, u, v);
    return m;
}

Model Gravestone() {
    Model m("Gravestone");
    m.aoRange = 0.6f;
    Part& stone = m.P("Stone", mat::Stone);
    Part& soil = m.P("Soil", mat::Soil);
    // An upright slab with a rounded head, leaning a little, on a mound of earth.
    {
        auto g = m.Push();
        m.RotateX(-4);
        m.Box(stone, vec3(0, 0.38f, 0), vec3(0.62f, 0.76f, 0.14f));
        m.Rod(stone, vec3(0, 0.76f, -0.07f), vec3(0, 0.76f, 0.07f), 0.31f, 14);
        m.Box(stone, vec3(0, 0.5f, 0.072f), vec3(0.06f, 0.34f, 0.01f));
        m.Box(stone, vec3(0, 0.58f, 0.072f), vec3(0.24f, 0.06f, 0.01f));
    }
    m.Blob(soil, vec3(0, 0, 0.55f), vec3(0.42f, 0.14f, 0.75f), 0.05f, 7, 2);
    return m;
}

Model TreeBare() {
    Model m("TreeBare");
    m.aoRange = 1.5f;
    Part& bark = m.P("Bark", mat::BarkStill);
    // A trunk that leans and twists, and crooked branches reaching out.
    m.Cylinder(bark, vec3(0), 0.32f, 0.2f, 2.6f, 9, false, false);
    struct Limb {
        float yaw, pitch, length, height;
    };
    const Limb limbs[] = {{20, 40, 2.4f, 2.2f}, {140, 35, 2.1f, 2.4f}, {250, 45, 2.6f, 2.0f},
                          {320, 30, 1.8f, 2.55f}, {80, 60, 1.6f, 2.6f}};
    for (const Limb& l : limbs) {
        const float yaw = glm::radians(l.yaw), pitch = glm::radians(l.pitch);
        const vec3 dir(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch));
        const vec3 a(0, l.height, 0), b = a + dir * l.length;
        m.Rod(bark, a, b, 0.1f, 6);
        // Two twigs from the end of each branch, bending away from each other.
        for (float turn : {-35.0f, 40.0f}) {
            const float y2 = yaw + glm::radians(turn);
            const vec3 d2(std::cos(y2) * 0.7f, 0.55f, std::sin(y2) * 0.7f);
            m.Rod(bark, b, b + d2 * (l.length * 0.5f), 0.05f, 5);
        }
    }
    m.Rod(bark, vec3(0, 2.5f, 0), vec3(0.2f, 3.6f, -0.1f), 0.12f, 6);
    return m;
}

} // namespace sg
