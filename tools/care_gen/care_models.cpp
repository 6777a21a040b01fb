// The stable's care tools and the box's working props, built with the scenery kit's modelling
// pieces. A tool is held with its working face towards +z (into the picture) and +y up the
// screen; its origin is the point that touches the horse. Tools are drawn a little larger than
// life so that they read at a glance on a small screen.

#include "tools/care_gen/care_models.h"

#include <cmath>
#include <iterator>

namespace care {

using sg::Grain;
using sg::Model;
using sg::Part;
using sg::vec2;
using sg::vec3;
namespace mat = sg::mat;

namespace {

constexpr float kToolScale = 1.45f;

// Colours (linear, they tint the kit's plain paint).
const vec3 RubberRed(0.62f, 0.06f, 0.05f), BristleDark(0.05f, 0.04f, 0.035f), Fibre(0.62f, 0.46f, 0.2f),
    SpongeYellow(0.95f, 0.72f, 0.12f), Foam(0.95f, 0.96f, 0.98f), HoseGreen(0.06f, 0.35f, 0.08f),
    NozzleYellow(0.9f, 0.55f, 0.02f), NozzleBlack(0.04f, 0.04f, 0.045f), HandleBlue(0.05f, 0.2f, 0.6f),
    OilDark(0.09f, 0.05f, 0.02f), Enamel(0.08f, 0.3f, 0.62f), Oats(0.74f, 0.58f, 0.32f),
    Carrot(0.9f, 0.27f, 0.03f), Leaf(0.12f, 0.42f, 0.08f), Skin(0.85f, 0.55f, 0.4f), Muck(0.16f, 0.11f, 0.06f),
    Dung(0.22f, 0.15f, 0.07f), Suds(0.97f, 0.97f, 1.0f);

// Scales what is added next about the origin of the placement.
void Scale(Model& m, vec3 s) {
    m.xf = glm::scale(m.xf, s);
}

} // namespace

// A rubber curry comb: an oval of ridged rings loosening mud, a strap over the back for the hand.
Model CurryComb() {
    Model m("CurryComb");
    m.aoRange = 0.05f;
    m.aoGround = false;
    Part& rubber = m.P("Rubber", mat::Paint);
    Part& strap = m.P("Strap", mat::Leather);
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    m.Tint(RubberRed);
    m.Blob(rubber, vec3(0, 0, -0.035f), vec3(0.085f, 0.062f, 0.022f), 0.02f, 11, 3);
    // Concentric ridges on the working face; their tubes are thin, the scale above keeps them round.
    for (float r : {0.07f, 0.052f, 0.034f, 0.017f}) {
        auto h = m.Push();
        m.Translate(vec3(0, 0, -0.012f));
        Scale(m, vec3(r, r * 0.74f, 1));
        m.Arc(rubber, vec3(0), 1.0f, 0.11f, 0, 360, 26, 5);
    }
    m.Tint(vec3(1));
    m.Beam(strap, vec3(-0.075f, 0, -0.062f), vec3(0.075f, 0, -0.062f), 0.035f, 0.008f);
    m.Beam(strap, vec3(-0.078f, 0, -0.062f), vec3(-0.078f, 0, -0.04f), 0.035f, 0.006f);
    m.Beam(strap, vec3(0.078f, 0, -0.062f), vec3(0.078f, 0, -0.04f), 0.035f, 0.006f);
    return m;
}

// The body brush: soft dense dark bristles on an oval wooden back with a leather strap.
Model BodyBrush() {
    Model m("BodyBrush");
    m.aoRange = 0.05f;
    m.aoGround = false;
    Part& wood = m.P("Wood", mat::Wood);
    Part& hair = m.P("Bristles", mat::Paint);
    Part& strap = m.P("Strap", mat::Leather);
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    m.Blob(wood, vec3(0, 0, -0.05f), vec3(0.1f, 0.045f, 0.018f), 0.01f, 3, 3);
    m.Tint(BristleDark);
    m.Blob(hair, vec3(0, 0, -0.034f), vec3(0.09f, 0.038f, 0.008f), 0.02f, 4, 2);
    // Dense short tufts over the oval: a brush face, not a cushion.
    for (int i = -6; i <= 6; ++i)
        for (int j = -2; j <= 2; ++j) {
            const float x = 0.0135f * float(i), y = 0.014f * float(j);
            if ((x * x) / (0.088f * 0.088f) + (y * y) / (0.037f * 0.037f) > 1) continue;
            const vec3 a(x, y, -0.032f);
            m.Rod(hair, a, vec3(x * 1.04f, y * 1.06f, -0.004f), 0.0058f, 5);
        }
    m.Tint(vec3(1));
    m.Beam(strap, vec3(-0.085f, 0, -0.072f), vec3(0.085f, 0, -0.072f), 0.04f, 0.008f);
    return m;
}

// The dandy brush: long stiff natural fibres in a straight wooden back, for mud and dry dirt.
Model DandyBrush() {
    Model m("DandyBrush");
    m.aoRange = 0.05f;
    m.aoGround = false;
    Part& wood = m.P("Wood", mat::Wood);
    Part& fibre = m.P("Fibre", mat::Straw);
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    m.Box(wood, vec3(0, 0, -0.058f), vec3(0.21f, 0.058f, 0.026f), Grain::X);
    m.Tint(Fibre);
    // Tufts in rows: the brush face reads as fibre, not as a slab.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 3; ++j) {
            float x = -0.088f + 0.022f * float(i), y = -0.017f + 0.017f * float(j);
            m.Box(fibre, vec3(x, y, -0.026f), vec3(0.017f, 0.013f, 0.04f), Grain::Z, 0, false);
        }
    return m;
}

