// The farm's buildings. Each faces +z (its main doors); scenes turn them into place.

#include <cmath>

#include <algorithm>

#include "tools/scenery_gen/kit.h"

namespace sg {

namespace {

// Walls are measured by u along the wall from its start and y above the ground. In the outer wall
// calls the direction along is the cross product of Y and the outward direction, so u runs left to
// right for a viewer outside. A front wall uses X and Z, a back wall -X and -Z, and an opening
// list reads the same way on each side.
const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// A stone plinth along a wall, broken where doors reach the ground.
void Plinth(Model& m, Part& p, vec3 start, vec3 along, vec3 outward, float length, float height,
            const std::vector<Opening>& holes) {
    // Sweeps u from the start of the wall to its end and lays one stone piece before each gap and
    // one after the last. An 8 m wall with a door at 2.6 to 3.8 gets pieces from -0.06 to 2.6 and
    // from 3.8 to 8.06.
    std::vector<std::pair<float, float>> gaps;
    // An opening cuts the stone only if its lower edge is below the plinth's top: a window
    // starting at 1.2 over a 0.4 plinth leaves it whole.
    for (const Opening& h : holes)
        if (h.y0 < height) gaps.push_back({h.u0, h.u1});
    // The sweep needs the gaps from left to right. The stable lists its aisle door at 8.5 first,
    // and unsorted that would lay stone from -0.06 to 8.5 across three box doors.
    std::sort(gaps.begin(), gaps.end());
    // Starting 0.06 before the wall and ending 0.06 past it makes the pieces of two walls overlap
    // at their shared corner.
    float u = -0.06f;
    auto piece = [&](float a, float b) {
        // Drops slivers, and also the empty or negative lengths that arise when a door begins at
        // the wall's end or two gaps touch.
        if (b - a < 0.02f) return;
        // The centre is lowered by 0.05 and the size raised by 0.1, so the top stays at height
        // while the foot goes 0.1 into the ground. For height 0.4 the centre is 0.15 and the size
        // 0.5, reaching from -0.1 to 0.4.
        vec3 c = start + along * ((a + b) * 0.5f) + outward * 0.05f + Y * (height * 0.5f - 0.05f);
        // A box size must be positive, but along and outward may be -X or -Z, hence the absolute
        // values. This builds a correct box only for directions that lie on an axis.
        vec3 size = glm::abs(along) * (b - a) + glm::abs(outward) * 0.14f + Y * (height + 0.1f);
        m.Box(p, c, size, Grain::Y, 0.5f, false);
    };
    for (auto& g : gaps) {
        piece(u, g.first);
        // The next piece starts where this gap ends, even if an earlier gap reached further, so
        // one opening must not lie inside another.
        u = g.second;
    }
    piece(u, length + 0.06f);
}

// Corner boards at the four corners of a box footprint.
void Corners(Model& m, Part& p, float x0, float x1, float z0, float z1, float y0, float y1) {
    for (float x : {x0, x1})
        for (float z : {z0, z1}) m.Box(p, vec3(x, (y0 + y1) * 0.5f, z), vec3(0.2f, y1 - y0, 0.2f), Grain::Y, 0, false);
}

// A dark inside behind an opening (a box, a loft): an open box `depth` deep into the wall.
void Inside(Model& m, Part& dark, vec3 center, vec3 along, vec3 outward, float width, float height, float depth) {
    // The tint lasts only as long as g, so whatever the caller adds next to the same part keeps
    // its own colour. The given center lies on the wall plane in the middle of the opening, not in
    // the middle of the recess.
    auto g = m.Push();
    m.Tint(paint::Dark);
    vec3 hw = along * (width * 0.5f), hh = Y * (height * 0.5f), in = -outward * depth;
    // The corners run around the opening from the lower start side: a and b below, c and d above.
    // Adding in moves a corner to the back of the recess.
    vec3 a = center - hw - hh, b = center + hw - hh, c = center + hw + hh, d = center - hw + hh;
    const vec2 u0(0), u1(1, 0), u2(1, 1), u3(0, 1);
    // The last argument of each quad is the side it is seen from: the back looks outward, the
    // floor up, the ceiling down and the two cheeks at each other. There is no quad across the
    // front, which leaves the recess open to the viewer.
    m.Quad(dark, a + in, b + in, c + in, d + in, u0, u1, u2, u3, outward);
    m.Quad(dark, a, b, b + in, a + in, u0, u1, u2, u3, Y);
    m.Quad(dark, d, c, c + in, d + in, u0, u1, u2, u3, -Y);
    m.Quad(dark, a, d, d + in, a + in, u0, u1, u2, u3, along);
    m.Quad(dark, b, c, c + in, b + in, u0, u1, u2, u3, -along);
}

// A weathervane: rod, arrow, the four directions and a horse on top.
void Weathervane(Model& m, vec3 base, float height) {
    Part& iron = m.P("Iron", mat::Iron);
    m.Rod(iron, base, base + Y * height, 0.025f, 6);
    // The fittings are placed at fractions of height, so a longer rod spreads them apart. For
    // height 0.8 the direction cross sits at 0.44 and the arrow at 0.656 above the base.
    vec3 c = base + Y * (height * 0.55f);
    m.Rod(iron, c - X * 0.35f, c + X * 0.35f, 0.012f, 4);
    m.Rod(iron, c - Z * 0.35f, c + Z * 0.35f, 0.012f, 4);
    vec3 a = base + Y * (height * 0.82f);
    m.Rod(iron, a - Z * 0.45f, a + Z * 0.45f, 0.015f, 4);
    {
        auto g = m.Push();
        m.Translate(a + Z * 0.45f);
        // Outlines are drawn in x and y, and this turn carries x to +z, so the tip at x 0.2 points
        // away from the rod's end. The move comes first, which makes the outline turn about that
        // end instead of about the building's origin.
        m.RotateY(-90);
        m.Extrude(iron, {{0, -0.08f}, {0.2f, 0}, {0, 0.08f}}, 0.012f);
    }
    // A trotting horse in profile (x forward, y up), about 0.55 m long.
    std::vector<vec2> horse = {
        {-0.27f, 0.02f}, {-0.22f, -0.12f}, {-0.2f, -0.12f}, {-0.19f, -0.02f}, {-0.12f, -0.03f}, {0.1f, -0.03f},
        {0.17f, -0.13f}, {0.2f, -0.12f}, {0.15f, -0.01f}, {0.2f, 0.06f},   {0.28f, 0.06f},   {0.32f, 0.03f},
        {0.34f, 0.05f},  {0.27f, 0.16f},   {0.22f, 0.2f},   {0.21f, 0.24f},   {0.18f, 0.19f},   {0.13f, 0.1f},
        {-0.2f, 0.09f},  {-0.28f, 0.12f},  {-0.33f, 0.06f}};
    // The arrow's block has closed, so this starts again from the caller's transform. Inside that
    // block the horse would be moved and turned twice.
    auto g = m.Push();
    m.Translate(base + Y * (height + 0.14f));
    m.RotateY(-90);
    m.Extrude(iron, horse, 0.015f);
}

} // namespace

Model Stable() {
    Model m("Stable");
    m.aoRange = 2.2f;
    Part& walls = m.P("Walls", mat::BoardsRed);
    Part& trim = m.P("Trim", mat::BoardsWhite);
    Part& roof = m.P("Roof", mat::Shingles);
    Part& stone = m.P("Stone", mat::Stone);
    Part& glass = m.P("Glass", mat::Glass);
    // The material itself is not dark. Inside sets the dark tint on each recess it adds to this
    // part.
    Part& dark = m.P("Paint", mat::Paint);
    Part& wood = m.P("Wood", mat::Wood);
    Part& iron = m.P("Iron", mat::Iron);
    Part& straw = m.P("Straw", mat::Straw);
    // hx and hz are half sizes about the origin, so the stable covers 20 by 8 m. Openings are
    // measured from a wall's start instead, which is why hx or hz turns up in their offsets.
    const float hx = 10, hz = 4, eave = 3.0f, ridge = 6.0f;

    // Front: the aisle's sliding doors in the middle, three Dutch box doors on each side.
    std::vector<Opening> front = {{8.5f, 11.5f, 0, 2.7f}};
    const float boxX[] = {-8.5f, -5.9f, -3.3f, 3.3f, 5.9f, 8.5f};
    // The front wall starts at x -hx, so a door at x lies at u = hx + x. The box at -8.5 gets the
    // opening from 0.9 to 2.1.
    for (float x : boxX) front.push_back({hx + x - 0.6f, hx + x + 0.6f, 0, 2.3f});
    Wall(m, walls, vec3(-hx, 0, hz), X, Z, 2 * hx, 0, eave, front, 0.14f);
    Plinth(m, stone, vec3(-hx, 0, hz), X, Z, 2 * hx, 0.4f, front);
    // The aisle: a dark gap between the sliding leaves; the track above them.
    Inside(m, dark, vec3(0, 1.35f, hz), X, Z, 3.0f, 2.7f, 1.2f);
    // The left leaf covers x -1.96 to -0.4 and the right one 0 to 1.56. Of the aisle's opening
    // from -1.5 to 1.5 this leaves the strip from -0.4 to 0 open, where the dark recess shows.
    DoorLeaf(m, walls, trim, vec3(-1.18f, 1.4f, hz + 0.07f), X, Z, 1.56f, 2.8f, true);
    DoorLeaf(m, walls, trim, vec3(0.78f, 1.4f, hz + 0.07f), X, Z, 1.56f, 2.8f, true);
    m.Box(iron, vec3(0, 2.86f, hz + 0.09f), vec3(5.2f, 0.07f, 0.06f), Grain::X);
    for (float x : {-1.8f, -0.4f, 0.2f, 1.4f}) m.Box(iron, vec3(x, 2.78f, hz + 0.1f), vec3(0.04f, 0.14f, 0.04f));
    // Box doors: the lower leaf shut, the upper one open against the wall (one is shut).
    for (int i = 0; i < 6; ++i) {
        float x = boxX[i];
        // One wall opening from 0 to 2.3 serves both halves of a Dutch door. The lower leaf fills
        // it up to 1.28, set back 0.1 from the wall face, and the dark recess fills 1.3 to 2.3.
        DoorLeaf(m, walls, trim, vec3(x, 0.64f, hz - 0.1f), X, Z, 1.2f, 1.28f, false);
        Inside(m, dark, vec3(x, 1.8f, hz), X, Z, 1.2f, 1.0f, 0.5f);
        // The box at x 5.9 has its upper leaf within the opening, in front of the recess's back.
        // The other leaves are moved 1.22 sideways, just over their own width of 1.2, and forward
        // of the wall, so they lie beside their openings.
        if (i == 4)
            DoorLeaf(m, walls, trim, vec3(x, 1.8f, hz - 0.1f), X, Z, 1.2f, 1.0f, false);
        else
            DoorLeaf(m, walls, trim, vec3(x - 1.22f, 1.8f, hz + 0.05f), X, Z, 1.2f, 1.0f, false);
        // Door sill of the upper half and a lantern between pairs of doors.
        m.Box(trim, vec3(x, 1.3f, hz + 0.03f), vec3(1.32f, 0.07f, 0.16f), Grain::X);
        m.Box(trim, vec3(x, 2.36f, hz + 0.03f), vec3(1.4f, 0.12f, 0.06f), Grain::X);
    }
    for (float x : {-7.2f, -4.6f, 4.6f, 7.2f, -2.3f, 2.3f}) Lantern(m, vec3(x, 2.45f, hz), Z);

    // The cross gable over the aisle with the hay loft door and its hoist.
    const float cg = 2.6f, cgApex = 5.2f;
    // The offsets count from the gable's own start at -cg, while y still counts from the ground.
    // The hatch is centred on u 2.6, which is x 0, and on y 3.875, the centre that the recess and
    // the loft doors repeat.
    Opening loft{cg - 0.65f, cg + 0.65f, 3.3f, 4.45f};
    Gable(m, walls, vec3(-cg, 0, hz), X, Z, 2 * cg, eave, cgApex, &loft);
    Inside(m, dark, vec3(0, 3.875f, hz), X, Z, 1.3f, 1.15f, 0.4f);
    // The bale stands on the hatch's sill at 3.3, and its back at hz - 0.4 meets the back of the
    // recess. A shallower recess would cut into the straw.
    m.Box(straw, vec3(0.15f, 3.55f, hz - 0.25f), vec3(1.0f, 0.5f, 0.3f), Grain::X);
    m.Box(straw, vec3(-0.3f, 3.9f, hz - 0.3f), vec3(0.6f, 0.25f, 0.25f), Grain::X);
    DoorLeaf(m, walls, trim, vec3(1.38f, 3.875f, hz + 0.05f), X, Z, 0.64f, 1.15f, false);
    DoorLeaf(m, walls, trim, vec3(-1.38f, 3.875f, hz + 0.05f), X, Z, 0.64f, 1.15f, false);
    m.Beam(wood, vec3(0, 4.85f, hz - 0.5f), vec3(0, 4.85f, hz + 1.3f), 0.18f, 0.2f);
    m.Arc(iron, vec3(0, 4.62f, hz + 1.15f), 0.09f, 0.018f, 0, 360, 12, 5);
    m.Rod(wood, vec3(0, 4.55f, hz + 1.24f), vec3(0, 3.5f, hz + 1.24f), 0.012f, 4);
    m.Arc(iron, vec3(0, 3.43f, hz + 1.24f), 0.06f, 0.012f, 180, 240, 8, 4);
    {
        RoofSpec cr;
        // Its ridge runs along z: built along x and turned.
        cr.x0 = hz - 2.6f, cr.x1 = hz, cr.ridgeZ = 0, cr.halfSpan = cg, cr.eaveY = eave, cr.ridgeY = cgApex;
        // After the turn below, x0 to x1 spans z 1.4 to 4, and halfSpan is measured along x. The
        // main slope rises 0.75 per metre and reaches this ridge's height of 5.2 near z 1.07, so
        // changing either ridge moves the line where the two roofs meet.
        cr.eaveOverhang = 0.3f, cr.gableOverhang = 0.4f, cr.ridgeCap = true;
        auto g = m.Push();
        m.RotateY(-90);
        GableRoof(m, roof, trim, cr);
    }

    // Back: a window for every box.
    std::vector<Opening> back;
    // The back wall starts at +hx and runs towards -x, so here u = hx - x. The box at -8.5 has its
    // window at 18.05 to 18.95, and the window loop below turns the middle, 18.5, back into x
    // -8.5.
    for (float x : boxX) back.push_back({hx - x - 0.45f, hx - x + 0.45f, 1.6f, 2.3f});
    back.push_back({hx - 0.5f, hx + 0.5f, 1.6f, 2.3f});
    Wall(m, walls, vec3(hx, 0, -hz), -X, -Z, 2 * hx, 0, eave, back, 0.12f);
    Plinth(m, stone, vec3(hx, 0, -hz), -X, -Z, 2 * hx, 0.4f, back);
    for (const Opening& o : back)
        Window(m, trim, glass, vec3(hx - (o.u0 + o.u1) * 0.5f, (o.y0 + o.y1) * 0.5f, -hz), -X, -Z, o.u1 - o.u0,
               o.y1 - o.y0, true);

    // Ends: a door and window below, a louvred vent in the gable.
    for (float side : {1.0f, -1.0f}) {
        // Start, along and out all change sign with side, so the second end is the first one
        // turned half round. The door at u 3.2 stands at z 0.8 on the +x end and at z -0.8 on the
        // other.
        vec3 start(side * hx, 0, side * hz);
        vec3 along = -Z * side, out = X * side;
        // The door and window below repeat the middles of these openings as plain numbers: 3.2 and
        // 1.15 for the door, 5.7 and 1.65 for the window. They must be changed together.
        std::vector<Opening> end = {{2.6f, 3.8f, 0, 2.3f}, {5.2f, 6.2f, 1.2f, 2.1f}};
        Wall(m, walls, start, along, out, 2 * hz, 0, eave, end, 0.14f);
        Plinth(m, stone, start, along, out, 2 * hz, 0.4f, end);
        vec3 dc = start + along * 3.2f + Y * 1.15f;
        DoorLeaf(m, walls, trim, dc - out * 0.1f, along, out, 1.2f, 2.3f, true);
        Window(m, trim, glass, start + along * 5.7f + Y * 1.65f, along, out, 1.0f, 0.9f, true);
        // The end wall is 2 * hz long, so hz as an offset along it is its middle, right under the
        // ridge.
        Opening vent{hz - 0.45f, hz + 0.45f, 3.6f, 4.7f};
        Gable(m, walls, start, along, out, 2 * hz, eave, ridge, &vent);
        vec3 vc = start + along * hz + Y * 4.15f;
        Inside(m, dark, vc, along, out, 0.9f, 1.1f, 0.1f);
        for (int k = 0; k < 6; ++k) {
            // Six slats 0.18 apart run from 0.45 below the vent's centre to 0.45 above it, y 3.7
            // to 4.6, which keeps them within the opening from 3.6 to 4.7.
            vec3 s = vc + Y * (-0.45f + 0.18f * float(k)) - out * 0.03f;
            m.Beam(trim, s - along * 0.45f, s + along * 0.45f, 0.05f, 0.1f);
        }
    }
    // The boards start 0.05 below the plinth's top, so no gap shows between wood and stone.
    Corners(m, trim, -hx, hx, -hz, hz, 0.35f, eave);

    RoofSpec r;
    r.x0 = -hx, r.x1 = hx, r.ridgeZ = 0, r.halfSpan = hz, r.eaveY = eave, r.ridgeY = ridge;
    r.eaveOverhang = 0.5f, r.gableOverhang = 0.4f;
    GableRoof(m, roof, trim, r);

    // The cupola on the ridge with its weathervane.
    {
        const float cy = ridge - 0.3f;
        std::vector<Opening> louvre = {{0.3f, 1.0f, cy + 0.45f, cy + 1.05f}};
        for (int k = 0; k < 4; ++k) {
            auto g = m.Push();
            // The side at z 0.65 is 1.3 wide, so four quarter turns about the y axis close a
            // square. This works because the cupola stands over the origin. Moved elsewhere, it
            // would need a translation before the turn.
            m.RotateY(90.0f * float(k));
            Wall(m, trim, vec3(-0.65f, cy, 0.65f), X, Z, 1.3f, cy, cy + 1.35f, louvre, 0.05f, 0);
            Inside(m, dark, vec3(0, cy + 0.75f, 0.65f), X, Z, 0.7f, 0.6f, 0.05f);
            for (int s = 0; s < 4; ++s) {
                vec3 c(0, cy + 0.52f + 0.15f * float(s), 0.63f);
                m.Beam(walls, c - X * 0.35f, c + X * 0.35f, 0.03f, 0.08f);
            }
        }
        {
            auto g = m.Push();
            // A four-sided cylinder has its corners at the radius, so the 45 degree turn sets its
            // flat sides parallel to the walls. They lie 1.25 * 0.707, about 0.88, from the centre
            // and overhang the walls at 0.65.
            m.RotateY(45);
            m.Cylinder(roof, vec3(0, cy + 1.35f, 0), 1.25f, 0.05f, 0.95f, 4, true, true);
        }
        // The small roof ends at cy + 2.3, so the rod begins 0.05 inside its tip and leaves no
        // gap.
        Weathervane(m, vec3(0, cy + 2.25f, 0), 0.8f);
    }
    return m;
}



// A saddle lying along z on top of `top` (its seat's highest point), leather with iron stirrups.
void Saddle(Model& m, vec3 top) {
    // The point top is the middle of the seat, where the section's height of 0.15 is taken off
    // again and the lift is 0. The back end rises 0.11 above it and the front end 0.07.
    Part& leather = m.P("Leather", mat::Leather);
    leather.twoSided = true; // one sheet: the flaps show their undersides
    Part& iron = m.P("Iron", mat::Iron);
    // Cross-section over the horse's back (x, y), from one flap over the seat to the other.
    const std::vector<vec2> section = {{-0.3f, -0.36f}, {-0.29f, -0.12f}, {-0.22f, 0.05f}, {-0.12f, 0.13f},
                                       {0, 0.15f},       {0.12f, 0.13f},   {0.22f, 0.05f},  {0.29f, -0.12f},
                                       {0.3f, -0.36f}};
    const int along = 9;
    // Another shape may already have put vertices in this part, so the triangle indices below
    // count from here and not from 0.
    const uint32_t base = uint32_t(leather.pos.size());
    for (int j = 0; j < along; ++j) {
        float t = float(j) / float(along - 1) * 2 - 1; // -1 back (cantle), +1 front (pommel)
        float z = t * 0.3f;
        // The fourth power keeps the middle nearly flat and bends only the ends: halfway back the
        // rise is 0.11 / 16, about 0.007, and at the end the full 0.11.
        float lift = t < 0 ? 0.11f * t * t * t * t : 0.07f * t * t * t * t;
        for (size_t i = 0; i < section.size(); ++i) {
            vec2 q = section[i];
            // The flaps are shorter towards the ends; the seat rises at cantle and pommel.
            float flap = q.y < 0 ? q.y * (1 - 0.45f * t * t) : q.y;
            // Only the seat within 0.2 of the centre line takes the full rise. The outer points
            // take 30 percent of it, so the flaps are not pulled up with the ends.
            float y = flap + (std::abs(q.x) < 0.2f ? lift : lift * 0.3f);
            // The normal is an approximation made from the point's place, not from its neighbours:
            // straight up at the middle of the seat, almost level at a flap's edge where 0.4 + q.y
            // is only 0.04. Shared by adjoining triangles, it shades the sheet as a smooth curve.
            vec3 n = glm::normalize(vec3(q.x * 1.5f, 0.4f + q.y, -t * 0.2f));
            m.Vertex(leather, top + vec3(q.x * (1 - 0.12f * t * t), y - 0.15f, z), n, vec2(q.x, z));
        }
    }
    const uint32_t row = uint32_t(section.size());
    for (uint32_t j = 0; j + 1 < uint32_t(along); ++j)
        for (uint32_t i = 0; i + 1 < row; ++i) {
            // The vertices form a grid of 9 rows with 9 points each. From a, the next point across
            // is a + 1 and the same point in the next row is a + row, so each cell gives two
            // triangles. Both loops stop one short because the last row and column have no
            // neighbour.
            uint32_t a = base + j * row + i;
            // The normal read back here was already turned by m.xf when the vertex was added,
            // while Tri is given local directions. The inverse undoes that turn. It matters in the
            // saddle house, where the whole model is turned by -90 degrees.
            vec3 out = leather.nrm[a];
            m.Tri(leather, a, a + 1, a + row + 1, glm::inverse(glm::mat3(m.xf)) * out);
            m.Tri(leather, a, a + row + 1, a + row, glm::inverse(glm::mat3(m.xf)) * out);
        }
    for (float s : {-1.0f, 1.0f}) {
        // The strap hangs at x 0.31, just outside the flap's edge at 0.3, so the two do not cut
        // into each other.
        vec3 hang = top + vec3(s * 0.31f, -0.2f, 0.04f);
        m.Beam(leather, hang, hang + vec3(0, -0.42f, 0), 0.03f, 0.008f);
        auto g = m.Push();
        m.Translate(hang + vec3(0, -0.5f, 0));
        m.RotateY(90);
        m.Arc(iron, vec3(0), 0.07f, 0.01f, 200, 140 + 60, 10, 4);
        m.Box(iron, vec3(0, -0.07f, 0), vec3(0.12f, 0.015f, 0.05f), Grain::X);
    }
}

Model SaddleHouse() {
    Model m("SaddleHouse");
    m.aoRange = 1.8f;
    // Built with its ridge along x and the front gable at +x, then turned so the front faces +z.
    m.RotateY(-90);
    Part& walls = m.P("Walls", mat::BoardsGreen);
    Part& trim = m.P("Trim", mat::BoardsWhite);
    Part& roof = m.P("Roof", mat::ShinglesRed);
    Part& stone = m.P("Stone", mat::Stone);
    Part& glass = m.P("Glass", mat::Glass);
    Part& door = m.P("Door", mat::BoardsRed);
    Part& wood = m.P("Wood", mat::Wood);
    Part& iron = m.P("Iron", mat::Iron);
    Part& paintP = m.P("Paint", mat::Paint);
    const float hx = 3, hz = 2.2f, eave = 2.6f, ridge = 4.3f;
    const std::vector<vec3> flowers = {{0.95f, 0.35f, 0.45f}, {1, 0.85f, 0.3f}, {0.95f, 0.95f, 0.95f}, {0.7f, 0.4f, 0.9f}};

    // Front gable: the door between two small windows, a sign with a horseshoe above.
    std::vector<Opening> front = {{1.65f, 2.75f, 0, 2.15f}, {0.4f, 1.2f, 1.05f, 1.85f}, {3.2f, 4.0f, 1.05f, 1.85f}};
    // The front wall starts at z = hz and runs towards -z, so a point at u lies at z = hz - u. The
    // door's middle at u 2.2 gives z 0, and the windows at 0.8 and 3.6 give z 1.4 and -1.4.
    vec3 fs(hx, 0, hz);
    Wall(m, walls, fs, -Z, X, 2 * hz, 0, eave, front, 0.12f);
    Plinth(m, stone, fs, -Z, X, 2 * hz, 0.3f, front);
    Gable(m, walls, fs, -Z, X, 2 * hz, eave, ridge);
    DoorLeaf(m, door, trim, vec3(hx - 0.1f, 1.075f, 0), -Z, X, 1.1f, 2.15f, true);
    m.Box(iron, vec3(hx - 0.04f, 1.05f, -0.42f), vec3(0.05f, 0.05f, 0.12f));
    for (float u : {0.8f, 3.6f}) {
        vec3 c(hx, 1.45f, hz - u);
        Window(m, trim, glass, c, -Z, X, 0.8f, 0.8f, true);
        FlowerBox(m, c - Y * 0.55f, -Z, X, 0.95f, flowers, uint32_t(u * 10));
    }
    {
        // The cream tint ends with this block. The nails of the horseshoe use the same paint part
        // and must not take it on.
        auto g = m.Push();
        m.Tint(vec3(0.98f, 0.95f, 0.86f));
        m.Box(paintP, vec3(hx + 0.04f, 3.15f, 0), vec3(0.05f, 0.6f, 1.5f), Grain::Z);
    }
    {
        // The horseshoe, open side up, for luck.
        auto g = m.Push();
        m.Translate(vec3(hx + 0.08f, 3.12f, 0));
        m.RotateY(90);
        m.Arc(iron, vec3(0), 0.17f, 0.04f, -30, 240, 16, 6);
        for (int k = 0; k < 6; ++k) {
            // The arc starts at -30 degrees and sweeps 240, so it ends at 210. The six nails run
            // from -15 to 195 in steps of 42 degrees and so stay 15 degrees inside both ends.
            float a = glm::radians(-15.0f + 210.0f * float(k) / 5.0f);
            m.Box(paintP, vec3(std::cos(a) * 0.17f, std::sin(a) * 0.17f, 0.03f), vec3(0.025f, 0.025f, 0.02f));
        }
    }
    // The porch roof over the door on two brackets.
    m.Beam(roof, vec3(hx, 2.5f, 0), vec3(hx + 1.0f, 2.25f, 0), 1.9f, 0.08f);
    // The trim closes the porch roof's lower edge, so it shares that roof's reach of 1.0 and its
    // width of 1.9, here z -0.95 to 0.95.
    m.Beam(trim, vec3(hx + 1.0f, 2.2f, -0.95f), vec3(hx + 1.0f, 2.2f, 0.95f), 0.05f, 0.14f);
    for (float z : {-0.8f, 0.8f}) m.Beam(wood, vec3(hx, 1.6f, z), vec3(hx + 0.85f, 2.24f, z), 0.08f, 0.08f);
    Lantern(m, vec3(hx, 2.0f, 0.95f), X);

    // Back gable and the two sides.
    std::vector<Opening> backHoles = {{1.7f, 2.7f, 1.0f, 1.9f}};
    Wall(m, walls, vec3(-hx, 0, -hz), Z, -X, 2 * hz, 0, eave, backHoles, 0.12f);
    Plinth(m, stone, vec3(-hx, 0, -hz), Z, -X, 2 * hz, 0.3f, backHoles);
    Gable(m, walls, vec3(-hx, 0, -hz), Z, -X, 2 * hz, eave, ridge);
    Window(m, trim, glass, vec3(-hx, 1.45f, 0), Z, -X, 1.0f, 0.9f, true);
    for (float side : {1.0f, -1.0f}) {
        // For side 1 the wall starts at -hx and runs towards +x, for side -1 it starts at +hx and
        // runs back. Both long sides can so share one list of openings.
        vec3 start(-hx * side, 0, hz * side);
        vec3 along = X * side, out = Z * side;
        std::vector<Opening> holes = {{1.6f, 2.6f, 1.0f, 1.9f}, {3.9f, 4.9f, 1.0f, 1.9f}};
        Wall(m, walls, start, along, out, 2 * hx, 0, eave, holes, 0.12f);
        Plinth(m, stone, start, along, out, 2 * hx, 0.3f, holes);
        for (const Opening& o : holes) {
            vec3 c = start + along * ((o.u0 + o.u1) * 0.5f) + Y * 1.45f;
            Window(m, trim, glass, c, along, out, 1.0f, 0.9f, true);
            Shutters(m, walls, c, along, out, 1.0f, 0.95f);
            // The last argument comes to 65 and 95 on one side and 55 and 85 on the other, so no
            // two of these four boxes get the same number.
            FlowerBox(m, c - Y * 0.6f, along, out, 1.1f, flowers, uint32_t(o.u0 * 13 + side * 5 + 40));
        }
    }
    Corners(m, trim, -hx, hx, -hz, hz, 0.25f, eave);
    RoofSpec r;
    r.x0 = -hx, r.x1 = hx, r.ridgeZ = 0, r.halfSpan = hz, r.eaveY = eave, r.ridgeY = ridge;
    r.eaveOverhang = 0.4f, r.gableOverhang = 0.35f;
    GableRoof(m, roof, trim, r);

    // The saddle rack beside the door, a saddle on it.
    {
        auto g = m.Push();
        m.Translate(vec3(hx + 1.3f, 0, -1.7f));
        for (float z : {-0.35f, 0.35f})
            for (float s : {-1.0f, 1.0f}) m.Beam(wood, vec3(s * 0.3f, -0.05f, z), vec3(0, 0.95f, z), 0.07f, 0.07f);
        m.Rod(wood, vec3(0, 0.95f, -0.45f), vec3(0, 0.95f, 0.45f), 0.07f, 8);
        Saddle(m, vec3(0, 1.17f, 0));
    }
    // A tack chest against the wall.
    m.Box(wood, vec3(hx + 0.35f, 0.28f, 1.55f), vec3(0.5f, 0.56f, 0.9f), Grain::Z);
    m.Box(iron, vec3(hx + 0.6f, 0.45f, 1.55f), vec3(0.03f, 0.08f, 0.14f));
    return m;
}

Model RidingHall() {
    Model m("RidingHall");
    m.aoRange = 9.0f;
    m.aoStrength = 0.85f;
    Part& walls = m.P("Walls", mat::BoardsRed);
    Part& inner = m.P("Inner", mat::BoardsNatural);
    Part& trim = m.P("Trim", mat::BoardsWhite);
    Part& roof = m.P("Roof", mat::ShinglesDark);
    Part& stone = m.P("Stone", mat::Stone);
    Part& glass = m.P("Glass", mat::Glass);
    Part& beams = m.P("Beams", mat::BoardsDark);
    Part& sand = m.P("Sand", mat::Sand);
    Part& iron = m.P("Iron", mat::Iron);
    Part& dark = m.P("Paint", mat::Paint);
    const float hx = 13, hz = 8, eave = 4.6f, ridge = 8.0f, plinth = 0.9f;

    // The floor: raked sand over the whole arena.
    m.Quad(sand, vec3(-hx + 0.15f, 0.04f, -hz + 0.15f), vec3(hx - 0.15f, 0.04f, -hz + 0.15f),
           vec3(hx - 0.15f, 0.04f, hz - 0.1f), vec3(-hx + 0.15f, 0.04f, hz - 0.1f), vec2(0), vec2(1, 0), vec2(1, 1),
           vec2(0, 1), Y, 1.5f);
    // Back wall: a stone base, boards above, a band of windows under the eaves; lined inside.
    std::vector<Opening> band;
    for (int i = 0; i < 7; ++i) {
        float u = 2.0f + float(i) * 3.67f;
        band.push_back({u, u + 1.6f, 3.3f, 4.1f});
    }
    // The boards begin at plinth height because the stone box below fills 0 to 0.9 over the whole
    // length. The end walls start at 0 instead, since their doors reach the ground.
    Wall(m, walls, vec3(hx, 0, -hz), -X, -Z, 2 * hx, plinth, eave, band, 0.2f, 1.0f);
    Wall(m, inner, vec3(-hx, 0, -hz + 0.2f), X, Z, 2 * hx, 0, eave, {}, 0, 1.0f);
    m.Box(stone, vec3(0, plinth * 0.5f, -hz - 0.05f), vec3(2 * hx + 0.3f, plinth, 0.3f), Grain::X, 0.8f, false);
    for (const Opening& o : band)
        Window(m, trim, glass, vec3(hx - (o.u0 + o.u1) * 0.5f, (o.y0 + o.y1) * 0.5f, -hz), -X, -Z, o.u1 - o.u0,
               o.y1 - o.y0, true);
    // Ends: the big sliding door at +x, a small door and a round window at -x.
    for (float side : {1.0f, -1.0f}) {
        vec3 start(side * hx, 0, side * hz);
        vec3 along = -Z * side, out = X * side;
        std::vector<Opening> holes;
        // This opening is centred on u 8, the middle of the 16 m end wall. The recess and the
        // track below repeat that 8.0, so moving the door means changing all of them.
        if (side > 0) holes.push_back({5.8f, 10.2f, 0, 4.0f});
        else holes.push_back({3.0f, 4.2f, 0, 2.3f});
        Wall(m, walls, start, along, out, 2 * hz, 0, eave, holes, 0.2f, 1.0f);
        Plinth(m, stone, start, along, out, 2 * hz, plinth, holes);
        Gable(m, walls, start, along, out, 2 * hz, eave, ridge);
        // The lining faces into the hall, where the open front shows it.
        Wall(m, inner, start - out * 0.2f, along, -out, 2 * hz, 0, eave, holes, 0, 1.0f);
        // The lining keeps the outer wall's start offset and direction and flips only the side it
        // faces. The same holes list therefore lines up through both layers, 0.2 apart.
        Gable(m, inner, start - out * 0.2f, along, -out, 2 * hz, eave, ridge);
        if (side > 0) {
            Inside(m, dark, start + along * 8.0f + Y * 2.0f, along, out, 4.4f, 4.0f, 0.25f);
            // The leaves cover u 6.175 to 8.425 and 8.425 to 10.675, meeting edge to edge. The
            // opening begins at 5.8, so a strip of 0.375 stays dark beside them.
            DoorLeaf(m, walls, trim, start + along * 7.3f + Y * 2.05f + out * 0.08f, along, out, 2.25f, 4.1f, true);
            DoorLeaf(m, walls, trim, start + along * 9.55f + Y * 2.05f + out * 0.08f, along, out, 2.25f, 4.1f, true);
            m.Box(iron, start + along * 8.0f + Y * 4.18f + out * 0.12f, glm::abs(along) * 9.0f + Y * 0.09f + X * 0.06f);
        } else {
            DoorLeaf(m, walls, trim, start + along * 3.6f + Y * 1.15f - out * 0.1f, along, out, 1.2f, 2.3f, true);
            Lantern(m, start + along * 4.6f + Y * 2.5f, out);
        }
        // A round window high in the gable.
        vec3 oc = start + along * hz + Y * 6.1f + out * 0.03f;
        // The gable gets no opening for this window. The pane is a flat polygon of 16 points lying
        // 0.03 in front of the boards, and that distance keeps the two surfaces apart.
        std::vector<vec3> ring;
        for (int k = 0; k < 16; ++k) {
            float a = float(k) / 16.0f * 2 * kPi;
            ring.push_back(oc + along * (std::cos(a) * 0.6f) + Y * (std::sin(a) * 0.6f));
        }
        m.Polygon(glass, ring, out, along, Y);
        {
            auto g = m.Push();
            m.Translate(oc);
            // The frame is drawn in the xy plane facing +z. A turn of 90 degrees sends +z to +x
            // and -90 sends it to -x, so on both ends the bars' offset of 0.02 points outward, in
            // front of the glass.
            m.RotateY(side > 0 ? 90.0f : -90.0f);
            m.Arc(trim, vec3(0), 0.64f, 0.07f, 0, 360, 20, 6);
            m.Beam(trim, vec3(-0.64f, 0, 0.02f), vec3(0.64f, 0, 0.02f), 0.06f, 0.04f);
            m.Beam(trim, vec3(0, -0.64f, 0.02f), vec3(0, 0.64f, 0.02f), 0.06f, 0.04f);
        }
    }
    // The open front: posts with knee braces under a header beam.
    const int bays = 8;
    for (int i = 0; i <= bays; ++i) {
        // Eight bays need nine posts, hence the loop up to and including bays. They stand 3.25
        // apart, from -13 to 13.
        float x = -hx + 2 * hx * float(i) / float(bays);
        m.Box(beams, vec3(x, eave * 0.5f, hz - 0.15f), vec3(0.32f, eave, 0.32f), Grain::Y, 1.0f, false);
        m.Box(stone, vec3(x, 0.2f, hz - 0.15f), vec3(0.5f, 0.4f, 0.5f), Grain::Y, 0, false);
        // Each brace starts at the post's face, 0.16 from its centre. The first post has none to
        // its left and the last none to its right, where they would stick out past the hall.
        if (i > 0) m.Beam(beams, vec3(x - 0.16f, eave - 1.3f, hz - 0.15f), vec3(x - 1.1f, eave - 0.35f, hz - 0.15f), 0.18f, 0.16f);
        if (i < bays) m.Beam(beams, vec3(x + 0.16f, eave - 1.3f, hz - 0.15f), vec3(x + 1.1f, eave - 0.35f, hz - 0.15f), 0.18f, 0.16f);
        // Trusses across the hall at every post.
        m.Beam(beams, vec3(x, eave - 0.2f, -hz + 0.2f), vec3(x, eave - 0.2f, hz - 0.15f), 0.22f, 0.26f);
        m.Beam(beams, vec3(x, eave - 0.1f, 0), vec3(x, ridge - 0.15f, 0), 0.2f, 0.2f);
        for (float s : {-1.0f, 1.0f}) {
            m.Beam(beams, vec3(x, eave - 0.05f, s * (hz - 0.3f)), vec3(x, ridge - 0.2f, 0), 0.2f, 0.2f);
            m.Beam(beams, vec3(x, eave - 0.1f, s * 3.0f), vec3(x, eave + 1.6f, s * 0.1f), 0.14f, 0.14f);
        }
        // Hanging lamps over the arena.
        if (i > 0 && i < bays)
            for (float z : {-3.5f, 3.5f}) {
                // The tie beam's centre is at eave - 0.2 and half its depth is 0.13, so this is
                // its underside. The rod ends 0.8 lower, where the top of the shade begins.
                vec3 top(x, eave - 0.33f, z);
                m.Rod(iron, top, top - Y * 0.8f, 0.012f, 4);
                m.Cylinder(iron, top - Y * 1.0f, 0.28f, 0.05f, 0.2f, 10, true, false);
                // P is called here while references to the other parts are held and used again
                // further down. Adding a part must therefore leave the existing ones where they
                // are in memory.
                m.Blob(m.P("Glow", mat::Glow), top - Y * 1.02f, vec3(0.1f), 0, 3, 1);
            }
    }
    m.Box(beams, vec3(0, eave - 0.15f, hz - 0.15f), vec3(2 * hx + 0.3f, 0.3f, 0.34f), Grain::X);
    m.Box(walls, vec3(0, eave + 0.15f, hz - 0.15f), vec3(2 * hx + 0.3f, 0.3f, 0.3f), Grain::X);
    // Kickboards along the closed walls, leaning in, and the arena fence along the open side.
    auto kick = [&](vec3 a, vec3 b, vec3 in) {
        // The board's foot stands 0.35 out from the wall and its top touches the wall at 1.3. The
        // normal in + Y * 0.3 fits that slope, as 0.35 / 1.3 is about 0.27.
        m.Quad(inner, a + in * 0.35f, b + in * 0.35f, b + Y * 1.3f, a + Y * 1.3f, vec2(glm::dot(a, b - a), 0),
               vec2(glm::dot(b, b - a), 0), vec2(glm::dot(b, b - a), -1.3f), vec2(glm::dot(a, b - a), -1.3f), in + Y * 0.3f,
               1.0f);
        m.Beam(trim, a + Y * 1.32f, b + Y * 1.32f, 0.12f, 0.06f);
    };
    // The lines run 0.2 inside the outer walls, on the face of the lining. Each call needs the
    // direction into the hall as its last argument, or the board would lean through the wall.
    kick(vec3(-hx + 0.2f, 0, -hz + 0.2f), vec3(hx - 0.2f, 0, -hz + 0.2f), Z);
    kick(vec3(hx - 0.2f, 0, -hz + 0.2f), vec3(hx - 0.2f, 0, hz - 0.4f), -X);
    kick(vec3(-hx + 0.2f, 0, hz - 0.4f), vec3(-hx + 0.2f, 0, -hz + 0.2f), X);
    for (int i = 0; i <= 13; ++i) {
        // The 14 posts spread over 2 * hx - 0.8, which is 25.2 m, about 1.94 apart. The rails
        // below have the same length, so they end at the outer posts.
        float x = -hx + 0.4f + (2 * hx - 0.8f) * float(i) / 13.0f;
        m.Box(trim, vec3(x, 0.62f, hz - 0.6f), vec3(0.12f, 1.24f, 0.12f), Grain::Y, 0, false);
    }
    for (float y : {0.55f, 1.1f}) m.Box(trim, vec3(0, y, hz - 0.6f), vec3(2 * hx - 0.8f, 0.16f, 0.05f), Grain::X);

    Corners(m, trim, -hx, hx, -hz, hz, plinth, eave);
    RoofSpec r;
    // The roof's eave is 0.3 above the walls' eave, level with the top of the board strip over the
    // open front, which fills 4.6 to 4.9.
    r.x0 = -hx, r.x1 = hx, r.ridgeZ = 0, r.halfSpan = hz, r.eaveY = eave + 0.3f, r.ridgeY = ridge;
    r.eaveOverhang = 0.7f, r.gableOverhang = 0.45f, r.thickness = 0.18f;
    GableRoof(m, roof, trim, r);
    return m;
}

Model Farmhouse() {
    Model m("Farmhouse");
    m.aoRange = 2.0f;
    Part& walls = m.P("Walls", mat::Plaster);
    Part& timber = m.P("Timber", mat::BoardsDark);
    Part& trim = m.P("Trim", mat::BoardsWhite);
    Part& roof = m.P("Roof", mat::ShinglesRed);
    Part& stone = m.P("Stone", mat::Stone);
    Part& glass = m.P("Glass", mat::Glass);
    Part& shutters = m.P("Shutters", mat::BoardsGreen);
    Part& door = m.P("Door", mat::BoardsRed);
    Part& wood = m.P("Wood", mat::Wood);
    const float hx = 5, hz = 3.6f, floor2 = 2.9f, eave = 5.3f, ridge = 8.7f, plinth = 0.55f;
    const std::vector<vec3> flowers = {{0.9f, 0.18f, 0.2f}, {1, 0.55f, 0.65f}, {1, 0.95f, 0.95f}, {0.98f, 0.75f, 0.2f}};

    // A window is given by its centre and size, with u along the wall and y above the ground. An
    // Opening holds edges instead, so side converts: u 1.1 with width 0.9 becomes 0.65 to 1.55.
    struct Win {
        float u, y, w, h;
    };
    // Builds one complete wall of the house: openings, plaster, stone base, timbers and windows. A
    // window's height decides its treatment: above floor2 it interrupts the timbers, below it gets
    // a flower box.
    auto side = [&](vec3 start, vec3 along, vec3 out, float length, std::vector<Win> wins, bool doorHere) {
        std::vector<Opening> holes;
        for (const Win& w : wins) holes.push_back({w.u - w.w * 0.5f, w.u + w.w * 0.5f, w.y - w.h * 0.5f, w.y + w.h * 0.5f});
        if (doorHere) holes.push_back({length * 0.5f - 0.6f, length * 0.5f + 0.6f, plinth, plinth + 2.25f});
        Wall(m, walls, start, along, out, length, plinth, eave, holes, 0.18f);
        // The door starts at plinth height, so nothing breaks the stone and one box is enough. It
        // reaches from 0.2 below the ground up to plinth.
        m.Box(stone, start + along * (length * 0.5f) + out * 0.06f + Y * (plinth * 0.5f - 0.1f),
              glm::abs(along) * (length + 0.24f) + glm::abs(out) * 0.2f + Y * (plinth + 0.2f), Grain::Y, 0.6f, false);
        // Half-timbering on the upper floor: sill and top beams, posts, a few braces.
        vec3 o = out * 0.04f;
        m.Beam(timber, start + Y * floor2 + o - along * 0.05f, start + along * (length + 0.05f) + Y * floor2 + o, 0.2f, 0.06f);
        m.Beam(timber, start + Y * (eave - 0.12f) + o, start + along * length + Y * (eave - 0.12f) + o, 0.22f, 0.06f);
        // This is the number of spaces, rounded down, so they are at least 1.25 wide: 10 m gives 8
        // of 1.25 and 7.2 m gives 5 of 1.44. The wall must be at least 1.25 long, since zero
        // spaces would make the division below 0 / 0.
        int posts = int(length / 1.25f);
        for (int i = 0; i <= posts; ++i) {
            float u = length * float(i) / float(posts);
            bool blocked = false;
            for (const Win& w : wins)
                if (w.y > floor2 && std::abs(u - w.u) < w.w * 0.5f + 0.12f) blocked = true;
            // A post that would cross an upper window or its frame is left out, and its brace with
            // it. On the front the posts at 1.25, 5 and 8.75 go and six remain.
            if (blocked) continue;
            m.Beam(timber, start + along * u + Y * floor2 + o, start + along * u + Y * (eave - 0.1f) + o, 0.16f, 0.06f);
            // A brace is tried at every third post, but not at the first, which has no room to its
            // left, or at the last.
            if (i > 0 && i % 3 == 0 && u < length - 0.5f) {
                bool clear = true;
                for (const Win& w : wins)
                    if (w.y > floor2 && std::abs(u - 0.6f - w.u) < w.w * 0.5f + 0.7f) clear = false;
                // A brace runs from u - 1.2 to u, so the test above measures from its middle at u
                // - 0.6 and adds 0.7 to half the window's width. On the front those ending at 3.75
                // and 7.5 pass. The factor 1.2 on o sets braces slightly in front of the posts, so
                // their faces do not coincide.
                if (clear)
                    m.Beam(timber, start + along * (u - 1.2f) + Y * (floor2 + 0.1f) + o * 1.2f,
                           start + along * u + Y * (eave - 0.25f) + o * 1.2f, 0.14f, 0.05f);
            }
        }
        for (const Win& w : wins) {
            vec3 c = start + along * w.u + Y * w.y;
            Window(m, trim, glass, c, along, out, w.w, w.h, true);
            Shutters(m, shutters, c, along, out, w.w, w.h + 0.05f);
            if (w.y < floor2) FlowerBox(m, c - Y * (w.h * 0.5f + 0.16f), along, out, w.w + 0.2f, flowers, uint32_t(w.u * 31 + w.y * 7));
        }
    };
    side(vec3(-hx, 0, hz), X, Z, 2 * hx, {{1.1f, 1.75f, 0.9f, 1.15f}, {2.8f, 1.75f, 0.9f, 1.15f}, {7.2f, 1.75f, 0.9f, 1.15f},
                                           {8.9f, 1.75f, 0.9f, 1.15f}, {1.6f, 4.1f, 0.8f, 1.0f}, {5.0f, 4.1f, 0.8f, 1.0f},
                                           {8.4f, 4.1f, 0.8f, 1.0f}},
         true);
    side(vec3(hx, 0, -hz), -X, -Z, 2 * hx, {{2.0f, 1.75f, 0.9f, 1.15f}, {8.0f, 1.75f, 0.9f, 1.15f}, {3.0f, 4.1f, 0.8f, 1.0f},
                                             {7.0f, 4.1f, 0.8f, 1.0f}},
         false);
    for (float s : {1.0f, -1.0f}) {
        vec3 start(s * hx, 0, s * hz);
        side(start, -Z * s, X * s, 2 * hz, {{2.0f, 1.75f, 0.9f, 1.15f}, {5.2f, 4.1f, 0.8f, 1.0f}, {2.0f, 4.1f, 0.8f, 1.0f}}, false);
        // The numbers for the attic window below must match this opening: 6.65 is the middle of
        // 6.3 to 7.0, and both width and height are 0.7.
        Opening attic{hz - 0.35f, hz + 0.35f, 6.3f, 7.0f};
        Gable(m, walls, start, -Z * s, X * s, 2 * hz, eave, ridge, &attic);
        Window(m, trim, glass, start - Z * (s * hz) + Y * 6.65f, -Z * s, X * s, 0.7f, 0.7f, true);
    }
    // Front door with steps, a lantern and a little canopy.
    DoorLeaf(m, door, trim, vec3(0, plinth + 1.125f, hz - 0.12f), X, Z, 1.2f, 2.25f, false);
    m.Box(m.P("Iron", mat::Iron), vec3(0.4f, plinth + 1.05f, hz - 0.08f), vec3(0.05f, 0.12f, 0.05f));
    m.Box(stone, vec3(0, plinth * 0.66f, hz + 0.35f), vec3(1.9f, plinth * 0.66f * 2 - 0.02f, 0.7f), Grain::X, 0, false);
    m.Box(stone, vec3(0, plinth * 0.33f - 0.05f, hz + 0.85f), vec3(2.1f, plinth * 0.66f, 0.5f), Grain::X, 0, false);
    Lantern(m, vec3(0.95f, plinth + 2.0f, hz), Z);
    {
        RoofSpec c;
        c.x0 = hz, c.x1 = hz + 1.1f, c.ridgeZ = 0, c.halfSpan = 1.1f, c.eaveY = plinth + 2.55f, c.ridgeY = plinth + 3.25f;
        // The canopy is built along x and turned by -90 degrees, so x0 to x1 becomes its reach of
        // 1.1 in front of the wall. Its eave at 3.1 clears the door's top at 2.8.
        c.eaveOverhang = 0.15f, c.gableOverhang = 0.05f, c.thickness = 0.1f;
        auto g = m.Push();
        m.RotateY(-90);
        GableRoof(m, roof, trim, c);
    }
    for (float x : {-1.05f, 1.05f}) m.Beam(wood, vec3(x, plinth + 1.8f, hz), vec3(x, plinth + 2.5f, hz + 1.0f), 0.08f, 0.08f);
    // A bench beside the door.
    {
        auto g = m.Push();
        m.Translate(vec3(-2.0f, 0, hz + 0.55f));
        m.Box(wood, vec3(0, 0.45f, 0), vec3(1.5f, 0.06f, 0.4f), Grain::X);
        m.Box(wood, vec3(0, 0.78f, -0.2f), vec3(1.5f, 0.3f, 0.05f), Grain::X);
        for (float x : {-0.65f, 0.65f}) m.Box(wood, vec3(x, 0.2f, 0), vec3(0.07f, 0.5f, 0.36f));
    }
    // The corner boards cover only the ground floor, 0.55 to 2.85. Above that, side has already
    // put timber posts at both ends of each wall.
    Corners(m, trim, -hx, hx, -hz, hz, plinth, floor2 - 0.05f);
    // The roof with a stone chimney through its back slope.
    RoofSpec r;
    r.x0 = -hx, r.x1 = hx, r.ridgeZ = 0, r.halfSpan = hz, r.eaveY = eave, r.ridgeY = ridge;
    r.eaveOverhang = 0.5f, r.gableOverhang = 0.4f;
    GableRoof(m, roof, trim, r);
    // The shaft reaches from y 6.9 to 9.9. The back slope is at about 7.17 under the shaft's lower
    // edge at z -1.625, so the foot stays hidden below the roof. A lower ridge moves both, but a
    // steeper slope needs a longer shaft.
    m.Box(stone, vec3(2.6f, ridge - 0.3f, -1.2f), vec3(0.85f, 3.0f, 0.85f), Grain::Y, 0.5f, false);
    m.Box(stone, vec3(2.6f, ridge + 1.25f, -1.2f), vec3(1.0f, 0.14f, 1.0f));
    {
        auto g = m.Push();
        m.Tint(paint::Dark);
        m.Box(m.P("Paint", mat::Paint), vec3(2.6f, ridge + 1.3f, -1.2f), vec3(0.55f, 0.04f, 0.55f));
    }
    return m;
}

} // namespace sg
