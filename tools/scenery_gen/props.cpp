// Fences, gates, hay, water, buckets, barrels, jumps, flower boxes, rocks and yard pieces.

#include <algorithm>
#include <cmath>

#include "tools/scenery_gen/kit.h"

namespace sg {

namespace {

// Builds props for a farm, yard and riding ground out of boxes, beams, rods, blobs and turned
// profiles, in metres with y up. Functions that take a Model and its Parts add pieces to a mesh
// under construction, so a caller can string them together; those that return a Model call them or
// build a whole prop near the origin. Transform and tint are set inside Push scopes and affect the
// shapes added after them. Neighbouring pieces are sized to meet or overlap by a little, so
// changing one number often means adjusting the pieces around it.
const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// A round post with a rounded top (paddock fences).
void RoundPost(Model& m, Part& p, vec3 base, float height, float radius) {
    auto g = m.Push();
    m.Translate(base);
    // The rounding scales with the radius: a 1.35 m post of radius 0.09 is straight up to 1.296 m,
    // then closes at 1.35 m. The foot reaches 10 cm below base, which hides gaps on uneven ground.
    m.Lathe(p, {{radius, -0.1f}, {radius, height - radius * 0.6f}, {radius * 0.7f, height - radius * 0.1f}, {0, height}}, 10,
            false, false);
}

// A square post with a cap (arena fences, gates).
void SquarePost(Model& m, Part& p, vec3 base, float height, float size) {
    // The box runs from 10 cm below base up to height, and the cap adds 6 cm on top, so a 1.25 m
    // post ends at 1.31 m.
    m.Box(p, base + Y * (height * 0.5f - 0.05f), vec3(size, height + 0.1f, size), Grain::Y, 0, false);
    m.Box(p, base + Y * (height + 0.03f), vec3(size + 0.05f, 0.06f, size + 0.05f));
}

// A pole along x from 0 to `length`, striped in `color` and white.
void StripedPole(Model& m, Part& p, vec3 start, float length, float radius, vec3 color) {
    const int stripes = 6;
    // A 3.6 m pole gets stripes of 0.6 m. With an even count the two ends differ: the start is in
    // the colour, the far end is white.
    float seg = length / float(stripes);
    for (int i = 0; i < stripes; ++i) {
        auto g = m.Push();
        m.Tint(i % 2 == 0 ? color : paint::White);
        // The last flag is set for the two outer stripes alone, since the inner ends butt against
        // each other.
        m.Rod(p, start + X * (seg * float(i)), start + X * (seg * float(i + 1)), radius, 10, i == 0 || i == stripes - 1);
    }
}

} // namespace

// ---- fences and gates: segments 3 m long from x = 0 to x = 3, a post at x = 0; runs end with
// their post piece ----

void PaddockFencePart(Model& m, Part& wood, vec3 a, vec3 b, float topA, float topB, bool post) {
    (void)topB;
    // Only the post at a is placed; the one at b belongs to the next segment or to FencePost at
    // the end of the run.
    if (post) RoundPost(m, wood, a, topA, 0.09f);
    for (float h : {0.42f, 0.8f, 1.18f}) {
        vec3 off(0, h, 0);
        // Moves the rails off the centre line by the post's radius, so they run along its face.
        // For a segment along +x that is the -z side, and swapping a and b changes sides. The
        // points must differ horizontally, or the normalized vector is NaN.
        vec3 side = glm::normalize(glm::cross(Y, b - a)) * 0.09f;
        m.Beam(wood, a + off + side, b + off + side, 0.05f, 0.12f);
    }
}

void ArenaFencePart(Model& m, Part& white, vec3 a, vec3 b, bool post) {
    // Height and width must match the arena post in FencePost, or the last post of a run would
    // look different.
    if (post) SquarePost(m, white, a, 1.25f, 0.13f);
    for (float h : {0.55f, 1.08f}) {
        vec3 off(0, h, 0);
        // The offset of 0.08 is a little more than the post's half width of 0.065, which puts the
        // boards on its face.
        vec3 side = glm::normalize(glm::cross(Y, b - a)) * 0.08f;
        m.Beam(white, a + off + side, b + off + side, 0.035f, 0.16f);
    }
}

void FencePost(Model& m, Part& p, vec3 base, bool arena) {
    if (arena) SquarePost(m, p, base, 1.25f, 0.13f);
    else RoundPost(m, p, base, 1.35f, 0.09f);
}

Model FencePaddock() {
    Model m("FencePaddock");
    m.aoRange = 0.6f;
    // The 1.35 m height and 0.09 m radius of this post are repeated in FencePost, which closes the
    // run.
    PaddockFencePart(m, m.P("Wood", mat::Wood), vec3(0), vec3(3, 0, 0), 1.35f, 1.35f, true);
    return m;
}
Model FencePaddockPost() {
    Model m("FencePaddockPost");
    FencePost(m, m.P("Wood", mat::Wood), vec3(0), false);
    return m;
}
Model FenceArena() {
    Model m("FenceArena");
    m.aoRange = 0.6f;
    ArenaFencePart(m, m.P("White", mat::BoardsWhite), vec3(0), vec3(3, 0, 0), true);
    return m;
}
Model FenceArenaPost() {
    Model m("FenceArenaPost");
    FencePost(m, m.P("White", mat::BoardsWhite), vec3(0), true);
    return m;
}

// A five-bar farm gate along x from its hinge post at 0 to its latch post at `length`, shut.
void GatePart(Model& m, Part& p, Part& iron, float length) {
    SquarePost(m, p, vec3(0), 1.4f, 0.16f);
    SquarePost(m, p, vec3(length, 0, 0), 1.4f, 0.16f);
    // The leaf leaves a gap at both posts, whose inner faces are 8 cm from their centres: 6 cm on
    // the hinge side and 4 cm at the latch.
    const float x0 = 0.14f, x1 = length - 0.12f, y0 = 0.25f, y1 = 1.25f;
    for (int i = 0; i < 5; ++i) {
        // The five bars sit 25 cm apart, from 0.25 to 1.25 m.
        float y = y0 + (y1 - y0) * float(i) / 4.0f;
        m.Box(p, vec3((x0 + x1) * 0.5f, y, 0), vec3(x1 - x0, 0.09f, 0.05f), Grain::X);
    }
    for (float x : {x0 + 0.05f, x1 - 0.05f, (x0 + x1) * 0.5f})
        m.Box(p, vec3(x, (y0 + y1) * 0.5f, 0.04f), vec3(0.1f, y1 - y0 + 0.09f, 0.04f));
    // The brace climbs from the hinge side's foot to the top of the latch side, in front of the
    // uprights.
    m.Beam(p, vec3(x0 + 0.1f, y0, 0.07f), vec3(x1 - 0.1f, y1, 0.07f), 0.04f, 0.1f);
    // The hinges span x = 0.05 to 0.15 and so bridge the gap between post and leaf. The latch
    // below does the same at the other end.
    for (float y : {y0 + 0.1f, y1 - 0.1f}) m.Box(iron, vec3(0.1f, y, 0), vec3(0.1f, 0.05f, 0.1f));
    m.Box(iron, vec3(length - 0.1f, 0.95f, 0), vec3(0.16f, 0.04f, 0.09f));
}

Model Gate(const std::string& name, const std::string& material) {
    Model m(name);
    m.aoRange = 0.6f;
    // Three metres is also the length of a fence segment, so a gate can take the place of one.
    GatePart(m, m.P("Gate", material), m.P("Iron", mat::Iron), 3.0f);
    return m;
}

// ---- hay ----

Model HayBaleRound() {
    Model m("HayBaleRound");
    m.aoRange = 0.8f;
    Part& straw = m.P("Straw", mat::Straw);
    auto g = m.Push();
    m.Translate(vec3(-0.6f, 0.7f, 0));
    // Turns the profile's y axis to +x. The move comes first, so the 1.2 m roll is centred on x =
    // 0 with its axis at 0.7 m; its largest radius of 0.73 presses it 3 cm into the ground.
    m.RotateZ(-90);
    // A roll lying along x: slightly bulged, with soft edges.
    m.Lathe(straw, {{0, 0}, {0.55f, 0.01f}, {0.68f, 0.08f}, {0.72f, 0.3f}, {0.73f, 0.6f}, {0.72f, 0.9f}, {0.68f, 1.12f},
                    {0.55f, 1.19f}, {0, 1.2f}},
            24, false, false);
    return m;
}

// center is the middle of the bale, so one lying on the ground needs y = 0.21, half its height.
void SquareBale(Model& m, Part& straw, Part& twine, vec3 center, float yaw) {
    auto g = m.Push();
    m.Translate(center);
    m.RotateY(yaw);
    m.Box(straw, vec3(0), vec3(0.95f, 0.42f, 0.5f), Grain::X, 0.3f);
    m.Tint(vec3(0.55f, 0.42f, 0.25f));
    // The twine loops are boxes 1 cm taller and deeper than the bale, so they stand out 5 mm on
    // its faces and don't flicker against the straw.
    for (float x : {-0.22f, 0.22f}) m.Box(twine, vec3(x, 0, 0), vec3(0.015f, 0.43f, 0.51f));
}

Model HayBaleSquare() {
    Model m("HayBaleSquare");
    m.aoRange = 0.6f;
    SquareBale(m, m.P("Straw", mat::Straw), m.P("Paint", mat::Paint), vec3(0, 0.21f, 0), 0);
    return m;
}

Model HayStack() {
    Model m("HayStack");
    m.aoRange = 1.0f;
    Part& straw = m.P("Straw", mat::Straw);
    Part& twine = m.P("Paint", mat::Paint);
    // Bales 0.95 m long at a pitch of 0.98 leave 3 cm joints. The second row sits 0.52 m behind, 2
    // cm more than a bale's depth.
    for (int i = 0; i < 3; ++i) SquareBale(m, straw, twine, vec3(float(i) * 0.98f - 0.98f, 0.21f, 0), 0);
    for (int i = 0; i < 3; ++i) SquareBale(m, straw, twine, vec3(float(i) * 0.98f - 0.98f, 0.21f, 0.52f), 0);
    // One bale height up, at 0.21 + 0.42 = 0.63 m, two bales straddle the joints of the lower
    // layer both along x and between the rows.
    for (int i = 0; i < 2; ++i) SquareBale(m, straw, twine, vec3(float(i) * 0.98f - 0.49f, 0.63f, 0.26f), 90 * float(i) * 0 + 3);
    // The top bale lies almost crosswise, which ties the two below together.
    SquareBale(m, straw, twine, vec3(0, 1.05f, 0.2f), 84);
    return m;
}

// A standing hay rack with a little roof, filled with hay.
Model HayRack() {
    Model m("HayRack");
    m.aoRange = 1.2f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& straw = m.P("Straw", mat::Straw);
    Part& roof = m.P("Roof", mat::ShinglesRed);
    const float hx = 1.2f;
    for (float x : {-hx, hx})
        for (float z : {-0.45f, 0.45f}) m.Box(wood, vec3(x, 1.0f, z), vec3(0.12f, 2.1f, 0.12f), Grain::Y, 0, false);
    // A V of bars on each side, hay in the trough they make.
    for (float s : {-1.0f, 1.0f}) {
        // The V is 0.2 m wide at the bottom rails and 0.9 m at the top ones. The bars further down
        // join the same end points, so the numbers must stay equal.
        m.Beam(wood, vec3(-hx, 0.65f, s * 0.1f), vec3(hx, 0.65f, s * 0.1f), 0.08f, 0.1f);
        m.Beam(wood, vec3(-hx, 1.45f, s * 0.45f), vec3(hx, 1.45f, s * 0.45f), 0.08f, 0.1f);
        for (int i = 0; i <= 10; ++i) {
            // Eleven bars from x = -1.1 to 1.1, 22 cm apart and 10 cm clear of the rail ends.
            float x = -hx + 0.1f + (2 * hx - 0.2f) * float(i) / 10.0f;
            m.Rod(wood, vec3(x, 0.65f, s * 0.1f), vec3(x, 1.45f, s * 0.45f), 0.022f, 5, false);
        }
    }
    m.Box(wood, vec3(0, 0.6f, 0), vec3(2 * hx, 0.06f, 0.3f), Grain::X);
    for (int i = 0; i < 4; ++i)
        m.Blob(straw, vec3(-0.8f + 0.55f * float(i), 1.25f, 0), vec3(0.42f, 0.45f, 0.35f), 0.3f, 40 + uint32_t(i), 2);
    RoofSpec r;
    // The posts end at 1.0 + 1.05 = 2.05 m, which is where the eaves are set.
    r.x0 = -hx, r.x1 = hx, r.ridgeZ = 0, r.halfSpan = 0.6f, r.eaveY = 2.05f, r.ridgeY = 2.5f;
    r.eaveOverhang = 0.15f, r.gableOverhang = 0.15f, r.thickness = 0.06f, r.fascia = false;
    GableRoof(m, roof, roof, r);
    return m;
}

// ---- water ----

Model WaterTrough() {
    Model m("WaterTrough");
    m.aoRange = 0.6f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& water = m.P("Water", mat::Water);
    // Keeps the water surface from counting as an occluder, so it doesn't shade the boards around
    // it.
    water.occludes = false;
    const float hx = 1.0f, hz = 0.32f, h = 0.62f;
    m.Box(wood, vec3(0, 0.12f, 0), vec3(2 * hx, 0.08f, 2 * hz), Grain::X);
    for (float s : {-1.0f, 1.0f}) {
        // The walls reach from 0.11 to 0.63 m: they start below the top of the floor board and end
        // 7 cm above the water.
        m.Box(wood, vec3(0, h * 0.5f + 0.06f, s * hz), vec3(2 * hx + 0.06f, h - 0.1f, 0.07f), Grain::X);
        m.Box(wood, vec3(s * hx, h * 0.5f + 0.06f, 0), vec3(0.07f, h - 0.1f, 2 * hz), Grain::Z);
        m.Box(wood, vec3(s * (hx - 0.15f), 0.1f, 0), vec3(0.12f, 0.2f, 2 * hz + 0.2f), Grain::Z, 0, false);
    }
    // The surface extends to the centre lines of the walls, so its edges are hidden inside the
    // boards.
    m.Quad(water, vec3(-hx, h - 0.06f, -hz), vec3(hx, h - 0.06f, -hz), vec3(hx, h - 0.06f, hz), vec3(-hx, h - 0.06f, hz),
           vec2(0), vec2(1, 0), vec2(1, 1), vec2(0, 1), Y);
    return m;
}

Model WaterTub() {
    Model m("WaterTub");
    m.aoRange = 0.6f;
    Part& metal = m.P("Metal", mat::Metal);
    Part& water = m.P("Water", mat::Water);
    water.occludes = false;
    auto g = m.Push();
    // Stretching x makes the round tub an oval, 1.6 m long and 1 m wide at a radius of 0.5. The
    // water is turned under the same scale and therefore still fits.
    m.xf = glm::scale(m.xf, vec3(1.6f, 1, 1));
    // The profile climbs the outer wall, rounds the rim and comes down the inner wall. It needs no
    // inner floor, because the water disc covers the view down.
    m.Lathe(metal, {{0.42f, 0}, {0.46f, 0.02f}, {0.5f, 0.55f}, {0.53f, 0.58f}, {0.5f, 0.6f}, {0.47f, 0.56f}, {0.43f, 0.05f}},
            24, false, false);
    // At 0.5 m the inner wall's radius is about 0.465, so a disc of 0.47 ends just inside the
    // metal.
    m.Lathe(water, {{0.47f, 0.5f}, {0, 0.5f}}, 24, false, false);
    return m;
}

// A bucket with a handle: metal, or painted in a colour.
Model Bucket(const std::string& name, vec3 color, bool painted) {
    Model m(name);
    m.aoRange = 0.3f;
    // The choice creates one part and leaves the other out, so a metal bucket has no empty paint
    // part.
    Part& body = painted ? m.P("Paint", mat::Paint) : m.P("Metal", mat::Metal);
    Part& iron = m.P("Iron", mat::Iron);
    {
        auto g = m.Push();
        m.Tint(color);
        // From the centre of the base the profile goes up the outside, over the rim and down to an
        // inner floor 2 cm above the ground.
        m.Lathe(body, {{0, 0.005f}, {0.13f, 0.005f}, {0.165f, 0.32f}, {0.175f, 0.33f}, {0.16f, 0.31f}, {0.125f, 0.02f}}, 16,
                false, false);
    }
    {
        auto g = m.Push();
        m.Tint(vec3(0.3f, 0.42f, 0.5f));
        // The contents are a disc in the body's own part, set apart by tint alone. Its radius of
        // 0.15 matches the inner wall at 0.22 m.
        m.Lathe(body, {{0.15f, 0.22f}, {0, 0.22f}}, 16, false, false);
    }
    auto g = m.Push();
    m.Translate(vec3(0, 0.32f, 0));
    m.RotateY(20);
    // A half circle of radius 0.17 starts and ends at the rim, whose radius is 0.165 to 0.175, and
    // rises to 0.49 m.
    m.Arc(iron, vec3(0), 0.17f, 0.007f, 0, 180, 12, 4);
    return m;
}

Model Barrel() {
    Model m("Barrel");
    m.aoRange = 0.6f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& iron = m.P("Iron", mat::Iron);
    std::vector<vec2> profile;
    for (int i = 0; i <= 10; ++i) {
        float t = float(i) / 10.0f;
        // A sine bulge: the radius is 0.3 at both ends and 0.355 at half height.
        profile.push_back({0.3f + 0.055f * std::sin(t * kPi), t * 0.92f});
    }
    m.Lathe(wood, profile, 18, true, false);
    for (float t : {0.08f, 0.3f, 0.7f, 0.92f}) {
        // Repeats the barrel's curve plus 8 mm, so both must be changed together. The hoops are
        // straight while the wall slopes, by about 5 mm over half a hoop's width near the ends,
        // and the 8 mm keep their edges outside the wood.
        float r = 0.3f + 0.055f * std::sin(t * kPi) + 0.008f;
        m.Lathe(iron, {{r, t * 0.92f - 0.03f}, {r, t * 0.92f + 0.03f}}, 18, false, false);
    }
    return m;
}

// ---- jumps: poles 3.6 m along x from x = 0, stands with cups at the usual heights ----

Model JumpPole(const std::string& name, vec3 color) {
    Model m(name);
    // The pole's axis lies at y = 0 so that it can be placed at cup height; ground shading at that
    // level would be wrong for a pole in the air.
    m.aoGround = false;
    m.aoStrength = 0.3f;
    StripedPole(m, m.P("Paint", mat::Paint), vec3(0, 0, 0), 3.6f, 0.055f, color);
    return m;
}

// A wing stand: an upright on two feet with a panel of boards, cups at 0.4..1.2 m. The poles rest
// against its +x side.
Model JumpStand(const std::string& name, vec3 color) {
    Model m(name);
    m.aoRange = 0.5f;
    Part& p = m.P("Paint", mat::Paint);
    Part& iron = m.P("Iron", mat::Iron);
    {
        auto g = m.Push();
        m.Tint(paint::White);
        m.Box(p, vec3(0, 0.75f, 0), vec3(0.1f, 1.5f, 0.1f), Grain::Y, 0, false);
        m.Box(p, vec3(-0.55f, 0.55f, 0), vec3(0.08f, 1.1f, 0.08f), Grain::Y, 0, false);
        m.Box(p, vec3(-0.3f, 0.04f, 0), vec3(0.9f, 0.08f, 0.12f), Grain::X);
        m.Box(p, vec3(0, 0.04f, 0), vec3(0.12f, 0.08f, 0.7f), Grain::Z);
    }
    // The wing: boards between the upright and the short post, in the stand's colour and white.
    for (int i = 0; i < 4; ++i) {
        auto g = m.Push();
        m.Tint(i % 2 ? paint::White : color);
        float y = 0.2f + 0.22f * float(i);
        // Boards 0.46 m long about x = -0.28 fill the space from -0.51 to -0.05, exactly between
        // the facing sides of the two posts. They repeat every 22 cm, which leaves gaps of 6 cm.
        m.Box(p, vec3(-0.28f, y, 0), vec3(0.46f, 0.16f, 0.04f), Grain::X);
    }
    {
        auto g = m.Push();
        m.Tint(color);
        m.Box(p, vec3(0, 1.52f, 0), vec3(0.14f, 0.05f, 0.14f));
        m.Blob(p, vec3(0, 1.58f, 0), vec3(0.06f), 0, 5, 1);
    }
    // The cups start inside the upright, whose face is at x = 0.05, and stick out to 0.10 on the
    // side where the poles lie.
    for (float y : {0.45f, 0.75f, 1.05f}) m.Box(iron, vec3(0.07f, y, 0), vec3(0.06f, 0.04f, 0.1f));
    return m;
}

// A cavaletti: a pole on two crossed feet, in one colour.
Model Cavaletti(const std::string& name, vec3 color) {
    Model m(name);
    m.aoRange = 0.4f;
    Part& p = m.P("Paint", mat::Paint);
    // Unlike a jump pole, this one is centred on the origin and already hangs at its height of 0.3
    // m.
    StripedPole(m, p, vec3(-1.5f, 0.3f, 0), 3.0f, 0.05f, color);
    auto g = m.Push();
    m.Tint(paint::White);
    for (float x : {-1.35f, 1.35f})
        for (float s : {-1.0f, 1.0f}) m.Beam(p, vec3(x, 0, s * 0.3f), vec3(x, 0.38f, -s * 0.05f), 0.07f, 0.07f);
    return m;
}

// ---- flowers, rocks and yard pieces ----

Model FlowerPlanter(const std::string& name, const std::vector<vec3>& colors, uint32_t seed) {
    Model m(name);
    m.aoRange = 0.4f;
    Part& wood = m.P("Wood", mat::Wood);
    m.Box(wood, vec3(0, 0.2f, 0), vec3(1.2f, 0.4f, 0.45f), Grain::X, 0.3f, false);
    // The end boards are 4 cm taller and 5 cm deeper than the box, so their faces don't coincide
    // with it.
    for (float x : {-0.58f, 0.58f}) m.Box(wood, vec3(x, 0.2f, 0), vec3(0.08f, 0.44f, 0.5f));
    FlowerBox(m, vec3(0, 0.3f, -0.14f), X, Z, 1.1f, colors, seed);
    return m;
}

Model Rock(const std::string& name, vec3 size, uint32_t seed, int detail) {
    Model m(name);
    m.aoRange = std::max(size.x, size.z) * 0.6f;
    Part& p = m.P("Rock", mat::Rock);
    // size is the full extent, hence the half for the radii. The centre at 0.35 of the height puts
    // 15 percent of the plain shape below ground: a rock 1 m high spans -0.15 to 0.85.
    m.Blob(p, vec3(0, size.y * 0.35f, 0), size * 0.5f, 0.28f, seed, detail);
    // Settle it into the ground: nothing below 10 cm under the origin.
    for (vec3& q : p.pos) q.y = std::max(q.y, -0.1f);
    return m;
}

// A footbridge over a brook, along x, 5 m long: deck on two beams, posts and rails.
Model Bridge() {
    Model m("Bridge");
    m.aoRange = 1.0f;
    Part& deck = m.P("Deck", mat::BoardsNatural);
    Part& wood = m.P("Wood", mat::Wood);
    const float hx = 2.6f, hw = 0.9f;
    // A parabola: 0.45 m at the ends and 0.65 m in the middle. Deck, beams, rails and posts take
    // their height from it, so changing it here moves the whole bridge.
    auto arch = [&](float x) { return 0.45f + 0.2f * (1 - (x / hx) * (x / hx)); };
    for (int i = 0; i < 18; ++i) {
        float x0 = -hx + 2 * hx * float(i) / 18.0f, x1 = -hx + 2 * hx * float(i + 1) / 18.0f, xc = (x0 + x1) * 0.5f;
        auto g = m.Push();
        m.Tint(vec3(0.92f + 0.08f * Hash01(uint32_t(i), 3)));
        // Planks lie level at the height of their own middle, which makes small steps. The largest
        // is about 4 cm, less than their 6 cm thickness, so no daylight shows between them.
        m.Box(deck, vec3(xc, arch(xc), 0), vec3(x1 - x0 - 0.02f, 0.06f, 2 * hw), Grain::Z);
    }
    for (float s : {-1.0f, 1.0f}) {
        for (int i = 0; i < 8; ++i) {
            float x0 = -hx + 2 * hx * float(i) / 8.0f, x1 = -hx + 2 * hx * float(i + 1) / 8.0f;
            // Straight pieces follow the curve; neighbours meet because they use the same x and
            // arch(x) at the shared end.
            m.Beam(wood, vec3(x0, arch(x0) - 0.12f, s * (hw - 0.15f)), vec3(x1, arch(x1) - 0.12f, s * (hw - 0.15f)), 0.12f, 0.2f);
            m.Beam(wood, vec3(x0, arch(x0) + 0.95f, s * (hw + 0.02f)), vec3(x1, arch(x1) + 0.95f, s * (hw + 0.02f)), 0.09f, 0.07f);
            m.Beam(wood, vec3(x0, arch(x0) + 0.5f, s * (hw + 0.02f)), vec3(x1, arch(x1) + 0.5f, s * (hw + 0.02f)), 0.05f, 0.06f);
        }
        for (int i = 0; i <= 4; ++i) {
            float x = -hx + 2 * hx * float(i) / 4.0f;
            // Posts stand at every second joint of the rails. They reach from 0.275 below the
            // curve to 0.975 above it, so they tie the beams to the handrail at 0.95.
            m.Box(wood, vec3(x, arch(x) + 0.35f, s * (hw + 0.02f)), vec3(0.1f, 1.25f, 0.1f), Grain::Y);
        }
    }
    return m;
}

// A signpost with arrow boards pointing three ways.
Model Signpost() {
    Model m("Signpost");
    m.aoRange = 0.5f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& boards = m.P("Boards", mat::BoardsWhite);
    RoundPost(m, wood, vec3(0), 2.3f, 0.07f);
    const float yaws[] = {20, 150, 265};
    // Levels are 25 cm apart and the boards 20 cm high, so they clear each other at whatever
    // angle.
    const float ys[] = {1.95f, 1.7f, 1.45f};
    for (int i = 0; i < 3; ++i) {
        auto g = m.Push();
        m.Translate(vec3(0, ys[i], 0));
        m.RotateY(yaws[i]);
        // The order matters: the shift follows the board's yaw and sets its tail 10 cm from the
        // post's axis. The quarter turn after it adds to the yaw, so 20 gives a heading of 110
        // degrees.
        m.Translate(vec3(0, 0, 0.1f));
        m.RotateY(90);
        m.Extrude(boards, {{0, -0.1f}, {0.62f, -0.1f}, {0.74f, 0}, {0.62f, 0.1f}, {0, 0.1f}}, 0.03f);
    }
    return m;
}

Model LampPost() {
    Model m("LampPost");
    m.aoRange = 0.5f;
    Part& iron = m.P("Iron", mat::Iron);
    Part& glow = m.P("Glow", mat::Glow);
    m.Lathe(iron, {{0.14f, -0.05f}, {0.14f, 0.15f}, {0.06f, 0.3f}, {0.045f, 2.6f}, {0.07f, 2.65f}, {0, 2.66f}}, 10, false, false);
    // The parts are stacked by height: the shaft ends at 2.66 m, a plate covers 2.65 to 2.69, the
    // light fills 2.68 to 2.96 and the four-sided top starts there.
    m.Box(glow, vec3(0, 2.82f, 0), vec3(0.2f, 0.28f, 0.2f));
    m.Cylinder(iron, vec3(0, 2.96f, 0), 0.2f, 0.02f, 0.14f, 4, true, true);
    m.Box(iron, vec3(0, 2.67f, 0), vec3(0.24f, 0.04f, 0.24f));
    return m;
}

Model Bench() {
    Model m("Bench");
    m.aoRange = 0.5f;
    Part& wood = m.P("Wood", mat::Wood);
    m.Box(wood, vec3(0, 0.45f, 0), vec3(1.6f, 0.06f, 0.42f), Grain::X);
    m.Box(wood, vec3(0, 0.8f, -0.2f), vec3(1.6f, 0.26f, 0.05f), Grain::X);
    for (float x : {-0.7f, 0.7f}) {
        m.Box(wood, vec3(x, 0.2f, 0), vec3(0.07f, 0.5f, 0.38f));
        // These supports run from 0.4 to 0.8 m, from the level of the seat to behind the backrest,
        // which is at -z.
        m.Box(wood, vec3(x, 0.6f, -0.2f), vec3(0.06f, 0.4f, 0.06f));
    }
    return m;
}

Model Wheelbarrow() {
    Model m("Wheelbarrow");
    m.aoRange = 0.5f;
    Part& wood = m.P("Wood", mat::Wood);
    Part& iron = m.P("Iron", mat::Iron);
    Part& straw = m.P("Straw", mat::Straw);
    m.Box(wood, vec3(0, 0.5f, 0), vec3(0.6f, 0.05f, 0.9f), Grain::Z);
    for (float s : {-1.0f, 1.0f}) {
        m.Beam(wood, vec3(s * 0.32f, 0.5f, -0.45f), vec3(s * 0.38f, 0.75f, -0.5f), 0.04f, 0.3f);
        // The shafts run the full length, from the grips at z = -1.2 to 0.55, just short of the
        // wheel's centre at 0.62, and draw together towards it.
        m.Beam(wood, vec3(s * 0.25f, 0.45f, -1.2f), vec3(s * 0.2f, 0.4f, 0.55f), 0.05f, 0.05f);
        m.Beam(wood, vec3(s * 0.22f, 0.45f, -0.7f), vec3(s * 0.22f, 0, -0.78f), 0.04f, 0.04f);
        m.Beam(wood, vec3(s * 0.3f, 0.62f, -0.45f), vec3(s * 0.3f, 0.62f, 0.45f), 0.04f, 0.24f);
    }
    m.Beam(wood, vec3(-0.3f, 0.62f, 0.45f), vec3(0.3f, 0.62f, 0.45f), 0.04f, 0.24f);
    m.Beam(wood, vec3(-0.3f, 0.62f, -0.45f), vec3(0.3f, 0.62f, -0.45f), 0.04f, 0.24f);
    m.Blob(straw, vec3(0, 0.7f, 0), vec3(0.28f, 0.15f, 0.42f), 0.35f, 77, 2);
    auto g = m.Push();
    m.Translate(vec3(0, 0.2f, 0.62f));
    // Arc draws in the xy plane; the quarter turn stands the wheel in the direction of travel. It
    // also turns the axle, given along z, to lie across the barrow.
    m.RotateY(90);
    m.Arc(iron, vec3(0), 0.18f, 0.03f, 0, 360, 18, 6);
    m.Rod(iron, vec3(0, 0, -0.05f), vec3(0, 0, 0.05f), 0.02f, 6);
    return m;
}

// A saddle resting on a wooden trestle.
Model SaddleRack() {
    Model m("SaddleRack");
    m.aoRange = 0.5f;
    Part& wood = m.P("Wood", mat::Wood);
    for (float z : {-0.35f, 0.35f})
        for (float s : {-1.0f, 1.0f}) m.Beam(wood, vec3(s * 0.3f, -0.05f, z), vec3(0, 0.95f, z), 0.07f, 0.07f);
    m.Rod(wood, vec3(0, 0.95f, -0.45f), vec3(0, 0.95f, 0.45f), 0.07f, 8);
    Saddle(m, vec3(0, 1.17f, 0));
    return m;
}

// A yard well with a little roof and a bucket on its rope.
Model Well() {
    Model m("Well");
    m.aoRange = 1.0f;
    Part& stone = m.P("Stone", mat::Stone);
    Part& wood = m.P("Wood", mat::Wood);
    Part& roof = m.P("Roof", mat::ShinglesRed);
    Part& dark = m.P("Paint", mat::Paint);
    // Up the outside, across the rim and down the inside to 0.2 m. The shaft has no floor of its
    // own.
    m.Lathe(stone, {{0.75f, -0.05f}, {0.78f, 0.7f}, {0.8f, 0.78f}, {0.58f, 0.8f}, {0.55f, 0.2f}}, 20, false, false);
    {
        auto g = m.Push();
        m.Tint(paint::Dark);
        // A dark disc closes the shaft at 0.25 m, above the end of the inner wall. Its radius of
        // 0.56 reaches slightly into the stone, so no gap shows at the edge.
        m.Lathe(dark, {{0.56f, 0.25f}, {0, 0.25f}}, 20, false, false);
    }
    // At x = 0.68 the posts stand on the rim, between its radii of 0.58 and 0.8, and start at 0.4
    // m inside the stone.
    for (float x : {-0.68f, 0.68f}) m.Box(wood, vec3(x, 1.2f, 0), vec3(0.1f, 1.6f, 0.1f), Grain::Y);
    m.Rod(wood, vec3(-0.72f, 1.35f, 0), vec3(0.72f, 1.35f, 0), 0.06f, 8);
    // The rope starts inside the windlass and ends at 0.95 m, the top of the bucket, so the three
    // must move together.
    m.Rod(wood, vec3(0, 1.3f, 0), vec3(0, 0.95f, 0), 0.01f, 4);
    m.Lathe(wood, {{0.1f, 0.75f}, {0.12f, 0.95f}, {0, 0.95f}}, 10, false, true);
    RoofSpec r;
    // Eaves at 1.8 m are lower than the post tops at 2.0, but the posts stand under the ridge,
    // where the roof is at 2.25 m.
    r.x0 = -0.75f, r.x1 = 0.75f, r.ridgeZ = 0, r.halfSpan = 0.55f, r.eaveY = 1.8f, r.ridgeY = 2.25f;
    r.eaveOverhang = 0.2f, r.gableOverhang = 0.12f, r.thickness = 0.06f, r.fascia = false;
    GableRoof(m, roof, roof, r);
    return m;
}

} // namespace sg