// A mane comb: a flat metal bar with long teeth pointing into the hair.
Model ManeComb() {
    Model m("ManeComb");
    m.aoRange = 0.03f;
    m.aoGround = false;
    Part& metal = m.P("Metal", mat::Metal);
    Part& grip = m.P("Grip", mat::Paint);
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    m.Box(metal, vec3(0, 0, -0.055f), vec3(0.15f, 0.006f, 0.022f), Grain::X);
    for (int i = 0; i < 22; ++i) {
        float x = -0.068f + 0.136f * float(i) / 21.0f;
        m.Box(metal, vec3(x, 0, -0.024f), vec3(0.0035f, 0.004f, 0.045f), Grain::Z, 0, false);
    }
    m.Tint(HandleBlue);
    m.Box(grip, vec3(0.11f, 0, -0.06f), vec3(0.08f, 0.014f, 0.028f), Grain::X);
    return m;
}

// A big yellow sponge, foaming.
Model Sponge() {
    Model m("Sponge");
    m.aoRange = 0.04f;
    m.aoGround = false;
    Part& sponge = m.P("Sponge", mat::Paint);
    Part& foam = m.P("Foam", "stable/Foam");
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    m.Tint(SpongeYellow);
    m.Blob(sponge, vec3(0, 0, -0.04f), vec3(0.075f, 0.05f, 0.035f), 0.12f, 21, 3);
    m.Tint(Foam);
    const vec3 dabs[] = {{-0.04f, 0.02f, -0.006f}, {0.03f, -0.015f, -0.004f}, {0.0f, 0.03f, -0.01f}, {0.05f, 0.025f, -0.02f},
                         {-0.05f, -0.025f, -0.015f}};
    uint32_t seed = 30;
    for (vec3 d : dabs) m.Blob(foam, d, vec3(0.02f, 0.017f, 0.012f), 0.3f, seed++, 2);
    return m;
}

// A hose with a spray gun: the nozzle points into the picture, the green hose trails away.
Model Hose() {
    Model m("Hose");
    m.aoRange = 0.05f;
    m.aoGround = false;
    Part& paint = m.P("Paint", mat::Paint);
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    m.Tint(NozzleYellow);
    m.Rod(paint, vec3(0, 0, -0.02f), vec3(0, 0, -0.14f), 0.014f, 10);
    m.Tint(NozzleBlack);
    m.Rod(paint, vec3(0, 0, -0.005f), vec3(0, 0, -0.025f), 0.018f, 10);
    m.Tint(NozzleYellow);
    m.Rod(paint, vec3(0, -0.005f, -0.13f), vec3(0.0f, -0.1f, -0.17f), 0.017f, 10);
    m.Tint(NozzleBlack);
    m.Beam(paint, vec3(0, -0.02f, -0.1f), vec3(0, -0.06f, -0.115f), 0.01f, 0.012f);
    m.Tint(HoseGreen);
    vec3 a(0, -0.1f, -0.17f);
    const vec3 path[] = {{0.01f, -0.16f, -0.2f}, {0.05f, -0.22f, -0.22f}, {0.1f, -0.3f, -0.21f}, {0.14f, -0.42f, -0.19f}};
    for (vec3 b : path) {
        m.Rod(paint, a, b, 0.012f, 8);
        a = b;
    }
    return m;
}

