// The inside of the stable (boxes, aisle, lamps, name boards), the saddle house's racks and the
// arena floor. A box is 5 m wide (x from -2.5 to 2.5) and 3.8 m deep: its front to the aisle
// at z = 0 faces +z, its back wall at z = -3.8.

#include <cmath>

#include "tools/scenery_gen/kit.h"

namespace sg {

namespace {

const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
constexpr float kBoxDepth = 3.8f, kSolid = 1.25f, kTop = 2.3f;

// Upright bars between two heights along a line (the grilles of box walls and doors).
void Grille(Model& m, Part& iron, vec3 a, vec3 b, float y0, float y1, float spacing) {
    float len = glm::length(b - a);
    int n = std::max(1, int(len / spacing));
    for (int i = 1; i < n; ++i) {
        vec3 p = glm::mix(a, b, float(i) / float(n));
        m.Rod(iron, vec3(p.x, y0, p.z), vec3(p.x, y1, p.z), 0.012f, 5, false);
    }
}

// A boarded panel with a frame: lower halves of box walls and doors.
void Panel(Model& m, Part& boards, Part& frame, vec3 a, vec3 b, float y0, float y1, float thick) {
    vec3 d = b - a;
    vec3 c = (a + b) * 0.5f + Y * ((y0 + y1) * 0.5f);
    vec3 size = glm::abs(d) + Y * (y1 - y0) + glm::abs(glm::normalize(glm::cross(Y, d))) * thick;
    m.Box(boards, c, size, Grain::Y, 0.5f, false);
    m.Beam(frame, a + Y * y1, b + Y * y1, thick + 0.04f, 0.08f);
    m.Beam(frame, a + Y * (y1 + kTop - kSolid), b + Y * (y1 + kTop - kSolid), thick + 0.02f, 0.07f);
}

} // namespace

Model StableBoxFront() {
    Model m("StableBoxFront");
    m.aoRange = 1.0f;
    Part& boards = m.P("Boards", mat::BoardsNatural);
    Part& frame = m.P("Frame", mat::BoardsDark);
    Part& iron = m.P("Iron", mat::Iron);
    // The door opening is x from 0.2 to 1.7; the door slides over the wall to the left.
    Panel(m, boards, frame, vec3(-2.5f, 0, 0), vec3(0.2f, 0, 0), 0, kSolid, 0.07f);
    Panel(m, boards, frame, vec3(1.7f, 0, 0), vec3(2.5f, 0, 0), 0, kSolid, 0.07f);
    Grille(m, iron, vec3(-2.5f, 0, 0), vec3(0.2f, 0, 0), kSolid, kTop, 0.12f);
    Grille(m, iron, vec3(1.7f, 0, 0), vec3(2.5f, 0, 0), kSolid, kTop, 0.12f);
    for (float x : {-2.45f, 0.2f, 1.7f, 2.45f}) m.Box(frame, vec3(x, 1.25f, 0), vec3(0.12f, 2.5f, 0.12f), Grain::Y, 0, false);
    m.Box(frame, vec3(0, 2.5f, 0), vec3(5.0f, 0.12f, 0.14f), Grain::X);
    m.Box(iron, vec3(-0.4f, 2.38f, 0.1f), vec3(4.2f, 0.05f, 0.04f), Grain::X);
    return m;
}

// The sliding door of a box, 1.6 m wide from x = 0, on rollers at its top.
Model StableBoxDoor() {
    Model m("StableBoxDoor");
    m.aoRange = 0.6f;
    m.aoGround = false;
    Part& boards = m.P("Boards", mat::BoardsRed);
    Part& frame = m.P("Frame", mat::BoardsWhite);
    Part& iron = m.P("Iron", mat::Iron);
    Panel(m, boards, frame, vec3(0.05f, 0, 0.1f), vec3(1.6f, 0, 0.1f), 0.03f, kSolid, 0.06f);
    Grille(m, iron, vec3(0.05f, 0, 0.1f), vec3(1.6f, 0, 0.1f), kSolid, kTop, 0.12f);
    for (float x : {0.05f, 1.6f}) m.Box(frame, vec3(x, 1.17f, 0.1f), vec3(0.08f, 2.28f, 0.08f), Grain::Y, 0, false);
    m.Beam(frame, vec3(0.3f, 0.12f, 0.14f), vec3(1.35f, 1.15f, 0.14f), 0.1f, 0.03f);
    m.Box(iron, vec3(1.45f, 1.0f, 0.16f), vec3(0.04f, 0.22f, 0.04f));
    for (float x : {0.3f, 1.35f}) m.Arc(iron, vec3(x, 2.38f, 0.1f), 0.05f, 0.012f, 0, 360, 10, 4);
    return m;
}

// The wall between two boxes (along z at x = 0).
Model StableBoxWall() {
    Model m("StableBoxWall");
    m.aoRange = 1.0f;
    Part& boards = m.P("Boards", mat::BoardsNatural);
    Part& frame = m.P("Frame", mat::BoardsDark);
    Part& iron = m.P("Iron", mat::Iron);
    Panel(m, boards, frame, vec3(0, 0, 0), vec3(0, 0, -kBoxDepth), 0, kSolid, 0.07f);
    Grille(m, iron, vec3(0, 0, 0), vec3(0, 0, -kBoxDepth * 0.45f), kSolid, kTop, 0.12f);
    m.Box(boards, vec3(0, (kSolid + kTop) * 0.5f, -kBoxDepth * 0.72f), vec3(0.06f, kTop - kSolid, kBoxDepth * 0.56f), Grain::Y);
    m.Box(frame, vec3(0, 1.25f, 0), vec3(0.14f, 2.5f, 0.14f), Grain::Y, 0, false);
    return m;
}

// The back wall of a box: boards, a window, a manger and a bucket.
Model StableBackWall() {
    Model m("StableBackWall");
    m.aoRange = 1.2f;
    Part& walls = m.P("Walls", mat::BoardsNatural);
    Part& trim = m.P("Trim", mat::BoardsWhite);
    Part& glass = m.P("Glass", mat::Glass);
    Part& frame = m.P("Frame", mat::BoardsDark);
    std::vector<Opening> win = {{1.9f, 3.1f, 1.6f, 2.5f}};
    Wall(m, walls, vec3(-2.5f, 0, -kBoxDepth), X, Z, 5.0f, 0, 3.2f, win, 0.15f, 0.6f);
    Window(m, trim, glass, vec3(0, 2.05f, -kBoxDepth), X, Z, 1.2f, 0.9f, true);
    m.Box(frame, vec3(0, 3.1f, -kBoxDepth + 0.1f), vec3(5.0f, 0.2f, 0.2f), Grain::X);
    // Manger in the corner and a bucket on a ring.
    Part& wood = m.P("Wood", mat::Wood);
    Part& straw = m.P("Straw", mat::Straw);
    m.Box(wood, vec3(-1.8f, 0.95f, -kBoxDepth + 0.3f), vec3(1.1f, 0.35f, 0.55f), Grain::X);
    m.Blob(straw, vec3(-1.8f, 1.15f, -kBoxDepth + 0.3f), vec3(0.5f, 0.12f, 0.24f), 0.3f, 12, 2);
    Part& metal = m.P("Metal", mat::Metal);
    {
        auto g = m.Push();
        m.Translate(vec3(1.8f, 0.8f, -kBoxDepth + 0.2f));
        m.Lathe(metal, {{0, 0}, {0.13f, 0}, {0.16f, 0.3f}, {0.15f, 0.31f}, {0.12f, 0.02f}, {0, 0.02f}}, 14, false, false);
    }
    m.Arc(m.P("Iron", mat::Iron), vec3(1.8f, 1.15f, -kBoxDepth + 0.04f), 0.08f, 0.01f, 0, 360, 10, 4);
    return m;
}

// A stretch of aisle floor, 5 m along x and 3 m across, cobbled with a gutter along the boxes.
Model StableAisle() {
    Model m("StableAisle");
    m.aoGround = false;
    Part& floor = m.P("Floor", mat::Cobbles);
    Part& stone = m.P("Stone", mat::Stone);
    m.Quad(floor, vec3(-2.5f, 0, 0.25f), vec3(2.5f, 0, 0.25f), vec3(2.5f, 0, 3.0f), vec3(-2.5f, 0, 3.0f), vec2(-2.5f, 0.25f),
           vec2(2.5f, 0.25f), vec2(2.5f, 3.0f), vec2(-2.5f, 3.0f), Y, 1.0f);
    auto g = m.Push();
    m.Tint(vec3(0.6f));
    m.Quad(stone, vec3(-2.5f, -0.04f, 0.05f), vec3(2.5f, -0.04f, 0.05f), vec3(2.5f, -0.04f, 0.25f), vec3(-2.5f, -0.04f, 0.05f + 0.2f),
           vec2(0), vec2(5, 0), vec2(5, 0.2f), vec2(0, 0.2f), Y);
    return m;
}

// Beams and boards over a box and its stretch of aisle.
Model StableCeiling() {
    Model m("StableCeiling");
    m.aoGround = false;
    m.aoRange = 0.8f;
    Part& boards = m.P("Boards", mat::BoardsNatural);
    Part& beams = m.P("Beams", mat::BoardsDark);
    const float y = 3.3f;
    m.Quad(boards, vec3(-2.5f, y + 0.12f, -kBoxDepth), vec3(2.5f, y + 0.12f, -kBoxDepth), vec3(2.5f, y + 0.12f, 3.0f),
           vec3(-2.5f, y + 0.12f, 3.0f), vec2(-2.5f, -kBoxDepth), vec2(2.5f, -kBoxDepth), vec2(2.5f, 3), vec2(-2.5f, 3), -Y, 1.0f);
    for (float x : {-2.5f, -1.25f, 0.0f, 1.25f, 2.5f})
        m.Box(beams, vec3(x, y, -kBoxDepth * 0.5f + 1.5f), vec3(0.16f, 0.24f, kBoxDepth + 3.0f), Grain::Z);
    m.Box(beams, vec3(0, y - 0.2f, 0), vec3(5.0f, 0.3f, 0.26f), Grain::X);
    return m;
}

// Deep straw bedding covering a box floor, heaped at the walls.
Model StrawBedding() {
    Model m("StrawBedding");
    m.aoRange = 0.5f;
    m.aoStrength = 0.5f;
    Part& straw = m.P("Straw", mat::Straw);
    const int nx = 20, nz = 15;
    const uint32_t base = uint32_t(straw.pos.size());
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            float x = -2.42f + 4.84f * float(i) / nx, z = -kBoxDepth + 0.05f + (kBoxDepth - 0.12f) * float(j) / nz;
            float edge = std::min({x + 2.42f, 2.42f - x, z + kBoxDepth, -z});
            float y = 0.05f + 0.25f * std::exp(-edge * 3.0f) + 0.05f * Fbm2(x * 1.3f, z * 1.3f, 9, 3);
            m.Vertex(straw, vec3(x, y, z), Y, vec2(x, z));
        }
    const uint32_t row = nx + 1;
    for (uint32_t j = 0; j < uint32_t(nz); ++j)
        for (uint32_t i = 0; i < uint32_t(nx); ++i) {
            uint32_t a = base + j * row + i;
            m.Tri(straw, a, a + 1, a + row + 1, Y);
            m.Tri(straw, a, a + row + 1, a + row, Y);
        }
    // Normals from the heights.
    for (uint32_t j = 0; j <= uint32_t(nz); ++j)
        for (uint32_t i = 0; i <= uint32_t(nx); ++i) {
            uint32_t a = base + j * row + i;
            vec3 dx = straw.pos[base + j * row + std::min(i + 1, row - 1)] - straw.pos[base + j * row + (i > 0 ? i - 1 : 0)];
            vec3 dz = straw.pos[base + std::min(j + 1, uint32_t(nz)) * row + i] - straw.pos[base + (j > 0 ? j - 1 : 0) * row + i];
            straw.nrm[a] = glm::normalize(glm::cross(dz, dx));
        }
    return m;
}

