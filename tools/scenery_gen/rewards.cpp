// The paddock's small rewards: the apple held out to a horse, the coins in the grass and the
// seasonal gift boxes (closed, and opened with the lid beside them).
#include <cmath>

#include "tools/scenery_gen/kit.h"

namespace sg {

Model Apple() {
    Model m("Apple");
    m.aoRange = 0.05f;
    m.aoGround = false;
    Part& skin = m.P("Paint", mat::Paint);
    Part& stem = m.P("Wood", mat::Wood);
    Part& leaf = m.P("Foliage", mat::FoliageStill);
    {
        auto g = m.Push();
        m.Tint(vec3(0.78f, 0.1f, 0.08f));
        std::vector<vec2> profile;
        // A round body with a dimple at the top and the bottom, about 8 cm across.
        for (int i = 0; i <= 12; ++i) {
            float a = kPi * float(i) / 12.0f;
            float r = 0.042f * std::sin(a) * (1.0f + 0.08f * std::sin(a * 2));
            float y = 0.04f - 0.04f * std::cos(a);
            if (i == 0 || i == 12) r = 0;
            if (i == 1 || i == 11) y += i == 1 ? 0.004f : -0.004f;
            profile.push_back({r, y});
        }
        m.Lathe(skin, profile, 18, false, false);
    }
    m.Rod(stem, vec3(0, 0.074f, 0), vec3(0.004f, 0.094f, 0.002f), 0.0035f, 5);
    {
        auto g = m.Push();
        m.Translate(vec3(0.004f, 0.09f, 0));
        m.RotateZ(-35);
        m.Blob(leaf, vec3(0.014f, 0, 0), vec3(0.016f, 0.002f, 0.008f), 0.05f, 4, 1);
    }
    return m;
}

Model Coin() {
    Model m("Coin");
    m.aoRange = 0.05f;
    m.aoGround = false;
    Part& gold = m.P("Metal", mat::Metal);
    auto g = m.Push();
    m.Tint(vec3(1.35f, 1.0f, 0.28f));
    // Standing on its rim, 0.4 m across so it reads from the overview; the face looks along z.
    m.Translate(vec3(0, 0.2f, 0));
    m.RotateX(90);
    m.Lathe(gold, {{0, -0.025f}, {0.17f, -0.025f}, {0.2f, -0.012f}, {0.2f, 0.012f}, {0.17f, 0.025f}, {0, 0.025f}}, 28,
            false, false);
    // The raised star on both faces.
    for (float side : {1.0f, -1.0f}) {
        auto s = m.Push();
        if (side < 0) m.RotateX(180);
        m.Translate(vec3(0, 0.025f, 0));
        m.Cylinder(gold, vec3(0), 0.11f, 0.09f, 0.008f, 5, true, false);
    }
    return m;
}

namespace {
void GiftBody(Model& m, Part& paper, Part& ribbon, vec3 color, bool withLid) {
    {
        auto g = m.Push();
        m.Tint(color);
        m.Box(paper, vec3(0, 0.21f, 0), vec3(0.46f, 0.42f, 0.46f));
    }
    auto g = m.Push();
    m.Tint(vec3(0.98f, 0.86f, 0.3f));
    m.Box(ribbon, vec3(0, 0.21f, 0), vec3(0.08f, 0.425f, 0.465f));
    m.Box(ribbon, vec3(0, 0.21f, 0), vec3(0.465f, 0.425f, 0.08f));
    if (!withLid) return;
    {
        auto l = m.Push();
        m.Tint(color * 0.92f);
        m.Box(paper, vec3(0, 0.45f, 0), vec3(0.52f, 0.08f, 0.52f));
    }
    m.Box(ribbon, vec3(0, 0.45f, 0), vec3(0.09f, 0.085f, 0.525f));
    m.Box(ribbon, vec3(0, 0.45f, 0), vec3(0.525f, 0.085f, 0.09f));
    // The bow: two loops over the knot.
    for (float a : {35.0f, -35.0f}) {
        auto b = m.Push();
        m.Translate(vec3(0, 0.5f, 0));
        m.RotateY(a * 2.2f);
        m.RotateZ(a);
        m.Arc(ribbon, vec3(0, 0.07f, 0), 0.07f, 0.018f, -90, 360, 14, 5);
    }
}
} // namespace

Model GiftClosed(const std::string& name, vec3 color) {
    Model m(name);
    m.aoRange = 0.3f;
    Part& paper = m.P("Paint", mat::Paint);
    Part& ribbon = m.P("Ribbon", mat::Paint);
    GiftBody(m, paper, ribbon, color, true);
    return m;
}

Model GiftOpen(const std::string& name, vec3 color) {
    Model m(name);
    m.aoRange = 0.3f;
    Part& paper = m.P("Paint", mat::Paint);
    Part& ribbon = m.P("Ribbon", mat::Paint);
    Part& inside = m.P("Inside", mat::Paint);
    GiftBody(m, paper, ribbon, color, false);
    {
        // The dark inside of the open box.
        auto g = m.Push();
        m.Tint(color * 0.35f);
        m.Box(inside, vec3(0, 0.425f, 0), vec3(0.4f, 0.01f, 0.4f));
    }
    // The lid leans against the box.
    auto g = m.Push();
    m.Translate(vec3(0.42f, 0, 0.05f));
    m.RotateZ(62);
    m.Translate(vec3(0.26f, 0.04f, 0));
    {
        auto l = m.Push();
        m.Tint(color * 0.92f);
        m.Box(paper, vec3(0), vec3(0.52f, 0.08f, 0.52f));
    }
    m.Tint(vec3(0.98f, 0.86f, 0.3f));
    m.Box(ribbon, vec3(0), vec3(0.09f, 0.085f, 0.525f));
    m.Box(ribbon, vec3(0), vec3(0.525f, 0.085f, 0.09f));
    return m;
}

} // namespace sg