// A hoof pick: a hooked steel blade set in a ribbed blue handle, a stiff brush along the handle's
// back for the sole; the hook's point at the origin.
Model HoofPick() {
    Model m("HoofPick");
    m.aoRange = 0.03f;
    m.aoGround = false;
    Part& metal = m.P("Metal", mat::Metal);
    Part& grip = m.P("Grip", mat::Paint);
    Part& fibre = m.P("Fibre", mat::Straw);
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    // Held turned, so that the hook shows its curl rather than its edge.
    m.RotateY(-60);
    // The hook curls from the handle over and down to its point, thinning as it goes.
    const vec3 hook[] = {{0, 0.05f, -0.062f}, {0, 0.066f, -0.044f}, {0, 0.066f, -0.022f}, {0, 0.052f, -0.006f},
                         {0, 0.03f, 0.001f},  {0, 0.012f, 0.002f}, {0, 0, 0}};
    const int n = static_cast<int>(std::size(hook));
    for (int i = 0; i + 1 < n; ++i) {
        const float r = 0.0085f - 0.005f * float(i) / float(n - 2);
        m.Rod(metal, hook[i], hook[i + 1], r, 6);
        m.Blob(metal, hook[i + 1], vec3(r), 0, uint32_t(170 + i), 1);
    }
    const vec3 top(0.004f, 0.04f, -0.072f), end(0.034f, -0.08f, -0.17f);
    m.Rod(metal, hook[0], top, 0.0115f, 10);
    m.Tint(HandleBlue);
    m.Rod(grip, top, end, 0.0125f, 10);
    m.Blob(grip, end, vec3(0.0135f), 0.05f, 177, 1);
    // Rubber rings where the fingers close.
    m.Tint(NozzleBlack);
    for (float f : {0.45f, 0.6f, 0.75f, 0.9f}) {
        const vec3 a = glm::mix(top, end, f), b = glm::mix(top, end, f + 0.04f);
        m.Rod(grip, a, b, 0.0145f, 10);
    }
    // The brush: stiff tufts standing out sideways from the handle's upper half.
    m.Tint(Fibre);
    for (int i = 0; i < 9; ++i) {
        const vec3 base = glm::mix(top, end, 0.06f + 0.035f * float(i));
        for (int j = -1; j <= 1; ++j) {
            const vec3 a = base + vec3(0.009f, 0.004f * float(j), 0.003f * float(j));
            m.Rod(fibre, a, a + vec3(0.032f, 0.005f * float(j), 0.004f * float(j)), 0.0032f, 4);
        }
    }
    return m;
}

// The hoof-oil brush, its bristles dark and glossy with oil.
Model OilBrush() {
    Model m("OilBrush");
    m.aoRange = 0.03f;
    m.aoGround = false;
    Part& wood = m.P("Wood", mat::Wood);
    Part& metal = m.P("Metal", mat::Metal);
    Part& oil = m.P("Oil", "stable/Oil");
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    m.Tint(OilDark);
    m.Box(oil, vec3(0, 0, -0.012f), vec3(0.045f, 0.012f, 0.03f), Grain::Z);
    m.Tint(vec3(1));
    m.Box(metal, vec3(0, 0, -0.034f), vec3(0.048f, 0.016f, 0.018f), Grain::X);
    m.Rod(wood, vec3(0, 0, -0.045f), vec3(0.01f, -0.03f, -0.17f), 0.012f, 8);
    return m;
}