// A loose heap of hay.
Model HayPile() {
    Model m("HayPile");
    m.aoRange = 0.6f;
    Part& straw = m.P("Straw", mat::Straw);
    m.Blob(straw, vec3(0, 0.1f, 0), vec3(0.7f, 0.45f, 0.6f), 0.3f, 5, 3);
    m.Blob(straw, vec3(0.4f, 0.05f, 0.3f), vec3(0.4f, 0.25f, 0.35f), 0.3f, 6, 2);
    for (vec3& q : straw.pos) q.y = std::max(q.y, -0.05f);
    return m;
}

// A lamp hanging from a beam: its origin is where it hangs.
Model StableLamp() {
    Model m("StableLamp");
    m.aoGround = false;
    Part& iron = m.P("Iron", mat::Iron);
    iron.twoSided = true; // the shade is seen from below
    Part& glow = m.P("Glow", mat::Glow);
    m.Rod(iron, vec3(0), vec3(0, -0.5f, 0), 0.01f, 4, false);
    m.Lathe(iron, {{0.02f, -0.5f}, {0.1f, -0.56f}, {0.26f, -0.7f}, {0.25f, -0.72f}, {0.09f, -0.6f}}, 12, false, false);
    m.Blob(glow, vec3(0, -0.66f, 0), vec3(0.08f, 0.1f, 0.08f), 0, 3, 1);
    return m;
}

