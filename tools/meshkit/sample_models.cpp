/*
 * Builds the sample models entirely in code: a rigged and animated quadruped, a bare triangle, a
 * signpost and a small skinned bar. Each sample function fills a Document and returns it, leaving
 * the writing to the caller. In the quadruped the joints' rest positions come first; the leg
 * tubes, skin weights, tail card and hip motion then read them back, so the joints must be
 * complete before any of these. Variation in the pictures comes from a fixed hash, so repeated
 * runs draw the same pixels.
 */
#include "tools/meshkit/sample_models.h"

#include <algorithm>
#include <cmath>

#include "tools/meshkit/shapes.h"

namespace meshkit {

namespace {

constexpr float kPi = 3.14159265358979f;

// A stable hash of two integers into [0, 1).
float Hash(int x, int y) {
    // Unsigned arithmetic, because these products overflow and only unsigned overflow is defined
    // to wrap.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never rounds
    // up to 1.
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

uint8_t Byte(float v) {
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5, then 128. The clamp keeps 1 at 255
    // instead of overflowing the byte.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Linear colour to the 8-bit sRGB that pictures store.
uint8_t Srgb(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    // sRGB is a straight line near black and a power curve above it. Linear 0.5 gives about 0.735,
    // stored as 188.
    return Byte(linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f);
}

Image CoatTexture(const SampleOptions& o) {
    Image img;
    img.name = o.name + "_coat";
    img.width = img.height = std::max(8, o.textureSize);
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    // Eight cells across from 32 pixels up; below that the 4 pixel minimum wins, so an 8 pixel
    // picture has 2 by 2 cells.
    const int cell = std::max(4, img.width / 8);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // A spot near the middle of some cells, with soft edges; a little grain everywhere.
            const int cx = x / cell, cy = y / cell;
            float spot = 0;
            // A bit under half of the cells get a spot. The hash depends on the cell alone, so all
            // its pixels agree on the spot and its centre.
            if (Hash(cx, cy) > 0.55f) {
                const float px = (static_cast<float>(cx) + 0.3f + 0.4f * Hash(cx + 7, cy)) * cell;
                const float py = (static_cast<float>(cy) + 0.3f + 0.4f * Hash(cx, cy + 7)) * cell;
                const float d =
                    std::hypot(static_cast<float>(x) - px, static_cast<float>(y) - py) / (cell * 0.35f);
                // d counts in units of 0.35 cell. The spot is solid up to d = 0.5 and gone at 1.5:
                // with 8 pixel cells, solid to 1.4 pixels from the centre and faded out at 4.2.
                spot = std::clamp(1.5f - d, 0.0f, 1.0f);
            }
            const float grain = 0.92f + 0.08f * Hash(x, y);
            // Mixed while still linear; Srgb encodes the result last.
            const Vec3 c = glm::mix(o.coat, o.spots, spot) * grain;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            p[0] = Srgb(c.x), p[1] = Srgb(c.y), p[2] = Srgb(c.z), p[3] = 255;
        }
    return img;
}

// Strands of hair: opaque stripes that thin out towards the tip (bottom of the picture).
Image HairTexture(const SampleOptions& o) {
    Image img;
    img.name = o.name + "_hair";
    img.width = 32;
    img.height = 64;
    // Clamped, so that filtering at the root edge does not blend in the thin tip from the opposite
    // side.
    img.repeat = false;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float v = static_cast<float>(y) / (img.height - 1);
            const float strand = Hash(x, 3);
            // The strand value is fixed per column while the threshold climbs from 0.25 to 0.85,
            // so a stripe that has ended never starts again. A column with 0.5 is opaque for rows
            // 0 to 40 of 64.
            const bool on = strand > 0.25f + 0.6f * v * v;
            const float shade = 0.6f + 0.4f * Hash(x, 5);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            const Vec3 c = o.coat * 0.45f * shade;
            // Transparent pixels keep the hair colour, so filtering along a strand's edge brings
            // in no foreign tint.
            p[0] = Srgb(c.x), p[1] = Srgb(c.y), p[2] = Srgb(c.z), p[3] = on ? 255 : 0;
        }
    return img;
}

// Adds joints given by their position in model space. world runs parallel to doc.nodes, so a node
// index works in both, and a parent must be added before its children.
struct Rig {
    Document& doc;
    std::vector<Vec3> world; // rest position of each node in model space