// A blue enamel feed bowl heaped with oats and carrots, tipped forward to pour.
Model FeedBowl() {
    Model m("FeedBowl");
    m.aoRange = 0.08f;
    m.aoGround = false;
    Part& bowl = m.P("Bowl", mat::Paint);
    Part& oats = m.P("Oats", "stable/Oats");
    Part& veg = m.P("Veg", mat::Paint);
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    m.Translate(vec3(0, -0.02f, -0.1f));
    m.RotateX(28);
    m.Tint(Enamel);
    m.Lathe(bowl, {{0, 0}, {0.07f, 0}, {0.115f, 0.035f}, {0.125f, 0.075f}, {0.118f, 0.078f}, {0.105f, 0.04f}, {0.06f, 0.012f}, {0, 0.012f}},
            20, false, false);
    m.Tint(vec3(1));
    m.Blob(oats, vec3(0, 0.06f, 0), vec3(0.1f, 0.035f, 0.1f), 0.25f, 41, 3);
    for (int i = 0; i < 3; ++i) {
        float a = float(i) * 2.1f + 0.4f;
        vec3 base(std::sin(a) * 0.05f, 0.07f, std::cos(a) * 0.05f);
        vec3 tip = base + vec3(std::sin(a + 1.4f) * 0.1f, 0.02f, std::cos(a + 1.4f) * 0.1f);
        m.Tint(Carrot);
        m.Rod(veg, base, tip, 0.012f, 8);
        m.Tint(Leaf);
        m.Blob(veg, base - (tip - base) * 0.12f + vec3(0, 0.01f, 0), vec3(0.018f, 0.02f, 0.018f), 0.4f, uint32_t(50 + i), 1);
    }
    return m;
}

// A blue enamel bucket with a white rim (the trough is grey metal), tipped on its side above the
// trough so that its open mouth shows, water pouring from the lip down to the origin.
Model WaterBucket() {
    Model m("WaterBucket");
    m.aoRange = 0.1f;
    m.aoGround = false;
    Part& enamel = m.P("Enamel", mat::Paint);
    Part& iron = m.P("Iron", mat::Iron);
    Part& water = m.P("Water", mat::Water);
    water.occludes = false;
    auto g = m.Push();
    Scale(m, vec3(kToolScale * 0.9f));
    {
        // The lip comes to rest 0.16 above the origin: turned about z to pour to the side, then a
        // little towards the viewer so that the water inside shows.
        auto h = m.Push();
        m.Translate(vec3(-0.246f, 0.233f, 0.115f));
        m.RotateY(25);
        m.RotateZ(-105);
        m.Tint(Enamel);
        m.Lathe(enamel, {{0, 0.005f}, {0.11f, 0.005f}, {0.14f, 0.27f}, {0.135f, 0.26f}, {0.105f, 0.02f}}, 18, false,
                false);
        m.Tint(vec3(0.95f, 0.95f, 0.92f));
        m.Lathe(enamel, {{0.138f, 0.262f}, {0.152f, 0.28f}, {0.146f, 0.284f}, {0.132f, 0.268f}}, 18, false, false);
        m.Tint(vec3(1));
        m.Lathe(water, {{0.128f, 0.24f}, {0, 0.215f}}, 18, false, false);
        auto k = m.Push();
        m.Translate(vec3(0, 0.25f, 0));
        m.Arc(iron, vec3(0), 0.145f, 0.006f, 0, 180, 12, 4);
    }
    // The stream: from the lower edge of the mouth, thinning as it falls.
    m.Tint(vec3(1));
    m.Rod(water, vec3(0.012f, 0.15f, -0.01f), vec3(0.008f, 0.07f, 0), 0.016f, 8);
    m.Rod(water, vec3(0.008f, 0.07f, 0), vec3(0, 0, 0), 0.011f, 8);
    return m;
}