// The board on a box where its horse's name is written: 0.8 x 0.26 m facing +z, centred on the
// origin, with a white face for the text.
Model NameBoard() {
    Model m("NameBoard");
    m.aoGround = false;
    m.aoRange = 0.1f;
    Part& face = m.P("Face", mat::Paint);
    Part& frame = m.P("Frame", mat::BoardsDark);
    {
        auto g = m.Push();
        m.Tint(vec3(0.97f, 0.93f, 0.84f));
        m.Box(face, vec3(0, 0, 0), vec3(0.8f, 0.26f, 0.03f), Grain::X);
    }
    m.Beam(frame, vec3(-0.43f, 0.15f, 0.01f), vec3(0.43f, 0.15f, 0.01f), 0.05f, 0.05f);
    m.Beam(frame, vec3(-0.43f, -0.15f, 0.01f), vec3(0.43f, -0.15f, 0.01f), 0.05f, 0.05f);
    m.Beam(frame, vec3(-0.42f, -0.15f, 0.01f), vec3(-0.42f, 0.15f, 0.01f), 0.05f, 0.05f);
    m.Beam(frame, vec3(0.42f, -0.15f, 0.01f), vec3(0.42f, 0.15f, 0.01f), 0.05f, 0.05f);
    return m;
}

// A bucket hung on the wall by a bracket (its origin on the wall, facing +z).
Model WallBucket() {
    Model m("WallBucket");
    m.aoGround = false;
    m.aoRange = 0.3f;
    Part& metal = m.P("Metal", mat::Metal);
    Part& iron = m.P("Iron", mat::Iron);
    m.Box(iron, vec3(0, 0, 0.02f), vec3(0.12f, 0.12f, 0.04f));
    m.Beam(iron, vec3(0, 0, 0.02f), vec3(0, -0.05f, 0.22f), 0.02f, 0.02f);
    auto g = m.Push();
    m.Translate(vec3(0, -0.36f, 0.2f));
    m.Lathe(metal, {{0, 0}, {0.12f, 0}, {0.15f, 0.3f}, {0.14f, 0.31f}, {0.11f, 0.02f}, {0, 0.02f}}, 14, false, false);
    return m;
}