    int Joint(const std::string& name, int parent, Vec3 at) {
        Node n;
        n.name = name;
        n.parent = parent;
        // Subtracting positions is enough because no joint here has a rest rotation or scale. At
        // size 1 the spine, at (0, 0.97, 0) under hips at (0, 0.95, -0.35), gets the translation
        // (0, 0.02, 0.35).
        n.translation = parent >= 0 ? at - world[static_cast<size_t>(parent)] : at;
        world.resize(doc.nodes.size() + 1);
        world.back() = at;
        return doc.AddNode(n);
    }
};

// Keys of a periodic rotation about one axis, sampled so that the loop closes exactly.
void Swing(Clip& clip, int node, Vec3 axis, float period, int samples, float (*angleAt)(float, float),
           float phase) {
    std::vector<float> times;
    std::vector<Quat> values;
    for (int k = 0; k <= samples; ++k) {
        const float t = period * static_cast<float>(k) / samples;
        times.push_back(t);
        // The last key sits at the full period but reuses u = 0, since a sine of 2 pi in floats is
        // not exactly 0. With 8 samples, key 8 therefore equals key 0 bit for bit.
        const float u = k == samples ? 0.0f : static_cast<float>(k) / samples;
        values.push_back(glm::angleAxis(angleAt(u, phase), axis));
    }
    clip.Rotation(node, times, values);
}

} // namespace

Document SampleQuadruped(const SampleOptions& o) {
    Document doc;
    Rig rig{doc, {}};
    const float s = o.size;
    // Must be the first node: J below turns a node index into a joint index by subtracting 1,
    // which holds only with the armature at 0.
    const int armature = rig.Joint("Armature", -1, Vec3(0));
    const int hips = rig.Joint("Hips", armature, Vec3(0, 0.95f, -0.35f) * s);
    const int spine = rig.Joint("Spine", hips, Vec3(0, 0.97f, 0.0f) * s);
    const int chest = rig.Joint("Chest", spine, Vec3(0, 0.98f, 0.32f) * s);
    const int neck = rig.Joint("Neck", chest, Vec3(0, 1.08f, 0.48f) * s);
    const int head = rig.Joint("Head", neck, Vec3(0, 1.40f, 0.66f) * s);
    const int tail = rig.Joint("Tail", hips, Vec3(0, 1.02f, -0.56f) * s);
    const int tailTip = rig.Joint("TailTip", tail, Vec3(0, 0.80f, -0.66f) * s);
    struct Leg {
        const char* name;
        float x, z;
        int parent;
        int upper = 0, lower = 0, hoof = 0;
    };
    // Front legs hang from the chest and hind legs from the hips. Positive x is the model's left.
    // The gait phases below use this same order.
    Leg legs[4] = {{"LegFL", 0.15f, 0.36f, chest},
                   {"LegFR", -0.15f, 0.36f, chest},
                   {"LegHL", 0.15f, -0.38f, hips},
                   {"LegHR", -0.15f, -0.38f, hips}};
    for (Leg& l : legs) {
        const std::string n = l.name;
        l.upper = rig.Joint(n, l.parent, Vec3(l.x, 0.86f, l.z) * s);
        l.lower = rig.Joint(n + "_Lower", l.upper, Vec3(l.x, 0.48f, l.z) * s);
        l.hoof = rig.Joint(n + "_Hoof", l.lower, Vec3(l.x, 0.10f, l.z) * s);
    }
    // Joint list of the skin: every bone below the armature, in node order.
    Skin skin;
    skin.name = o.name + "_skin";
    skin.skeleton = armature;
    // Has to run before the Body and TailHair nodes are added, or they would be listed as joints.
    // Here it takes nodes 1 to 19.
    for (int i = 1; i < static_cast<int>(doc.nodes.size()); ++i)
        skin.joints.push_back(i);
    auto J = [&](int node) { return static_cast<uint16_t>(node - 1); };
    auto W = [&](int node) { return rig.world[static_cast<size_t>(node)]; };

    // The body: barrel, neck, head, ears, legs, hooves, eyes; one surface list, one skin.
    Mesh body;
    auto ring = [&](float y, float z, float rx, float ry) { return Ring{Vec3(0, y, z) * s, rx * s, ry * s}; };
    Append(body, Tube({ring(0.96f, -0.60f, 0.05f, 0.05f), ring(0.96f, -0.55f, 0.16f, 0.18f),
                       ring(0.96f, -0.38f, 0.21f, 0.23f), ring(0.95f, -0.05f, 0.20f, 0.24f),
                       ring(0.97f, 0.28f, 0.21f, 0.25f), ring(1.0f, 0.47f, 0.16f, 0.19f),
                       ring(1.02f, 0.55f, 0.06f, 0.06f)},
                      o.sides));
    // The neck starts at a ring centred inside the barrel and ends on the head joint, inside the
    // head's tube, so the parts overlap instead of sharing vertices.
    Append(body, Tube({ring(1.02f, 0.40f, 0.12f, 0.14f), ring(1.22f, 0.56f, 0.10f, 0.11f),
                       ring(1.40f, 0.66f, 0.08f, 0.09f)},
                      o.sides, false, false));
    Append(body, Tube({ring(1.50f, 0.60f, 0.05f, 0.05f), ring(1.46f, 0.66f, 0.09f, 0.10f),
                       ring(1.33f, 0.82f, 0.07f, 0.07f), ring(1.26f, 0.92f, 0.05f, 0.05f)},
                      o.sides));
    for (float side : {1.0f, -1.0f})
        Append(body, Tube({Ring{Vec3(0.05f * side, 1.52f, 0.63f) * s, 0.025f * s, 0.015f * s},
                           Ring{Vec3(0.06f * side, 1.62f, 0.61f) * s, 0.004f * s, 0.004f * s}},
                          6, true, false, Vec3(0, 0, 1)));
    for (const Leg& l : legs) {
        // The top ring is raised 0.08 above the joint to sink the leg into the barrel.
        Append(body, Tube({Ring{W(l.upper) + Vec3(0, 0.08f, 0) * s, 0.075f * s, 0.08f * s},
                           Ring{W(l.lower), 0.05f * s, 0.05f * s}, Ring{W(l.hoof), 0.035f * s, 0.035f * s}},
                          o.sides, false, false, Vec3(0, 0, 1)));
        // A mesh of its own, so that the dark paint reaches only the hoof's vertices. Its lower
        // ring lies on the ground at y = 0.
        Mesh hoof = Tube({Ring{W(l.hoof), 0.04f * s, 0.04f * s},
                          Ring{Vec3(W(l.hoof).x, 0, W(l.hoof).z), 0.05f * s, 0.055f * s}},
                         o.sides, false, true, Vec3(0, 0, 1));
        Paint(hoof, Vec4(0.12f, 0.1f, 0.09f, 1));
        Append(body, hoof);
    }
    for (float side : {1.0f, -1.0f}) {
        Mesh eye = Sphere(0.022f * s, 8, 6);
        Paint(eye, Vec4(0.02f, 0.02f, 0.02f, 1));
        Append(body, eye, glm::translate(Mat4(1), Vec3(0.072f * side, 1.43f, 0.74f) * s));
    }
    // Each entry pairs a joint index, not a node index, with a segment in model space. The tail
    // joints are left out, so the body is not bound to them.
    std::vector<Bone> bones = {
        {J(hips), W(hips) + Vec3(0, 0, -0.25f) * s, W(spine), 0.22f * s},
        {J(spine), W(spine), W(chest), 0.22f * s},
        {J(chest), W(chest), W(chest) + Vec3(0, 0.02f, 0.2f) * s, 0.2f * s},
        {J(neck), W(neck), W(head), 0.11f * s},
        {J(head), W(head), W(head) + Vec3(0, -0.15f, 0.27f) * s, 0.09f * s},
    };
    for (const Leg& l : legs) {
        bones.push_back({J(l.upper), W(l.upper), W(l.lower), 0.07f * s});
        bones.push_back({J(l.lower), W(l.lower), W(l.hoof), 0.05f * s});
        bones.push_back({J(l.hoof), W(l.hoof), Vec3(W(l.hoof).x, 0, W(l.hoof).z), 0.04f * s});
    }
    // Comes after the last Append, so that the vertices of every part get weights.
    SkinToBones(body, bones);
    body.name = o.name + "_body";

    // The tail: one hair card from the root to the tip, bending with two joints.
    Mesh card;
    card.name = o.name + "_tail";
    const Vec3 root = W(tail), tip = W(tailTip) + Vec3(0, -0.28f, -0.06f) * s;
    const int rows = 6;
    // Seven rows of two vertices, widening from 0.06 to 0.18 at size 1. v is 0 at the root, which
    // matches the picture's dense top edge.
    for (int r = 0; r <= rows; ++r) {
        const float v = static_cast<float>(r) / rows;
        const Vec3 c = glm::mix(root, tip, v);
        const float half = (0.03f + 0.06f * v) * s;
        card.positions.push_back(c + Vec3(half, 0, 0));
        card.positions.push_back(c - Vec3(half, 0, 0));
        card.uvs.emplace_back(0, v);
        card.uvs.emplace_back(1, v);
        card.normals.emplace_back(0, 0.3f, -1);
        card.normals.emplace_back(0, 0.3f, -1);
        // Each quad reaches into the next row, so the last row adds none. Row 0 gives 0, 2, 1 and
        // 1, 2, 3, counter-clockwise seen from behind, in line with the normals.
        if (r < rows) {
            const uint32_t a = static_cast<uint32_t>(r * 2);
            card.indices.insert(card.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    // The second segment runs past the TailTip joint to the end of the card, so that the loose end
    // follows that joint.
    SkinToBones(card, {{J(tail), W(tail), W(tailTip), 0.08f * s}, {J(tailTip), W(tailTip), tip, 0.08f * s}});

    Material coat;
    coat.name = o.name + "_coat";
    coat.baseColorTexture = doc.AddImage(CoatTexture(o));
    coat.roughness = 0.7f;
    // Set before AddMesh below, which takes the mesh by value; a later change to body would not
    // reach the document.
    body.material = doc.AddMaterial(coat);
    Material hair;
    hair.name = o.name + "_hair";
    hair.baseColorTexture = doc.AddImage(HairTexture(o));
    hair.alphaMode = AlphaMode::Mask;
    hair.doubleSided = true;
    hair.roughness = 0.9f;
    card.material = doc.AddMaterial(hair);

    const int skinIndex = doc.AddSkin(skin);
    Node bodyNode;
    bodyNode.name = "Body";
    bodyNode.mesh = doc.AddMesh(body);
    // Both meshes use the same skin, so the tail card moves with the body's skeleton.
    bodyNode.skin = skinIndex;
    doc.AddNode(bodyNode);
    Node tailNode;
    tailNode.name = "TailHair";
    tailNode.mesh = doc.AddMesh(card);
    tailNode.skin = skinIndex;
    doc.AddNode(tailNode);

    const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    {
        Clip idle;
        idle.name = "idle";
        idle.loop = true;
        Swing(
            idle, tail, Y, 2.4f, 8, [](float u, float) { return 0.3f * std::sin(2 * kPi * u); }, 0);
        Swing(
            idle, head, X, 2.4f, 8, [](float u, float) { return 0.06f * std::sin(2 * kPi * u); }, 0);
        std::vector<float> t;
        std::vector<Vec3> breathe;
        for (int k = 0; k <= 8; ++k) {
            t.push_back(2.4f * static_cast<float>(k) / 8);
            // Rises from 0 to 1 at key 4 and falls back; k % 8 makes the last key equal the first.
            // The spine's children inherit this scale, down to the front legs, so it is kept
            // small.
            const float b = 0.5f - 0.5f * std::cos(2 * kPi * static_cast<float>(k % 8) / 8);
            breathe.emplace_back(1 + 0.03f * b, 1 + 0.025f * b, 1);
        }
        idle.Scale(spine, t, breathe);
        doc.clips.push_back(std::move(idle));
    }
    // A phase is the fraction of the period at which that leg reaches furthest forward and lands.
    // phases needs four entries, in the order of legs; the compiler does not check the length.
    auto gait = [&](const char* name, float period, const float phases[4], float bob) {
        Clip c;
        c.name = name;
        c.loop = true;
        for (int i = 0; i < 4; ++i) {
            // Positive angles about X carry the foot backwards.
            Swing(
                c, legs[i].upper, X, period, 12,
                [](float u, float p) { return -0.35f * std::cos(2 * kPi * (u - p)); }, phases[i]);
            // The lower leg folds only in the half period before landing, while the upper leg
            // swings forward, and stays straight while the foot moves back. With phase 0.25 the
            // fold peaks at u = 0.
            Swing(
                c, legs[i].lower, X, period, 12,
                [](float u, float p) { return 0.6f * std::max(0.0f, -std::sin(2 * kPi * (u - p))); },
                phases[i]);
            // The foot is planted when its swing forward ends.
            float plant = std::fmod(phases[i] + 1.0f, 1.0f) * period;
            c.events.push_back({plant, "OnFootfall", legs[i].name});
        }
        std::vector<float> t;
        std::vector<Vec3> pos;
        for (int k = 0; k <= 8; ++k) {
            t.push_back(period * static_cast<float>(k) / 8);
            // A translation key replaces the rest pose, so the rest position is added in; it is
            // usable as a local one because the armature sits at the origin. The hips rise and
            // fall twice per stride: in a trot at size 1, 0.98 at 0 s and 0.92 at 0.175 s.
            pos.push_back(rig.world[static_cast<size_t>(hips)] +
                          Vec3(0, bob * s * std::cos(4 * kPi * static_cast<float>(k % 8) / 8), 0));
        }
        c.Translation(hips, t, pos);
        // Events were added leg by leg, not by time. The walk comes out as LegHL, LegFL, LegHR,
        // LegFR; in the trot two feet land together, and the stable sort keeps them in leg order.
        std::stable_sort(c.events.begin(), c.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
        doc.clips.push_back(std::move(c));
    };
    const float walk[4] = {0.25f, 0.75f, 0.0f, 0.5f}; // LF, RF, LH, RH: lateral four-beat
    const float trot[4] = {0.0f, 0.5f, 0.5f, 0.0f};   // diagonal pairs
    gait("walk", 1.2f, walk, 0.012f);
    gait("trot", 0.7f, trot, 0.03f);
    {
        Clip shake;
        shake.name = "shake";
        // Two swings that die away: the keys between the zeros are about 0.31, -0.22, 0.13 and
        // -0.04 radians. The clip does not loop, and it ends at the rest angle.
        Swing(
            shake, head, Z, 0.8f, 8, [](float u, float) { return 0.35f * std::sin(4 * kPi * u) * (1 - u); },
            0);
        shake.events.push_back({0.4f, "OnShake", ""});
        doc.clips.push_back(std::move(shake));
    }
    return doc;
}

// The least a drawable document needs: positions, indices and one node. Normals, uvs and material
// are left at their defaults.
Document SampleTriangle() {
    Document d;
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.indices = {0, 1, 2};
    Node n;
    n.name = "tri";
    n.mesh = d.AddMesh(m);
    d.AddNode(n);
    return d;
}

Document SampleSignpost() {
    Document doc;
    Image wood;
    wood.name = "boards";
    wood.width = wood.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Blocks four pixels wide share a shade, and every fourth row is 0.2 darker, like a
            // gap between boards. g stays within 0.35 to 0.8 and is stored directly, without the
            // Srgb curve.
            const float g = 0.55f + 0.25f * Hash(x / 4, y) + ((y % 4 == 0) ? -0.2f : 0.0f);
            wood.rgba.insert(wood.rgba.end(), {Byte(g), Byte(g * 0.75f), Byte(g * 0.5f), 255});
        }
    Material board;
    board.name = "board";
    board.baseColorTexture = doc.AddImage(wood);
    Material post;
    post.name = "post";
    post.baseColor = Vec4(0.3f, 0.2f, 0.12f, 1);
    post.metallic = 0;
    post.roughness = 1;
    Mesh sign = Box(Vec3(1.0f, 0.4f, 0.06f));
    sign.name = "sign";
    sign.material = doc.AddMaterial(board);
    Mesh pole = Box(Vec3(0.1f, 1.5f, 0.1f));
    pole.name = "pole";
    pole.material = doc.AddMaterial(post);
    Node root;
    root.name = "Post";
    root.mesh = doc.AddMesh(pole);
    root.translation = Vec3(0, 0.75f, 0);
    const int r = doc.AddNode(root);
    Node board1;
    board1.name = "Board";
    board1.parent = r;
    board1.mesh = doc.AddMesh(sign);
    // Relative to the post, so the board's origin is at (0.3, 1.25, 0.08) in the model. 0.08 is
    // half the pole's depth plus half the board's, 0.05 + 0.03.
    board1.translation = Vec3(0.3f, 0.5f, 0.08f);
    board1.rotation = glm::angleAxis(0.1f, Vec3(0, 0, 1));
    doc.AddNode(board1);
    return doc;
}

Document SampleTinySkinned() {
    Document doc;
    Node root;
    root.name = "Root";
    const int r = doc.AddNode(root);
    Node tip;
    tip.name = "Tip";
    tip.parent = r;
    tip.translation = Vec3(0, 0.5f, 0);
    const int t = doc.AddNode(tip);
    // The middle ring lies at the Tip joint, giving the bar vertices where it bends.
    Mesh bar = Tube({{{0, 0, 0}, 0.05f, 0.05f}, {{0, 0.5f, 0}, 0.05f, 0.05f}, {{0, 1, 0}, 0.05f, 0.05f}}, 4);
    bar.name = "bar";
    // 0 and 1 are places in the skin's joint list {r, t} below, so the two must keep the same
    // order.
    SkinToBones(bar, {{0, {0, 0, 0}, {0, 0.5f, 0}, 0.2f}, {1, {0, 0.5f, 0}, {0, 1, 0}, 0.2f}});
    Image checks;
    checks.name = "checks";
    checks.width = checks.height = 4;
    for (int i = 0; i < 16; ++i) {
        // Adding the row number i / 4 shifts every other row by one: pixel 0 is dark, and pixel 4,
        // which starts the second row, is light.
        const uint8_t v = ((i + i / 4) % 2) ? 255 : 40;
        checks.rgba.insert(checks.rgba.end(), {v, v, v, 255});
    }
    Material m;
    m.name = "checks";
    m.baseColorTexture = doc.AddImage(checks);
    bar.material = doc.AddMaterial(m);
    // The inverse bind matrices stay empty, so they are taken from the rest pose.
    doc.AddSkin({"bar_skin", {r, t}, {}, r});
    Node body;
    body.name = "Bar";
    body.mesh = doc.AddMesh(bar);
    body.skin = 0;
    doc.AddNode(body);
    Clip bend;
    bend.name = "bend";
    bend.loop = true;
    // The first and last keys are the same identity rotation, so the loop closes. The event below
    // falls on the middle key, where the bend is greatest.
    bend.Rotation(t, {0, 0.5f, 1}, {Quat(1, 0, 0, 0), glm::angleAxis(0.8f, Vec3(0, 0, 1)), Quat(1, 0, 0, 0)});
    bend.events.push_back({0.5f, "OnBent", "tip"});
    doc.clips.push_back(bend);
    return doc;
}

} // namespace meshkit