// A four-tined fork with a short stretch of its handle; with straw on the tines for bedding.
Model Pitchfork(bool straw) {
    Model m(straw ? "PitchforkStraw" : "Pitchfork");
    m.aoRange = 0.06f;
    m.aoGround = false;
    Part& iron = m.P("Iron", mat::Metal);
    Part& wood = m.P("Wood", mat::Wood);
    Part& hay = m.P("Straw", mat::Straw);
    auto g = m.Push();
    Scale(m, vec3(kToolScale));
    // Tines from the origin back to the crossbar, bent a little upwards at their tips.
    for (int i = 0; i < 4; ++i) {
        float x = -0.054f + 0.036f * float(i);
        m.Rod(iron, vec3(x * 0.8f, 0.012f, 0), vec3(x, 0, -0.05f), 0.005f, 5);
        m.Rod(iron, vec3(x, 0, -0.05f), vec3(x, -0.008f, -0.2f), 0.006f, 5);
    }
    m.Rod(iron, vec3(-0.06f, -0.008f, -0.2f), vec3(0.06f, -0.008f, -0.2f), 0.008f, 6);
    m.Rod(iron, vec3(0, -0.008f, -0.2f), vec3(0, -0.02f, -0.26f), 0.012f, 8);
    m.Rod(wood, vec3(0, -0.02f, -0.26f), vec3(0.02f, -0.17f, -0.62f), 0.017f, 8);
    if (straw) {
        m.Blob(hay, vec3(0, 0.03f, -0.11f), vec3(0.085f, 0.03f, 0.09f), 0.45f, 61, 3);
        m.Blob(hay, vec3(0.03f, 0.045f, -0.07f), vec3(0.05f, 0.025f, 0.05f), 0.5f, 62, 2);
    }
    return m;
}

// A gentle open hand, palm on the horse, fingers up and a little spread, the thumb out to the
// side; a short knitted cuff at the wrist (a long sleeve hid the hand).
Model Hand() {
    Model m("Hand");
    m.aoRange = 0.04f;
    m.aoGround = false;
    Part& skin = m.P("Skin", "stable/Skin");
    Part& sleeve = m.P("Sleeve", mat::Paint);
    auto g = m.Push();
    Scale(m, vec3(kToolScale * 1.15f));
    m.Tint(Skin);
    m.Blob(skin, vec3(0, -0.005f, -0.024f), vec3(0.047f, 0.055f, 0.016f), 0.03f, 71, 3);
    // Four fingers of two joints each, bending a little towards the coat.
    const float fx[4] = {-0.034f, -0.0115f, 0.0115f, 0.034f};
    const float l1[4] = {0.04f, 0.047f, 0.045f, 0.034f}, l2[4] = {0.03f, 0.035f, 0.033f, 0.026f};
    const float spread[4] = {-0.012f, -0.004f, 0.004f, 0.012f};
    for (int i = 0; i < 4; ++i) {
        const vec3 a(fx[i], 0.038f, -0.024f);
        const vec3 b = a + vec3(spread[i], l1[i], 0.004f);
        const vec3 c = b + vec3(spread[i] * 0.8f, l2[i], 0.008f);
        m.Rod(skin, a, b, 0.0105f, 8);
        m.Blob(skin, b, vec3(0.0102f), 0, uint32_t(80 + i), 1);
        m.Rod(skin, b, c, 0.0094f, 8);
        m.Blob(skin, c, vec3(0.0094f), 0, uint32_t(90 + i), 1);
    }
    // The thumb from the heel of the hand, out and up.
    const vec3 t0(0.04f, -0.03f, -0.028f), t1(0.07f, 0.0f, -0.022f), t2(0.085f, 0.03f, -0.014f);
    m.Rod(skin, t0, t1, 0.0125f, 8);
    m.Blob(skin, t1, vec3(0.0122f), 0, 85, 1);
    m.Rod(skin, t1, t2, 0.0112f, 8);
    m.Blob(skin, t2, vec3(0.0112f), 0, 86, 1);
    // Wrist and cuff.
    m.Rod(skin, vec3(0, -0.04f, -0.028f), vec3(0.003f, -0.085f, -0.034f), 0.029f, 12);
    m.Tint(vec3(0.16f, 0.3f, 0.55f));
    m.Rod(sleeve, vec3(0.003f, -0.08f, -0.034f), vec3(0.006f, -0.125f, -0.04f), 0.036f, 14);
    m.Rod(sleeve, vec3(0.003f, -0.078f, -0.034f), vec3(0.0035f, -0.086f, -0.035f), 0.039f, 14);
    return m;
}

// ---------------------------------------------------------------- box props

