// The saddle house's tack room. Wall pieces have their origin on the wall's inner face at the
// floor (or at their hanging point) and face +z into the room.

#include <cmath>

#include "tools/scenery_gen/kit.h"

namespace sg {

namespace {

const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// One bridle hung from a hook at `top`: the headstall's loop, the browband and noseband, and the
// reins falling in a long loop below.
void HungBridle(Model& m, Part& leather, Part& metal, vec3 top, float size) {
    auto g = m.Push();
    m.Translate(top);
    m.Arc(leather, vec3(0, -0.2f * size, 0.05f), 0.2f * size, 0.012f, 200, 140, 10, 4);
    m.Rod(leather, vec3(-0.19f * size, -0.26f * size, 0.05f), vec3(-0.17f * size, -0.52f * size, 0.06f),
          0.012f, 4);
    m.Rod(leather, vec3(0.19f * size, -0.26f * size, 0.05f), vec3(0.17f * size, -0.52f * size, 0.06f), 0.012f,
          4);
    m.Beam(leather, vec3(-0.2f * size, -0.2f * size, 0.07f), vec3(0.2f * size, -0.2f * size, 0.07f), 0.03f,
           0.025f);
    m.Arc(leather, vec3(0, -0.52f * size, 0.06f), 0.17f * size, 0.014f, 180, 180, 10, 4);
    for (float s : {-1.0f, 1.0f})
        m.Arc(metal, vec3(s * 0.17f * size, -0.55f * size, 0.06f), 0.03f, 0.006f, 0, 360, 10, 4);
    // The reins: two straps down to a low loop.
    m.Rod(leather, vec3(-0.15f * size, -0.57f * size, 0.07f), vec3(-0.1f, -1.0f * size, 0.08f), 0.01f, 4);
    m.Rod(leather, vec3(0.15f * size, -0.57f * size, 0.07f), vec3(0.1f, -1.0f * size, 0.08f), 0.01f, 4);
    m.Arc(leather, vec3(0, -1.0f * size, 0.08f), 0.1f, 0.01f, 180, 180, 8, 4);
}

// A folded blanket over a rail: a slab hanging on both sides of the rail with a border stripe.
void Blanket(Model& m, Part& cloth, Part& trim, vec3 rail, float width, vec3 colour, vec3 border) {
    auto g = m.Push();
    m.Tint(colour);
    m.Box(cloth, rail + vec3(0, -0.28f, 0.05f), vec3(width, 0.56f, 0.025f), Grain::X);
    m.Box(cloth, rail + vec3(0, -0.2f, -0.03f), vec3(width, 0.4f, 0.025f), Grain::X);
    m.Box(cloth, rail + vec3(0, 0.01f, 0.01f), vec3(width, 0.03f, 0.09f), Grain::X);
    m.Tint(border);
    m.Box(trim, rail + vec3(0, -0.5f, 0.064f), vec3(width + 0.004f, 0.05f, 0.006f), Grain::X);
}

} // namespace

// A wall 4 m wide and 3.3 m high: boards above, darker wainscoting below a rail, a skirting.
Model TackRoomWall() {
    Model m("TackRoomWall");
    m.aoRange = 0.8f;
    Part& boards = m.P("Boards", mat::BoardsNatural);
    Part& wainscot = m.P("Wainscot", mat::BoardsDark);
    Part& trim = m.P("Trim", mat::Wood);
    const float w = 4.0f, h = 3.3f, low = 1.05f;
    m.Box(boards, vec3(0, (low + h) * 0.5f, -0.06f), vec3(w, h - low, 0.12f), Grain::Y, 0.9f);
    m.Box(wainscot, vec3(0, low * 0.5f, -0.04f), vec3(w, low, 0.16f), Grain::Y, 0.9f);
    m.Box(trim, vec3(0, low + 0.03f, 0.05f), vec3(w, 0.07f, 0.06f), Grain::X);
    m.Box(trim, vec3(0, 0.07f, 0.05f), vec3(w, 0.14f, 0.04f), Grain::X);
    m.Box(trim, vec3(0, h - 0.08f, 0.02f), vec3(w, 0.16f, 0.08f), Grain::X);
    // Upright battens every metre, as on a boarded barn wall.
    for (float x = -1.5f; x <= 1.6f; x += 1.0f)
        m.Box(trim, vec3(x, (low + h) * 0.5f, 0.015f), vec3(0.07f, h - low - 0.2f, 0.03f), Grain::Y);
    return m;
}

// A window of 1.3 x 1.1 m onto a bright day: frame, cross bars, a sill with a flower pot.
Model TackWindow() {
    Model m("TackWindow");
    m.aoGround = false;
    m.aoRange = 0.3f;
    Part& frame = m.P("Frame", mat::BoardsWhite);
    Part& sky = m.P("Sky", mat::Daylight);
    Part& pot = m.P("Pot", mat::Paint);
    Part& leaves = m.P("Leaves", mat::FoliageStill);
    const float w = 1.3f, h = 1.1f;
    m.Box(sky, vec3(0, 0, -0.1f), vec3(w, h, 0.02f), Grain::X);
    // No pane is drawn: clear glass reads best as the bright day behind the bars.
    for (float s : {-1.0f, 1.0f}) {
        m.Box(frame, vec3(s * (w / 2 + 0.05f), 0, 0), vec3(0.1f, h + 0.2f, 0.14f), Grain::Y);
        m.Box(frame, vec3(0, s * (h / 2 + 0.05f), 0), vec3(w + 0.2f, 0.1f, 0.14f), Grain::X);
    }
    m.Box(frame, vec3(0, 0, -0.03f), vec3(0.05f, h, 0.05f), Grain::Y);
    m.Box(frame, vec3(0, 0, -0.03f), vec3(w, 0.05f, 0.05f), Grain::X);
    m.Box(frame, vec3(0, -h / 2 - 0.12f, 0.1f), vec3(w + 0.34f, 0.05f, 0.24f), Grain::X);
    {
        auto g = m.Push();
        m.Tint(vec3(0.78f, 0.35f, 0.22f));
        m.Translate(vec3(0.38f, -h / 2 - 0.095f, 0.1f));
        m.Lathe(pot, {{0.07f, 0}, {0.09f, 0.14f}, {0.08f, 0.14f}, {0.065f, 0.01f}}, 10, false, true);
    }
    m.Blob(leaves, vec3(0.38f, -h / 2 + 0.12f, 0.1f), vec3(0.13f, 0.12f, 0.12f), 0.35f, 7, 1);
    {
        auto g = m.Push();
        m.Tint(vec3(1.0f, 0.45f, 0.6f));
        for (int k = 0; k < 5; ++k) {
            float a = float(k) * 1.26f;
            m.Blob(pot,
                   vec3(0.38f + 0.08f * std::cos(a), -h / 2 + 0.2f + 0.02f * float(k % 2),
                        0.1f + 0.07f * std::sin(a)),
                   vec3(0.028f), 0, uint32_t(k), 0);
        }
    }
    return m;
}

// A board with three hooks and a bridle on each (brown, black, red), hung at its top edge.
Model BridleHooks() {
    Model m("BridleHooks");
    m.aoGround = false;
    m.aoRange = 0.3f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& iron = m.P("Iron", mat::Iron);
    Part& leather = m.P("Leather", mat::Leather);
    Part& metal = m.P("Metal", mat::Metal);
    m.Box(wood, vec3(0, -0.08f, 0.02f), vec3(1.3f, 0.16f, 0.04f), Grain::X);
    const vec3 tints[] = {{1, 1, 1}, {0.35f, 0.3f, 0.28f}, {1.3f, 0.55f, 0.45f}};
    for (int i = 0; i < 3; ++i) {
        const float x = -0.42f + 0.42f * float(i);
        m.Rod(iron, vec3(x, -0.08f, 0.04f), vec3(x, -0.04f, 0.12f), 0.012f, 5);
        auto g = m.Push();
        m.Tint(tints[i]);
        HungBridle(m, leather, metal, vec3(x, -0.05f, 0.06f), 1.0f);
    }
    return m;
}

// A wooden rail on two brackets with three folded blankets over it, hung at the rail.
Model BlanketRail() {
    Model m("BlanketRail");
    m.aoGround = false;
    m.aoRange = 0.4f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& cloth = m.P("Cloth", mat::Paint);
    Part& trim = m.P("Trim", mat::Paint);
    for (float x : {-0.85f, 0.85f}) {
        m.Box(wood, vec3(x, 0, 0.02f), vec3(0.08f, 0.22f, 0.04f), Grain::Y);
        m.Beam(wood, vec3(x, -0.08f, 0.02f), vec3(x, 0, 0.16f), 0.06f, 0.05f);
    }
    m.Rod(wood, vec3(-0.95f, 0.0f, 0.16f), vec3(0.95f, 0.0f, 0.16f), 0.028f, 10);
    Blanket(m, cloth, trim, vec3(-0.56f, -0.03f, 0.16f), 0.5f, vec3(0.75f, 0.16f, 0.14f),
            vec3(0.98f, 0.9f, 0.75f));
    Blanket(m, cloth, trim, vec3(0.0f, -0.03f, 0.16f), 0.5f, vec3(0.16f, 0.3f, 0.62f),
            vec3(0.95f, 0.8f, 0.3f));
    Blanket(m, cloth, trim, vec3(0.56f, -0.03f, 0.16f), 0.5f, vec3(0.22f, 0.5f, 0.3f),
            vec3(0.98f, 0.95f, 0.9f));
    return m;
}

// A tall mirror in a carved wooden frame, 0.9 x 1.7 m, its bottom edge at the origin.
Model TackMirror() {
    Model m("TackMirror");
    m.aoRange = 0.4f;
    Part& wood = m.P("Frame", mat::BoardsDark);
    Part& glass = m.P("Mirror", mat::Glass);
    Part& iron = m.P("Iron", mat::Iron);
    const float w = 0.9f, h = 1.7f, y0 = 0.35f;
    {
        auto g = m.Push();
        m.Tint(vec3(2.6f, 2.7f, 2.8f));
        m.Quad(glass, vec3(-w / 2, y0, 0.03f), vec3(w / 2, y0, 0.03f), vec3(w / 2, y0 + h, 0.03f),
               vec3(-w / 2, y0 + h, 0.03f), vec2(0), vec2(1, 0), vec2(1), vec2(0, 1), Z);
    }
    for (float s : {-1.0f, 1.0f})
        m.Box(wood, vec3(s * (w / 2 + 0.05f), y0 + h / 2, 0.03f), vec3(0.1f, h + 0.2f, 0.08f), Grain::Y);
    m.Box(wood, vec3(0, y0 - 0.05f, 0.03f), vec3(w + 0.2f, 0.1f, 0.08f), Grain::X);
    m.Box(wood, vec3(0, y0 + h + 0.05f, 0.03f), vec3(w + 0.2f, 0.1f, 0.08f), Grain::X);
    // A rounded crest on top.
    {
        auto g = m.Push();
        m.Translate(vec3(0, y0 + h + 0.1f, 0.03f));
        m.Arc(wood, vec3(0), 0.3f, 0.04f, 0, 180, 12, 6);
    }
    for (float s : {-1.0f, 1.0f})
        m.Box(iron, vec3(s * 0.3f, y0 + h + 0.02f, 0.075f), vec3(0.05f, 0.05f, 0.02f));
    return m;
}

// A painted tack trunk with iron corners, a handle at each end and a brass name plate.
Model TackTrunk() {
    Model m("TackTrunk");
    m.aoRange = 0.5f;
    Part& body = m.P("Body", mat::BoardsGreen);
    Part& iron = m.P("Iron", mat::Iron);
    Part& metal = m.P("Metal", mat::Metal);
    const float w = 1.0f, d = 0.5f, h = 0.5f;
    m.Box(body, vec3(0, h * 0.45f, 0), vec3(w, h * 0.9f, d), Grain::X);
    m.Box(body, vec3(0, h * 0.95f, 0), vec3(w + 0.03f, h * 0.12f, d + 0.03f), Grain::X);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            m.Box(iron, vec3(sx * (w / 2 - 0.02f), h / 2, sz * (d / 2 - 0.02f)),
                  vec3(0.06f, h + 0.02f, 0.06f), Grain::Y);
    for (float y : {0.06f, h * 0.88f})
        m.Box(iron, vec3(0, y, d / 2 + 0.005f), vec3(w, 0.03f, 0.01f), Grain::X);
    for (float sx : {-1.0f, 1.0f}) {
        auto g = m.Push();
        m.Translate(vec3(sx * (w / 2 + 0.02f), h * 0.62f, 0));
        m.RotateY(90);
        m.Arc(iron, vec3(0), 0.07f, 0.01f, 180, 180, 8, 4);
    }
    {
        auto g = m.Push();
        m.Tint(vec3(1.4f, 1.1f, 0.5f));
        m.Box(metal, vec3(0, h * 0.55f, d / 2 + 0.01f), vec3(0.22f, 0.08f, 0.01f), Grain::X);
    }
    return m;
}

// A shelf with the grooming kit: brushes, a curry comb, a hoof pick tin and bottles.
Model GroomingShelf() {
    Model m("GroomingShelf");
    m.aoGround = false;
    m.aoRange = 0.3f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& paint = m.P("Paint", mat::Paint);
    Part& bristle = m.P("Bristles", mat::Straw);
    Part& metal = m.P("Metal", mat::Metal);
    m.Box(wood, vec3(0, 0, 0.14f), vec3(1.2f, 0.04f, 0.28f), Grain::X);
    for (float x : {-0.5f, 0.5f})
        m.Beam(wood, vec3(x, -0.2f, 0.02f), vec3(x, -0.02f, 0.24f), 0.04f, 0.04f);
    // Two brushes lying on their backs, bristles up.
    const vec3 brushes[] = {{0.75f, 0.2f, 0.15f}, {0.2f, 0.35f, 0.7f}};
    for (int i = 0; i < 2; ++i) {
        auto g = m.Push();
        m.Tint(brushes[i]);
        const float x = -0.42f + 0.26f * float(i);
        m.Box(paint, vec3(x, 0.045f, 0.14f), vec3(0.2f, 0.05f, 0.09f), Grain::X);
        m.Tint(vec3(1));
        m.Box(bristle, vec3(x, 0.085f, 0.14f), vec3(0.18f, 0.03f, 0.08f), Grain::X);
    }
    {
        auto g = m.Push();
        m.Translate(vec3(0.1f, 0.02f, 0.14f));
        m.Lathe(metal, {{0.07f, 0}, {0.07f, 0.06f}, {0.065f, 0.065f}, {0, 0.065f}}, 12, false, false);
    }
    const vec3 bottles[] = {{0.95f, 0.75f, 0.25f}, {0.3f, 0.65f, 0.4f}, {0.9f, 0.9f, 0.92f}};
    for (int i = 0; i < 3; ++i) {
        auto g = m.Push();
        m.Tint(bottles[i]);
        m.Translate(vec3(0.3f + 0.1f * float(i), 0.02f, 0.12f + 0.03f * float(i % 2)));
        m.Lathe(paint, {{0.035f, 0}, {0.035f, 0.14f}, {0.015f, 0.18f}, {0.015f, 0.2f}, {0, 0.2f}}, 10, false,
                false);
    }
    return m;
}

// A rubber mat for the horse to stand on, 3.4 x 1.6 m, with a raised edge and a ribbed top.
Model HorseMat() {
    Model m("HorseMat");
    m.aoRange = 0.2f;
    Part& rubber = m.P("Rubber", mat::Paint);
    auto g = m.Push();
    m.Tint(vec3(0.16f, 0.15f, 0.14f));
    const float w = 3.4f, d = 1.6f;
    m.Box(rubber, vec3(0, 0.012f, 0), vec3(w, 0.024f, d), Grain::X, 0.8f, false);
    m.Tint(vec3(0.22f, 0.2f, 0.18f));
    for (float z = -d / 2 + 0.12f; z < d / 2 - 0.1f; z += 0.12f)
        m.Box(rubber, vec3(0, 0.027f, z), vec3(w - 0.16f, 0.008f, 0.05f), Grain::X, 0, false);
    return m;
}

} // namespace sg