// A saddle on a rack fixed to the wall (the saddle house's walls); origin on the wall.
Model SaddleRackWall() {
    Model m("SaddleRackWall");
    m.aoGround = false;
    m.aoRange = 0.5f;
    Part& wood = m.P("Wood", mat::Wood);
    m.Box(wood, vec3(0, 0, 0.03f), vec3(0.3f, 0.5f, 0.06f), Grain::Y);
    m.Beam(wood, vec3(0, -0.1f, 0.04f), vec3(0, -0.05f, 0.6f), 0.14f, 0.09f);
    m.Beam(wood, vec3(0, -0.35f, 0.04f), vec3(0, -0.12f, 0.5f), 0.06f, 0.06f);
    auto g = m.Push();
    m.RotateY(0);
    Saddle(m, vec3(0, 0.17f, 0.32f));
    return m;
}

// A sand arena floor 40 x 20 m (x, z) centred on the origin with a low kerb of boards.
Model ArenaFloor() {
    Model m("ArenaFloor");
    m.aoRange = 0.4f;
    Part& sand = m.P("Sand", mat::Sand);
    Part& kerb = m.P("Kerb", mat::BoardsNatural);
    const float hx = 20, hz = 10;
    m.Quad(sand, vec3(-hx, 0.05f, -hz), vec3(hx, 0.05f, -hz), vec3(hx, 0.05f, hz), vec3(-hx, 0.05f, hz), vec2(0), vec2(1, 0),
           vec2(1, 1), vec2(0, 1), Y, 2.0f);
    // Soften the edge down into the ground so it sits on any lawn.
    for (float s : {-1.0f, 1.0f}) {
        m.Box(kerb, vec3(0, 0.08f, s * (hz + 0.06f)), vec3(2 * hx + 0.24f, 0.24f, 0.12f), Grain::X, 1.0f, false);
        m.Box(kerb, vec3(s * (hx + 0.06f), 0.08f, 0), vec3(0.12f, 0.24f, 2 * hz), Grain::Z, 1.0f, false);
    }
    return m;
}

} // namespace sg