// A galvanised tub on short legs in the box's corner; its water is the child "Water" (a disc that
// the filling clip raises).
Model BoxTrough() {
    Model m("BoxTrough");
    m.aoRange = 0.3f;
    Part& metal = m.P("Metal", mat::Metal);
    Part& iron = m.P("Iron", mat::Iron);
    auto g = m.Push();
    {
        auto h = m.Push();
        m.Translate(vec3(0, 0.16f, 0));
        Scale(m, vec3(1.25f, 1, 1));
        m.Lathe(metal, {{0, 0.005f}, {0.2f, 0.005f}, {0.23f, 0.02f}, {0.25f, 0.44f}, {0.265f, 0.46f}, {0.248f, 0.465f},
                        {0.235f, 0.44f}, {0.215f, 0.03f}, {0, 0.03f}},
                24, false, false);
    }
    for (float x : {-0.22f, 0.22f})
        for (float z : {-0.15f, 0.15f}) m.Box(iron, vec3(x, 0.08f, z), vec3(0.04f, 0.17f, 0.04f));
    return m;
}

// The water disc of the trough (raised by its clip as the trough fills).
Model BoxTroughWater() {
    Model m("BoxTroughWater");
    m.aoGround = false;
    Part& water = m.P("Water", mat::Water);
    water.occludes = false;
    auto g = m.Push();
    Scale(m, vec3(1.25f, 1, 1));
    m.Lathe(water, {{0.245f, 0}, {0, 0}}, 24, false, false);
    return m;
}

// A wooden manger hung in the corner at chest height; its feed is the child "Feed".
Model FeedManger() {
    Model m("FeedManger");
    m.aoRange = 0.3f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& iron = m.P("Iron", mat::Iron);
    const float y = 0.84f, hx = 0.3f, hz = 0.22f, h = 0.26f;
    m.Box(wood, vec3(0, y, 0), vec3(2 * hx, 0.04f, 2 * hz), Grain::X);
    for (float s : {-1.0f, 1.0f}) {
        m.Box(wood, vec3(0, y + h * 0.5f, s * hz), vec3(2 * hx + 0.04f, h, 0.04f), Grain::X);
        m.Box(wood, vec3(s * hx, y + h * 0.5f, 0), vec3(0.04f, h, 2 * hz), Grain::Z);
    }
    m.Beam(iron, vec3(-hx, y - 0.02f, hz), vec3(-hx * 0.6f, y - 0.36f, hz + 0.01f), 0.03f, 0.03f);
    m.Beam(iron, vec3(hx, y - 0.02f, hz), vec3(hx * 0.6f, y - 0.36f, hz + 0.01f), 0.03f, 0.03f);
    return m;
}

// Oats and carrots heaped in the manger (grown from nothing by the feeding clip).
Model MangerFeed() {
    Model m("MangerFeed");
    m.aoRange = 0.1f;
    m.aoGround = false;
    Part& oats = m.P("Oats", "stable/Oats");
    Part& veg = m.P("Veg", mat::Paint);
    m.Blob(oats, vec3(0, 0.0f, 0), vec3(0.26f, 0.09f, 0.18f), 0.25f, 91, 3);
    for (int i = 0; i < 5; ++i) {
        float a = float(i) * 1.3f;
        vec3 base(-0.16f + 0.08f * float(i), 0.06f, std::sin(a) * 0.08f);
        vec3 tip = base + vec3(std::cos(a) * 0.09f, 0.015f, std::sin(a + 0.7f) * 0.09f);
        m.Tint(Carrot);
        m.Rod(veg, base, tip, 0.016f, 8);
        m.Tint(Leaf);
        m.Blob(veg, base - (tip - base) * 0.12f, vec3(0.022f, 0.02f, 0.022f), 0.4f, uint32_t(95 + i), 1);
    }
    return m;
}

// Dirty, trodden straw and droppings behind the horse (forked out by mucking out).
Model MuckHeap() {
    Model m("MuckHeap");
    m.aoRange = 0.2f;
    Part& muck = m.P("Muck", "stable/Muck");
    Part& dung = m.P("Dung", mat::Paint);
    m.Tint(Muck);
    m.Blob(muck, vec3(0, 0.04f, 0), vec3(0.85f, 0.07f, 0.7f), 0.35f, 101, 3);
    m.Blob(muck, vec3(0.4f, 0.03f, -0.5f), vec3(0.45f, 0.05f, 0.35f), 0.35f, 102, 2);
    m.Tint(Dung);
    const vec3 balls[] = {{-0.2f, 0.1f, 0.1f}, {-0.12f, 0.1f, 0.18f}, {-0.16f, 0.15f, 0.12f}, {0.25f, 0.08f, -0.3f},
                          {0.33f, 0.08f, -0.26f}, {0.29f, 0.12f, -0.33f}, {0.02f, 0.09f, -0.12f}};
    uint32_t seed = 110;
    for (vec3 b : balls) m.Blob(dung, b, vec3(0.055f, 0.045f, 0.05f), 0.2f, seed++, 1);
    return m;
}

// A fresh, bright layer of straw shaken out over the bedding.
Model FreshStraw() {
    Model m("FreshStraw");
    m.aoRange = 0.25f;
    m.aoStrength = 0.5f;
    Part& straw = m.P("Straw", mat::Straw);
    m.Tint(vec3(1.15f, 1.1f, 0.95f));
    m.Blob(straw, vec3(0, 0.05f, 0), vec3(0.95f, 0.1f, 0.85f), 0.4f, 121, 3);
    m.Blob(straw, vec3(-0.5f, 0.07f, 0.45f), vec3(0.45f, 0.12f, 0.4f), 0.45f, 122, 2);
    m.Blob(straw, vec3(0.45f, 0.06f, -0.5f), vec3(0.5f, 0.1f, 0.4f), 0.45f, 123, 2);
    return m;
}

// A bucket of soapy water by the wall; its suds are the child "Suds".
Model WashBucket() {
    Model m("WashBucket");
    m.aoRange = 0.3f;
    Part& paint = m.P("Paint", mat::Paint);
    Part& iron = m.P("Iron", mat::Iron);
    m.Tint(vec3(0.08f, 0.38f, 0.15f));
    m.Lathe(paint, {{0, 0.005f}, {0.13f, 0.005f}, {0.165f, 0.32f}, {0.175f, 0.33f}, {0.16f, 0.31f}, {0.125f, 0.02f}}, 16, false,
            false);
    m.Tint(vec3(0.4f, 0.5f, 0.55f));
    m.Lathe(paint, {{0.155f, 0.26f}, {0, 0.26f}}, 16, false, false);
    m.Tint(vec3(1));
    auto g = m.Push();
    m.Translate(vec3(0, 0.32f, 0));
    m.RotateY(30);
    m.Arc(iron, vec3(0), 0.17f, 0.007f, 0, 180, 12, 4);
    return m;
}

// The suds heaped in the wash bucket (they go down as the sponge takes them).
Model WashSuds() {
    Model m("WashSuds");
    m.aoGround = false;
    m.aoRange = 0.05f;
    Part& foam = m.P("Foam", "stable/Foam");
    m.Tint(Suds);
    m.Blob(foam, vec3(0, 0, 0), vec3(0.15f, 0.06f, 0.15f), 0.35f, 131, 2);
    m.Blob(foam, vec3(0.05f, 0.04f, -0.04f), vec3(0.07f, 0.05f, 0.07f), 0.4f, 132, 2);
    return m;
}

std::vector<sg::KitModel> CareModels() {
    return {
        {"CurryComb", CurryComb},   {"BodyBrush", BodyBrush},       {"DandyBrush", DandyBrush},
        {"ManeComb", ManeComb},     {"Sponge", Sponge},             {"Hose", Hose},
        {"HoofPick", HoofPick},     {"OilBrush", OilBrush},         {"FeedBowl", FeedBowl},
        {"WaterBucket", WaterBucket}, {"Pitchfork", [] { return Pitchfork(false); }},
        {"PitchforkStraw", [] { return Pitchfork(true); }},         {"Hand", Hand},
        {"BoxTrough", BoxTrough},   {"BoxTroughWater", BoxTroughWater}, {"FeedManger", FeedManger},
        {"MangerFeed", MangerFeed}, {"MuckHeap", MuckHeap},         {"FreshStraw", FreshStraw},
        {"WashBucket", WashBucket}, {"WashSuds", WashSuds},
    };
}

} // namespace care
