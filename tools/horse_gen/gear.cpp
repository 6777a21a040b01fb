/*
 * Builds the horse's tack and novelty items as signed distance fields, then meshes, skins, unwraps
 * and paints them. BuildGear fills a Ctx with the body's field and barrel measures, and the item
 * functions use it to put shapes on the hide and queue an ItemSpec each. Once the plan is full,
 * worker threads run Make on its entries, and the results are appended to HorseParts in plan
 * order. Shapes and paint functions keep a pointer to the Ctx, so it must stay put and unchanged
 * until those threads end. Part names tie geometry to colour: the paint function gets the name of
 * the nearest named shape.
 */
#include "tools/horse_gen/gear.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>

#include "tools/horse_gen/bake.h"
#include "tools/horse_gen/body.h"
#include "tools/horse_gen/skin.h"
#include "tools/horse_gen/unwrap.h"

namespace hg {

namespace {

// Palettes hold linear colours so that mixing and darkening work on light values; Make converts
// back to sRGB when it writes texels.
vec3 Lin(const char* hex) { return SrgbToLinear(ParseColor(hex)); }

// The colours of one gear set.
struct Palette {
    // Filled by position in Sets and BuildGear, so reordering these fields would silently swap
    // colours.
    vec3 main, second, trim, metal;
};

// The cut decides the outline and thickness, through ClothFor, while the pattern changes only the
// painted colour. Any cut can therefore go with any pattern.
enum class ClothCut { Classic, Square, Shaped, Western, Round };
enum class ClothPattern { Plain, Stars, Stripes, Plaid, Zigzag, Rainbow, Hearts };
enum class SaddleKind { English, Jumping, Dressage, Western, Pony };
enum class BridleKind { Snaffle, Flash, Double, Western, Pony };
enum class WrapKind { Bandage, Boot };

// Sets fills this by position too, so a new field belongs at the end with a default, as studs has;
// sets that leave studs out get false.
struct SetStyle {
    std::string name;
    Palette cloth, saddle, bridle, wraps;
    ClothCut cut;
    ClothPattern pattern;
    SaddleKind saddleKind;
    BridleKind bridleKind;
    WrapKind wrapKind;
    bool studs = false;  // gems on the browband
};

// The first entry must stay the default set, because BuildGear takes the trim and metal of the
// colour variants from Sets()[0]. Each name becomes the suffix of four item names, such as
// "Saddle_Pony", so a duplicate would give two items the same name.
std::vector<SetStyle> Sets() {
    auto P = [](const char* a, const char* b, const char* c, const char* d) { return Palette{Lin(a), Lin(b), Lin(c), Lin(d)}; };
    return {
        {"Default", P("#22356b", "#1b2a55", "#f2f0ea", "#c9c9cc"), P("#6b3a1e", "#4e2a15", "#3a2010", "#c9c9cc"),
         P("#5a3019", "#5a3019", "#3a2010", "#c9c9cc"), P("#f3f1ec", "#e2ded6", "#d0ccc4", "#c9c9cc"), ClothCut::Classic,
         ClothPattern::Plain, SaddleKind::English, BridleKind::Snaffle, WrapKind::Bandage},
        {"Pony", P("#f28cc0", "#f7b5d6", "#ffffff", "#e8c65a"), P("#9b6ad1", "#7e4fb8", "#f7b5d6", "#e8c65a"),
         P("#f06aa8", "#ffffff", "#9b6ad1", "#e8c65a"), P("#f7a8cf", "#ffffff", "#9b6ad1", "#e8c65a"), ClothCut::Round,
         ClothPattern::Hearts, SaddleKind::Pony, BridleKind::Pony, WrapKind::Bandage, true},
        {"Appaloosa", P("#2aa39a", "#c8643c", "#f1e2c4", "#c9c9cc"), P("#b98548", "#8a5c2e", "#2aa39a", "#c9c9cc"),
         P("#8a5c2e", "#2aa39a", "#c8643c", "#c9c9cc"), P("#c8643c", "#f1e2c4", "#2aa39a", "#c9c9cc"), ClothCut::Western,
         ClothPattern::Zigzag, SaddleKind::Western, BridleKind::Western, WrapKind::Boot},
        {"Shire", P("#1f5a34", "#9c1f27", "#e8c65a", "#d8b04a"), P("#1e1a18", "#141110", "#d8b04a", "#d8b04a"),
         P("#1e1a18", "#1e1a18", "#d8b04a", "#d8b04a"), P("#1f5a34", "#174428", "#e8c65a", "#d8b04a"), ClothCut::Square,
         ClothPattern::Plaid, SaddleKind::English, BridleKind::Snaffle, WrapKind::Bandage, true},
        {"ShowJumping", P("#f4f4f2", "#e8e8e6", "#1d2f6b", "#d0d0d4"), P("#1c1a19", "#121110", "#1c1a19", "#d0d0d4"),
         P("#1c1a19", "#f4f4f2", "#1c1a19", "#d0d0d4"), P("#1d2f6b", "#162452", "#f4f4f2", "#d0d0d4"), ClothCut::Shaped,
         ClothPattern::Plain, SaddleKind::Jumping, BridleKind::Flash, WrapKind::Boot},
        {"Western", P("#b3262a", "#f0e0c0", "#2b2b2b", "#d9d9dc"), P("#7a4a22", "#5e3718", "#c9a067", "#d9d9dc"),
         P("#6a3e1c", "#6a3e1c", "#d9d9dc", "#d9d9dc"), P("#6a3e1c", "#553116", "#c9a067", "#d9d9dc"), ClothCut::Western,
         ClothPattern::Stripes, SaddleKind::Western, BridleKind::Western, WrapKind::Boot},
        {"Dressage", P("#141414", "#1c1c1c", "#d9b552", "#d9b552"), P("#161514", "#0f0e0e", "#161514", "#d0d0d4"),
         P("#161514", "#f4f4f2", "#161514", "#d9b552"), P("#f4f4f2", "#e6e4de", "#d9b552", "#d9b552"), ClothCut::Square,
         ClothPattern::Plain, SaddleKind::Dressage, BridleKind::Double, WrapKind::Bandage, true},
        {"Unicorn", P("#c9a6f0", "#f7a8c8", "#fff3c0", "#e9c25a"), P("#f7f5fb", "#ebe4f5", "#e9c25a", "#e9c25a"),
         P("#f7a8c8", "#9fc8f5", "#e9c25a", "#e9c25a"), P("#c9a6f0", "#9fc8f5", "#f7a8c8", "#e9c25a"), ClothCut::Shaped,
         ClothPattern::Rainbow, SaddleKind::English, BridleKind::Pony, WrapKind::Bandage, true},
    };
}

// Coin items: the default shapes in more colours.
std::vector<std::pair<std::string, vec3>> ColourChoices() {
    return {{"Red", Lin("#b3262a")}, {"Green", Lin("#2f7a3c")}, {"Purple", Lin("#6e3f9c")}, {"Sky", Lin("#5aa7e0")},
            {"Black", Lin("#1c1a19")}};
}

// What the item functions share. Lengths are given as multiples of S so that gear grows with the
// horse. The axisY and radius fields must be set before Arc, BarrelPoint or TopY is called, since
// BarrelPoint divides by radius and all three measure from the axis.
struct Ctx {
    HorseParts& h;
    const Skeleton& s;
    float S;
    vec3 saddle;
    float axisY, radius;  // the barrel's axis height and radius at the saddle
    HeadFrame head;
    // Index i means the same vertex in bodyPos and bodySkin; SkinAt relies on that.
    std::vector<vec3> bodyPos;
    std::vector<Skin4> bodySkin;
    std::vector<struct ItemSpec> plan;

    // Distance to the hide: positive outside the body, negative inside, as Shell and Surface
    // expect.
    float Body(vec3 p) const { return h.bodyField.Distance(p); }
    // Angle round the barrel from the spine (0) down the side (pi/2), as a length along the hide.
    float Arc(vec3 p) const { return std::atan2(std::fabs(p.x), p.y - axisY) * radius; }
    // The body's surface point met from `from` looking at `to`.
    vec3 Surface(vec3 from, vec3 to) const {
        // The two points must differ, because d is divided by its own length.
        vec3 d = to - from;
        float len = glm::length(d);
        d /= len;
        float t = 0;
        // Marches along the ray, moving 0.8 of the reported distance each time so that a field
        // that slightly overstates it is not stepped through. A distance of 0.1 moves 0.08, and
        // the floor of 0.0005 keeps near-grazing rays going. A start already inside the body stops
        // at once and returns `from`; a ray that travels its whole length without a hit returns
        // `to`.
        for (int i = 0; i < 300 && t < len; ++i) {
            float sd = Body(from + d * t);
            if (sd < 0.0005f) break;
            t += std::max(sd * 0.8f, 0.0005f);
        }
        return from + d * std::min(t, len);
    }
    // Surface point round the barrel at length z and arc a (side: +1 left, -1 right).
    vec3 BarrelPoint(float z, float arc, float side) const {
        // Undoes Arc: a length of radius * pi / 2 gives an angle of pi / 2 and so a direction
        // straight out to the side. The march starts 1.5 radii out, which must lie outside the
        // body, or the start point itself comes back.
        float ang = arc / radius;
        vec3 dir(side * std::sin(ang), std::cos(ang), 0);
        vec3 axis(0, axisY, z);
        return Surface(axis + dir * (1.5f * radius), axis);
    }
    // Surface point of the head: `along` its length, `angle` round it (0 the face, + to the left).
    vec3 HeadPoint(float along, float angle) const {
        // Marches inwards from 0.4 * S out, towards a centre line inside the head. Angles of -pi
        // and pi give the same direction, which lets a noseband close on itself.
        vec3 c = head.At(along, 0, -0.04f * S);
        vec3 dir = head.up * std::cos(angle) + head.side * std::sin(angle);
        return Surface(c + dir * (0.4f * S), c);
    }
    // Borrows the weights of the nearest body vertex, so gear bends exactly as the hide beneath it
    // does. It scans every vertex on each call, compares squared distances, and keeps the first on
    // a tie. The body mesh must not be empty.
    Skin4 SkinAt(vec3 p) const {
        size_t best = 0;
        float bd = 1e30f;
        for (size_t i = 0; i < bodyPos.size(); ++i) {
            float d = glm::dot(bodyPos[i] - p, bodyPos[i] - p);
            if (d < bd) bd = d, best = i;
        }
        return bodySkin[best];
    }
};

// Distance to a rounded rectangle in the plane of (length, arc) round the barrel.
float RoundRect(float z, float arc, float zc, float ac, float hz, float ha, float rc) {
    // Negative inside, zero on the edge. The corner radius rc should not exceed either half size.
    // At the centre, with hz 0.2, ha 0.1 and rc 0.05, q is (-0.15, -0.05), so the result is -0.05
    // - 0.05 = -0.1, the distance to the nearer edge.
    vec2 q(std::fabs(z - zc) - hz + rc, std::fabs(arc - ac) - ha + rc);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - rc;
}

// A layer of the given thickness lying on the hide (offsets from the body's surface).
SdfNode Shell(const Ctx& c, float inner, float outer, vec3 center, float radius) {
    // The field is negative only where the distance to the hide lies between inner and outer. With
    // inner 0.006 and outer 0.04, a point 0.02 off the hide gives max(-0.02, -0.014) = -0.014. A
    // negative inner sinks the layer into the body so that no gap shows. Only the pointer to the
    // Ctx is captured.
    const Ctx* cp = &c;
    return Leaf(std::make_shared<FuncShape>(
        [cp, inner, outer](vec3 p) {
            float d = cp->Body(p);
            return std::max(d - outer, inner - d);
        },
        center, radius));
}

// Wraps a plain function as a leaf, with a sphere that has to enclose the part wanted. These
// leaves get no name, so Make passes over them when it looks for the part to paint. The function
// runs on a worker thread and must not write shared state.
SdfNode Region(std::function<float(vec3)> f, vec3 center, float radius) {
    return Leaf(std::make_shared<FuncShape>(std::move(f), center, radius));
}

// Distance to a polyline (straps follow the hide along it).
float PolylineDistance(const std::vector<vec3>& pts, vec3 p) {
    // Fewer than two points leave this huge value, so such a path makes no strap. The small floor
    // in the division below keeps repeated points from dividing by zero.
    float best = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        vec3 a = pts[i], ab = pts[i + 1] - a;
        float t = Saturate(glm::dot(p - a, ab) / std::max(1e-12f, glm::dot(ab, ab)));
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

// A thin shell on the hide, cut to within half the width of the path. The path should already lie
// on the surface, as HeadPoint gives it, or the shell and the region may not meet. The shell goes
// in first because callers name children[0] as the strap's part.
SdfNode Strap(const Ctx& c, std::vector<vec3> path, float width, float thick) {
    vec3 lo(1e9f), hi(-1e9f);
    for (vec3 p : path) lo = glm::min(lo, p), hi = glm::max(hi, p);
    vec3 center = (lo + hi) * 0.5f;
    // Half the diagonal of the path's box reaches its furthest point, and the added width leaves
    // room for the strap's edge.
    float radius = glm::length(hi - lo) * 0.5f + width;
    auto region = Region([path, width](vec3 p) { return PolylineDistance(path, p) - width * 0.5f; }, center, radius);
    return IntersectOf(0.002f * c.S, {Shell(c, -0.002f * c.S, thick, center, radius), std::move(region)});
}

// An ellipsoid with one radius per axis; the default quaternion, w first, means no turn.
std::shared_ptr<Shape> Ball(vec3 center, vec3 r, quat q = quat(1, 0, 0, 0)) { return std::make_shared<Ellipsoid>(center, r, q); }

// A ring with two radii, so it can be oval. Callers treat it as lying in its own xy plane and use
// q to turn z onto the ring's axis.
std::shared_ptr<Shape> Loop(vec3 center, vec2 major, float minor, quat q) {
    return std::make_shared<Torus>(center, major, minor, q);
}

// A round bar through the points. The radius runs from r0 to r1 by point number, not by length:
// with three points the middle one gets the average. The first and last points must differ, since
// the direction between them is normalised.
std::shared_ptr<Shape> Rod(std::vector<vec3> pts, float r0, float r1, int bone = -1) {
    std::vector<hg::Ring> rings;
    for (size_t i = 0; i < pts.size(); ++i) {
        hg::Ring q;
        q.center = pts[i];
        float t = float(i) / float(std::max<size_t>(1, pts.size() - 1));
        q.width = q.up = q.down = Mix(r0, r1, t);
        q.bone = bone;
        rings.push_back(q);
    }
    vec3 d = glm::normalize(pts.back() - pts.front());
    // The hint must not run along the rod, so rods that are close to vertical use z instead of y.
    vec3 hint = std::fabs(d.y) > 0.9f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    return std::make_shared<Tube>(rings, hint);
}

// One planned item. Its shape can be built only once, because Make moves it out.
struct ItemSpec {
    std::string name;
    SdfNode shape;
    // Colour (linear) at a point of the item; parts name the nearest leaf shape's name.
    std::function<vec3(vec3 p, vec3 n, const std::string& part)> paint;
    // Budget for the meshed shape alone; the extras come on top of it.
    size_t triangles = 900;
    // Cell size before scaling; Make multiplies it by S.
    float cell = 0.006f;
    int texture = 128;
    float roughness = 0.65f, metallic = 0;
    int bone = -1;  // -1: follow the hide under it; else one bone
    // Ready-made parts (reins) added to the meshed shape, each with its part name; their
    // vertices keep their own weights.
    std::vector<std::pair<std::string, Mesh>> extras;
};

// A tube mesh straight from rings (for long thin parts that would make meshing slow).
Mesh TubeMesh(const std::vector<hg::Ring>& rings, int sides) {
    Mesh m;
    size_t n = rings.size();
    // This normal is carried from ring to ring and only straightened against each new direction,
    // so the tube doesn't twist between rings.
    vec3 N(0, 1, 0);
    for (size_t i = 0; i < n; ++i) {
        // The direction comes from the neighbours on both sides, or from the one neighbour at an
        // end. At least two rings with different centres are needed.
        vec3 T = glm::normalize(rings[std::min(n - 1, i + 1)].center - rings[i > 0 ? i - 1 : 0].center);
        // Once N runs almost along the tube, the projection below would leave next to nothing to
        // normalise, so it starts again from x.
        if (std::fabs(glm::dot(N, T)) > 0.95f) N = vec3(1, 0, 0);
        N = glm::normalize(N - T * glm::dot(N, T));
        vec3 B = glm::cross(T, N);
        // The whole circle shares one set of weights: bone2 takes the blend and bone takes the
        // rest. A negative bone2 means there is no second bone.
        std::vector<BoneShare> sh{{rings[i].bone, 1 - rings[i].blend}};
        if (rings[i].bone2 >= 0) sh.push_back({rings[i].bone2, rings[i].blend});
        Skin4 sk = TopFour(sh);
        for (int k = 0; k < sides; ++k) {
            float a = 2 * kPi * float(k) / float(sides);
            // Width goes along B and up along N, which gives an oval section. A ring's down is not
            // read here, so the section is the same above and below.
            vec3 d = B * std::cos(a) * rings[i].width + N * std::sin(a) * rings[i].up;
            m.pos.push_back(rings[i].center + d);
            m.nrm.push_back(glm::normalize(B * std::cos(a) + N * std::sin(a)));
            m.skin.push_back(sk);
        }
    }
    for (size_t i = 0; i + 1 < n; ++i)
        for (int k = 0; k < sides; ++k) {
            // a and b are neighbours on this ring, cc and d the ones after them on the next ring.
            // The remainder closes the circle: with 6 sides, i = 1 and k = 5 give a = 11, b = 6,
            // cc = 17 and d = 12.
            uint32_t a = uint32_t(i * size_t(sides) + size_t(k)), b = uint32_t(i * size_t(sides) + size_t((k + 1) % sides));
            uint32_t cc = a + uint32_t(sides), d = b + uint32_t(sides);
            m.idx.insert(m.idx.end(), {a, d, b, a, cc, d}); // facing out: only fronts are drawn
        }
    // Caps.
    for (int end = 0; end < 2; ++end) {
        // Each end gets a centre vertex and a fan to the ring's existing vertices. The centre's
        // normal points away from the neighbouring ring.
        size_t r = end == 0 ? 0 : n - 1;
        uint32_t c = uint32_t(m.pos.size());
        m.pos.push_back(rings[r].center);
        m.nrm.push_back(glm::normalize(rings[r].center - rings[end == 0 ? 1 : n - 2].center));
        m.skin.push_back(m.skin[r * size_t(sides)]);
        for (int k = 0; k < sides; ++k) {
            uint32_t a = uint32_t(r * size_t(sides) + size_t(k)), b = uint32_t(r * size_t(sides) + size_t((k + 1) % sides));
            // Seen from outside, the ring runs opposite ways at the two ends, so the corner order
            // is swapped to keep both caps facing out.
            if (end == 0) m.idx.insert(m.idx.end(), {c, a, b});
            else m.idx.insert(m.idx.end(), {c, b, a});
        }
    }
    return m;
}

// The result of one planned item. When nothing could be meshed, ok stays false and BuildGear
// leaves the item out.
struct Made {
    bool ok = false;
    GearPiece piece;
    Image texture;
    GearMaterial material;
};

// Turns one planned item into a skinned, textured mesh. It runs on several threads at once, so it
// reads the Ctx without changing it and writes only to its own spec and result. The order matters:
// skin the meshed shape, append the extras, unwrap the whole, then bake.
Made Make(const Ctx& c, ItemSpec& spec) {
    Made out;
    Sdf sdf;
    sdf.root = std::move(spec.shape);
    sdf.Finalize();
    vec3 lo, hi;
    FieldBounds(sdf, 0.01f * c.S, lo, hi);
    // The shapes' bounds are loose (regions are given generous spheres): find the item's own box
    // by splitting boxes that may hold surface before meshing finely.
    {
        lo = glm::max(lo, sdf.root.center - vec3(sdf.root.radius));
        hi = glm::min(hi, sdf.root.center + vec3(sdf.root.radius));
        vec3 tlo(1e9f), thi(-1e9f);
        float minCell = 0.015f * c.S;
        // Works like an octree: a box is dropped when the field at its middle is larger than the
        // box's half diagonal, as no surface can then be inside. A cube with an edge of 0.1 has a
        // half diagonal of 0.087 and goes when the distance exceeds 0.104. The factor 1.2 leaves
        // room for blended fields, which aren't exact distances.
        std::function<void(vec3, vec3)> split = [&](vec3 a, vec3 b) {
            vec3 mid = (a + b) * 0.5f;
            float half = glm::length(b - a) * 0.5f;
            if (std::fabs(sdf.Distance(mid)) > half * 1.2f) return;
            // Testing x alone is enough because the boxes are cubes. From an edge of 1.0 and a
            // limit of 0.015, seven halvings reach 0.0078.
            if (b.x - a.x <= minCell) {
                tlo = glm::min(tlo, a);
                thi = glm::max(thi, b);
                return;
            }
            for (int q = 0; q < 8; ++q) {
                // The bits of q choose the half on each axis: q = 5 takes the upper x, lower y and
                // upper z.
                vec3 qa((q & 1) ? mid.x : a.x, (q & 2) ? mid.y : a.y, (q & 4) ? mid.z : a.z);
                vec3 qb((q & 1) ? b.x : mid.x, (q & 2) ? b.y : mid.y, (q & 4) ? b.z : mid.z);
                split(qa, qb);
            }
        };
        // Starting from a cube with the longest edge keeps all the children cubes, as the size
        // test above needs.
        float edge = std::max(hi.x - lo.x, std::max(hi.y - lo.y, hi.z - lo.z));
        split(lo, lo + vec3(edge));
        // No box was kept, so tlo and thi still have their crossed starting values and the item
        // has no surface.
        if (tlo.x > thi.x) return out;
        // One small cell of margin keeps the surface away from the edge of the meshing box.
        lo = tlo - vec3(minCell);
        hi = thi + vec3(minCell);
    }
    SurfaceOptions so;
    so.cell = spec.cell * c.S;
    so.targetTriangles = spec.triangles;
    so.maxError = 0.006f * c.S;  // the triangle budget decides
    so.threads = 1;              // items are made side by side
    Mesh m = Polygonize(sdf, lo, hi, so);
    if (m.idx.empty()) return out;
    // Weights are set before the extras are appended, because those bring their own and must not
    // be overwritten.
    m.skin.resize(m.pos.size());
    for (size_t i = 0; i < m.pos.size(); ++i) {
        if (spec.bone >= 0) {
            Skin4 sk;
            // Only the bone number is filled in; this counts on a fresh Skin4 giving its first
            // slot the full weight.
            sk.bone[0] = uint16_t(spec.bone);
            m.skin[i] = sk;
        } else {
            m.skin[i] = c.SkinAt(m.pos[i]);
        }
    }
    // Extras skip the meshing, so the bake can tell them apart only by triangle number. Unwrap
    // must therefore keep the triangles in order.
    std::vector<std::pair<size_t, std::string>> extraFrom;  // first triangle of each extra part
    for (auto& [part, mesh] : spec.extras) {
        extraFrom.push_back({m.idx.size() / 3, part});
        m.Append(mesh);
    }
    UnwrapOptions uo;
    uo.textureSize = spec.texture;
    uo.padding = 2;
    Unwrap(m, uo);
    std::vector<const Shape*> leaves = sdf.Solids();
    Image tex = BakeTexture(
        m, spec.texture,
        [&](const TexelPoint& tp) {
            // Searching from the back finds the part that starts last at or before this triangle.
            // With starts at 1000 and 1200, triangle 1250 matches the second part and 1100 the
            // first, while 900 matches neither and goes on to the shapes below.
            for (auto it = extraFrom.rbegin(); it != extraFrom.rend(); ++it)
                if (tp.tri >= it->first) return vec4(LinearToSrgb(spec.paint(tp.pos, tp.nrm, it->second)), 1);
            // The smallest signed distance wins, so where parts overlap the texel goes to the one
            // it lies deepest in. Unnamed leaves, such as the regions that trim a shell, are
            // passed over; otherwise they could win and hide the real part.
            const Shape* nearest = nullptr;
            float bd = 1e9f;
            for (const Shape* s : leaves) {
                if (s->name.empty()) continue;
                float d = s->Distance(tp.pos);
                if (d < bd) bd = d, nearest = s;
            }
            vec3 col = spec.paint(tp.pos, tp.nrm, nearest ? nearest->name : std::string());
            return vec4(LinearToSrgb(col), 1);
        },
        1, 3);
    out.ok = true;
    out.material.name = spec.name;
    out.material.roughness = spec.roughness;
    out.material.metallic = spec.metallic;
    out.texture = std::move(tex);
    // The material index is only known once all the items are done, so BuildGear sets it.
    out.piece = {spec.name, std::move(m), 0};
    return out;
}

// Items are planned first, then made side by side; they land in plan order, so the output does
// not depend on the threads.
void Emit(Ctx& c, ItemSpec spec) { c.plan.push_back(std::move(spec)); }

// Changes the shared shape itself and hands the same pointer back, so the call can sit inside an
// expression.
std::shared_ptr<Shape> Named(std::shared_ptr<Shape> s, const char* name) {
    s->name = name;
    return s;
}

SdfNode NamedLeaf(std::shared_ptr<Shape> s, const char* name) { return Leaf(Named(std::move(s), name)); }

// ------------------------------------------------------------------ saddle cloths

struct ClothShape {
    // A rounded rectangle unrolled on the barrel: zc is its centre along the horse, hz half its
    // length, ha how far it hangs down each side from the spine, and rc its corner radius. The
    // last field is the thickness off the hide.
    float zc, hz, ha, rc, thick;
};

// Cloths sit a little behind the saddle's centre. The final return repeats the Classic sizes for a
// value outside the enum.
ClothShape ClothFor(const Ctx& c, ClothCut cut) {
    float S = c.S, z = c.saddle.z - 0.03f * S;
    switch (cut) {
    case ClothCut::Classic: return {z, 0.29f * S, 0.46f * S, 0.07f * S, 0.012f * S};
    case ClothCut::Square: return {z, 0.33f * S, 0.50f * S, 0.035f * S, 0.012f * S};
    case ClothCut::Shaped: return {z + 0.01f * S, 0.25f * S, 0.42f * S, 0.15f * S, 0.014f * S};
    case ClothCut::Western: return {z, 0.33f * S, 0.42f * S, 0.03f * S, 0.024f * S};
    case ClothCut::Round: return {z, 0.27f * S, 0.42f * S, 0.17f * S, 0.013f * S};
    }
    return {z, 0.29f * S, 0.46f * S, 0.07f * S, 0.012f * S};
}

float StarShape(vec2 q, float r) {
    // Inside test of a five-pointed star (0 outside, 1 inside, soft edge).
    float ang = std::atan2(q.y, q.x);
    float k = std::fmod(ang + 10 * kPi, 2 * kPi / 5) - kPi / 5;
    float rr = glm::length(q) / r;
    float edge = 0.5f + 0.5f * std::cos(k * 5) * 0.0f;
    // The cosine peaks five times round the circle, so the outline swings between 0.45 and 1.0 of
    // r, and the cube narrows the points. One peak lies at -pi / 2, which is up the horse's side
    // because arc grows downwards.
    float limit = Mix(0.45f, 1.0f, std::pow(std::fabs(std::cos(2.5f * (ang + kPi / 2))), 3.0f));
    (void)edge;
    return Smooth(limit + 0.05f, limit - 0.05f, rr);
}

// Uses the sign of an implicit heart curve, so the edge is hard, unlike the star's. The flip of y
// makes the heart stand upright, again because arc grows downwards. At the centre y becomes 0.25,
// a is -0.4375 and v about -0.084, which is inside.
float HeartShape(vec2 q, float r) {
    q /= r;
    q.y = -q.y + 0.25f;
    float a = q.x * q.x + q.y * q.y - 0.5f;
    float v = a * a * a - q.x * q.x * q.y * q.y * q.y * 0.8f;
    return v < 0 ? 1.0f : 0.0f;
}

// One rectangle centred on the spine makes the whole cloth, as Arc gives equal lengths on both
// sides. The paint function measures with the same Arc and RoundRect as the shape, so trim and
// patterns follow the real edge. It copies the palette and sizes because it runs long after this
// function returns.
void SaddleCloth(Ctx& c, const std::string& name, ClothCut cut, ClothPattern pattern, const Palette& pal) {
    ClothShape cs = ClothFor(c, cut);
    vec3 center(0, c.axisY + c.radius * 0.4f, cs.zc);
    float rad = std::max(cs.hz, c.radius * 1.3f) + 0.1f * c.S;
    const Ctx* cp = &c;
    auto region = Region([cp, cs](vec3 p) { return RoundRect(p.z, cp->Arc(p), cs.zc, 0, cs.hz, cs.ha, cs.rc); }, center, rad);
    ItemSpec it;
    it.name = name;
    it.shape = IntersectOf(0.004f * c.S, {Shell(c, -0.004f * c.S, cs.thick, center, rad), std::move(region)});
    // The shell was passed first, so children[0] is the layer itself and the region stays unnamed.
    // The saddle, strap, wrap and bonnet code rely on the same order.
    it.shape.children[0].shape->name = "cloth";
    float S = c.S;
    it.paint = [cp, cs, pattern, pal, S](vec3 p, vec3 n, const std::string&) {
        float z = p.z - cs.zc, arc = cp->Arc(p);
        // Depth in from the edge, positive inside the cloth.
        float inset = -RoundRect(p.z, arc, cs.zc, 0, cs.hz, cs.ha, cs.rc);
        vec3 col = pal.main;
        switch (pattern) {
        case ClothPattern::Plain: break;
        case ClothPattern::Stripes: {
            // Stripes are a ninth of S wide. An arc of 0.02 * S gives 0.18, the main colour, and
            // 0.15 * S gives 1.35, the second. Adding 100, here and in the other patterns, keeps
            // the value positive, since fmod keeps the sign of its input.
            float b = std::fmod(arc / S * 9.0f + 100, 2.0f);
            col = b < 1 ? pal.main : pal.second;
            // Shifting by half a stripe puts this thin line down the middle of each main-coloured
            // stripe.
            if (std::fabs(std::fmod(arc / S * 9.0f + 100.5f, 2.0f) - 1) < 0.12f) col = pal.trim;
            break;
        }
        case ClothPattern::Plaid: {
            // Both values run from 0 to 1 across each check, with eight checks to S. Broad bars
            // fill the first 0.28, and the thin trim lines near 0.6 are tested last so that they
            // cross over the bars.
            float a = std::fmod(z / S * 8.0f + 100, 1.0f), b = std::fmod(arc / S * 8.0f + 100, 1.0f);
            col = pal.main;
            if (a < 0.28f || b < 0.28f) col = glm::mix(pal.main, pal.second, 0.75f);
            if (std::fabs(a - 0.6f) < 0.04f || std::fabs(b - 0.6f) < 0.04f) col = pal.trim;
            break;
        }
        case ClothPattern::Zigzag: {
            // The band repeats every third of S down the side. Along the horse, zig rises and
            // falls between 0 and 0.5 every 0.2 * S, which moves the centre of the second colour
            // between 0.75 and 1.25. The straight trim line at 0.3 stays clear of it.
            float band = std::fmod(arc / S * 6.0f + 100, 2.0f);
            float zig = std::fabs(std::fmod(z / S * 10.0f + 100, 2.0f) - 1) * 0.5f;
            col = std::fabs(band - 1 - zig + 0.25f) < 0.22f ? pal.second : pal.main;
            if (std::fabs(band - 0.3f) < 0.06f) col = pal.trim;
            break;
        }
        case ClothPattern::Rainbow: {
            static const char* bands[6] = {"#f7a8c8", "#c9a6f0", "#9fc8f5", "#a8ecd2", "#fff0a0", "#ffc6a0"};
            // Six equal bands from the spine to the lower edge: halfway down gives 3, the fourth
            // colour. The clamp covers points on or just past the edge, where the division reaches
            // 6.
            int i = std::clamp(int(arc / cs.ha * 6), 0, 5);
            col = SrgbToLinear(ParseColor(bands[i]));
            break;
        }
        case ClothPattern::Stars:
        case ClothPattern::Hearts: break;
        }
        // An emblem on each side, low behind the girth.
        if (pattern == ClothPattern::Hearts || pattern == ClothPattern::Rainbow || pattern == ClothPattern::Stars) {
            // Puts the origin at the emblem's centre. For the Shaped cut that is 0.1125 * S behind
            // the cloth's middle and about 0.26 * S down. Arc has no sign, so one test marks both
            // sides.
            vec2 q(z + cs.hz * 0.45f, arc - cs.ha * 0.62f);
            float m = pattern == ClothPattern::Hearts ? HeartShape(q, 0.07f * S) : StarShape(q, 0.075f * S);
            col = glm::mix(col, pal.trim, m);
        }
        // Trim round the edge, with a line of stitching inside it.
        if (inset < 0.03f * S) col = pal.trim;
        else if (std::fabs(inset - 0.045f * S) < 0.003f * S) col = glm::mix(col, pal.trim, 0.7f);
        // The inset test leaves the rim alone, whose own faces can also point down.
        if (n.y < -0.2f && inset > 0.01f * S && cp->Body(p) < 0.003f * S) col *= 0.6f;  // underside
        return col;
    };
    it.triangles = 800;
    it.texture = 128;
    Emit(c, std::move(it));
}

// ------------------------------------------------------------------ saddles

float TopY(const Ctx& c, float z) {
    // Marches straight down from well above the back to find its height at this length. With no
    // body below, it would return the axis height.
    vec3 p = c.Surface(vec3(0, c.axisY + 2 * c.radius, z), vec3(0, c.axisY, z));
    return p.y;
}

// Collects seat, flaps, girth and stirrups as named parts and blends them into one item. The
// layers are spaced by distance from the hide: the seat starts at 0.006 * S, within the thickness
// of every cloth cut, and the flaps lie between 0.032 and 0.040 * S, outside all of them.
void Saddle(Ctx& c, const std::string& name, SaddleKind kind, const Palette& pal) {
    const float S = c.S;
    const bool western = kind == SaddleKind::Western;
    const bool pony = kind == SaddleKind::Pony;
    float scale = pony ? 0.9f : 1.0f;
    float zc = c.saddle.z;
    float hz = (western ? 0.24f : 0.20f) * S * scale, ha = (western ? 0.25f : 0.21f) * S * scale;
    vec3 center(0, c.axisY + c.radius * 0.5f, zc);
    float rad = c.radius * 1.5f + 0.2f * S;
    const Ctx* cp = &c;
    std::vector<SdfNode> parts;
    // Seat and panels on the cloth.
    {
        auto region = Region([cp, zc, hz, ha, S](vec3 p) { return RoundRect(p.z, cp->Arc(p), zc, 0, hz, ha, 0.08f * S); },
                             center, rad);
        SdfNode seat = IntersectOf(0.006f * S, {Shell(c, 0.006f * S, (western ? 0.05f : 0.04f) * S, center, rad), std::move(region)});
        seat.children[0].shape->name = "seat";
        parts.push_back(std::move(seat));
    }
    float backZ = zc - hz * 0.85f, frontZ = zc + hz * 0.85f;
    // The back is not level, so cantle and pommel each take the height at their own length.
    float backY = TopY(c, backZ), frontY = TopY(c, frontZ);
    // Cantle behind, pommel in front.
    parts.push_back(NamedLeaf(Ball(vec3(0, backY + (western ? 0.07f : 0.045f) * S, backZ),
                                   vec3(0.12f, western ? 0.06f : 0.045f, 0.05f) * S * scale, RotX(0.4f)),
                              "cantle"));
    parts.push_back(NamedLeaf(Ball(vec3(0, frontY + (western ? 0.06f : 0.04f) * S, frontZ),
                                   vec3(western ? 0.12f : 0.085f, western ? 0.06f : 0.045f, 0.05f) * S * scale, RotX(-0.3f)),
                              "pommel"));
    if (western) {
        // A short post leaning forward with a flattened cap. The cap's centre is just past the
        // post's end, so the two join.
        vec3 base(0, frontY + 0.08f * S, frontZ + 0.01f * S);
        parts.push_back(NamedLeaf(Rod({base, base + vec3(0, 0.07f, 0.015f) * S}, 0.018f * S, 0.016f * S), "horn"));
        parts.push_back(NamedLeaf(Ball(base + vec3(0, 0.075f, 0.018f) * S, vec3(0.035f, 0.012f, 0.038f) * S), "horn"));
    }
    // Flaps (English) or skirts and fenders (western) down the sides.
    {
        float fz = zc + (kind == SaddleKind::Jumping ? 0.04f : 0.02f) * S;
        float fhz = (western ? 0.27f : kind == SaddleKind::Dressage ? 0.13f : 0.15f) * S * scale;
        // Centre and half height of the flap, measured as arc. The English flap runs from 0.15 to
        // 0.53 * S, so its top lies under the seat, which reaches 0.21 * S.
        float fa0 = (western ? 0.30f : 0.34f) * S * scale, fha = (western ? 0.22f : kind == SaddleKind::Dressage ? 0.24f : 0.19f) * S * scale;
        float slant = kind == SaddleKind::Jumping ? 0.45f : kind == SaddleKind::Dressage ? 0.08f : 0.2f;
        auto region = Region(
            [cp, fz, fhz, fa0, fha, slant, S](vec3 p) {
                float arc = cp->Arc(p);
                float z = p.z + (arc - fa0) * slant;  // the flap leans forward towards its bottom
                return RoundRect(z, arc, fz, fa0, fhz, fha, 0.05f * S);
            },
            center, rad);
        SdfNode flap = IntersectOf(0.003f * S, {Shell(c, 0.032f * S, 0.040f * S, center, rad), std::move(region)});
        flap.children[0].shape->name = "flap";
        parts.push_back(std::move(flap));
        if (kind == SaddleKind::Jumping || kind == SaddleKind::Dressage) {
            for (float side : {1.0f, -1.0f}) {
                float a = fa0 + fha * 0.1f;
                vec3 top = c.BarrelPoint(fz + fhz * 0.85f - (a - fa0) * slant, fa0 - fha * 0.5f, side);
                vec3 bot = c.BarrelPoint(fz + fhz * 0.75f - (fha * 0.8f) * slant, fa0 + fha * 0.6f, side);
                // The rolls are set 0.048 * S outwards, past the flap's outer face at 0.040 * S.
                // Their radius of up to 0.02 * S still overlaps the flap, so they merge with it.
                vec3 out = glm::normalize(vec3(side, 0, 0));
                parts.push_back(NamedLeaf(Rod({top + out * (0.048f * S), bot + out * (0.048f * S)}, 0.02f * S, 0.016f * S), "roll"));
            }
        }
    }
    // Girth (cinch) round the barrel behind the elbows.
    {
        // Placed along the horse from the front leg's middle joint, so the girth moves with the
        // breed's proportions.
        float zg = c.s.bones[size_t(c.s.legs[0].middle)].pos.z - 0.10f * S;
        // The girth exists only where arc exceeds this length. Arc grows down both sides to the
        // belly line, so the band closes underneath and leaves the upper barrel bare.
        float from = (western ? 0.5f : 0.5f) * S;
        auto region = Region(
            [cp, zg, from, S](vec3 p) { return std::max(std::fabs(p.z - zg) - 0.035f * S, from - cp->Arc(p)); }, center, rad);
        SdfNode girth = IntersectOf(0.003f * S, {Shell(c, -0.002f * S, 0.012f * S, center, rad), std::move(region)});
        girth.children[0].shape->name = "girth";
        parts.push_back(std::move(girth));
    }
    // Stirrups hang where the rider's feet go, on their leathers.
    for (const char* sfx : {"L", "R"}) {
        int foot = c.s.Need(std::string("RiderFoot") + sfx);
        vec3 f = c.s.bones[size_t(foot)].pos + vec3(0, -0.012f, 0.03f) * S;
        // Left or right comes from where the foot is, not from the bone's suffix.
        float side = f.x > 0 ? 1.0f : -1.0f;
        // The extra 0.05 * S sideways brings the leather out past the flap's outer face.
        vec3 hang = c.BarrelPoint(f.z + 0.02f * S, 0.3f * S, side) + vec3(side * 0.05f * S, 0, 0);
        // The leather ends 0.06 * S up, below the top of the stirrup ring at about 0.075 * S, so
        // it passes through the ring and joins it.
        vec3 top = f + vec3(0, 0.06f, 0) * S;
        parts.push_back(NamedLeaf(Rod({hang, glm::mix(hang, top, 0.5f) + vec3(side * 0.01f * S, 0, 0), top}, 0.006f * S, 0.006f * S),
                                  "leather"));
        if (western) {
            parts.push_back(NamedLeaf(Loop(f + vec3(0, 0.025f, 0) * S, vec2(0.055f, 0.05f) * S, 0.012f * S, RotY(kPi / 2)), "stirrup"));
        } else {
            parts.push_back(NamedLeaf(Loop(f + vec3(0, 0.03f, 0) * S, vec2(0.05f, 0.045f) * S, 0.006f * S, RotY(kPi / 2)), "stirrup"));
            parts.push_back(NamedLeaf(Ball(f - vec3(0, 0.012f, 0) * S, vec3(0.05f, 0.008f, 0.028f) * S), "stirrup"));
        }
    }
    ItemSpec it;
    it.name = name;
    it.shape = UnionOf(0.01f * S, std::move(parts));
    // Captures are copies because the paint function runs after this one has returned.
    it.paint = [pal, western](vec3 p, vec3, const std::string& part) {
        if (part == "stirrup") return pal.metal;
        if (part == "girth") return pal.second;
        if (part == "leather") return pal.second;
        if (part == "roll" || part == "cantle" || part == "pommel") return pal.trim;
        if (part == "horn") return western ? pal.trim : pal.main;
        // The sine moves the mix only between 0.4 and 0.6, a faint ripple along the seat.
        if (part == "seat") return glm::mix(pal.main, pal.second, 0.5f + 0.5f * std::sin(p.z * 60.0f) * 0.2f);
        return pal.main;
    };
    it.triangles = 1100;
    it.cell = 0.0055f;
    it.texture = 128;
    it.roughness = 0.55f;
    Emit(c, std::move(it));
}

// ------------------------------------------------------------------ bridles

std::vector<vec3> HeadLoop(const Ctx& c, float along, float a0, float a1, int n) {
    // Gives n + 1 points with both end angles included. Angle 0 is the middle of the face, so
    // opposite limits make a strap that is even on both sides.
    std::vector<vec3> pts;
    for (int i = 0; i <= n; ++i) pts.push_back(c.HeadPoint(along, Mix(a0, a1, float(i) / float(n))));
    return pts;
}

// Straps are shells along paths on the head, while bits, conchos and studs are solid shapes. The
// reins hang in the air, so they are built directly as tube meshes and go in as extras.
void Bridle(Ctx& c, const std::string& name, BridleKind kind, const Palette& pal, bool studs) {
    const float S = c.S;
    const HeadFrame& hf = c.head;
    std::vector<SdfNode> parts;
    float w = 0.024f * S, t = 0.008f * S;
    // Builds one strap and names its shell, which is what lets the paint function colour it.
    auto strap = [&](std::vector<vec3> path, const char* part, float width) {
        SdfNode n = Strap(c, std::move(path), width, t);
        n.children[0].shape->name = part;
        parts.push_back(std::move(n));
    };
    // Headpiece behind the ears, running down both cheeks to the bit.
    for (float side : {1.0f, -1.0f}) {
        std::vector<vec3> cheek;
        for (int i = 0; i <= 10; ++i) {
            float u = float(i) / 10;
            // The square root takes the strap round to the side early and then mostly down the
            // face. A quarter of the way along, it has turned half its angle, to 0.975, but
            // covered only 0.215 of the head's length.
            cheek.push_back(c.HeadPoint(Mix(0.0f, 0.86f, u), side * Mix(0.2f, 1.75f, std::sqrt(u))));
        }
        strap(cheek, "cheek", w);
        if (kind != BridleKind::Western) {
            // Throatlatch round behind the jowl.
            strap(HeadLoop(c, 0.02f, side * 1.2f, side * 3.1f, 8), "throat", w * 0.7f);
        }
        // Bit ring at the corner of the mouth.
        vec3 bit = hf.At(0.9f, side * 0.05f * S * c.h.breed.build.headWidth * c.h.breed.build.muzzle, -0.055f * S);
        // Starts well out to the side and marches back to the skin, then lifts the ring slightly
        // so that it rests on the surface.
        bit = c.Surface(bit + vec3(side * 0.2f * S, 0, 0), bit) + vec3(side * 0.006f * S, 0, 0);
        parts.push_back(NamedLeaf(Loop(bit, vec2(0.022f * S), 0.004f * S, RotY(kPi / 2)), "bit"));
        if (kind == BridleKind::Double)
            parts.push_back(NamedLeaf(Loop(bit - hf.up * (0.03f * S), vec2(0.016f * S), 0.0035f * S, RotY(kPi / 2)), "bit"));
        if (kind == BridleKind::Western)
            parts.push_back(NamedLeaf(Ball(c.HeadPoint(0.08f, side * 1.45f) + vec3(side * 0.006f * S, 0, 0),
                                           vec3(0.006f, 0.018f, 0.018f) * S),
                                      "concho"));
    }
    strap(HeadLoop(c, -0.02f, -1.1f, 1.1f, 10), "crown", w);
    // Browband across the forehead under the ears.
    strap(HeadLoop(c, 0.09f, -0.95f, 0.95f, 10), "brow", w * 0.8f);
    // Seven studs 0.25 radians apart reach 0.75 on each side, inside the browband's 0.95.
    if (studs)
        for (int i = -3; i <= 3; ++i) {
            vec3 p = c.HeadPoint(0.09f, float(i) * 0.25f);
            parts.push_back(NamedLeaf(Ball(p + hf.up * (0.006f * S), vec3(0.007f * S)), "stud"));
        }
    if (kind != BridleKind::Western) {
        // Noseband round the nose, and a flash strap below it.
        strap(HeadLoop(c, 0.6f, -kPi, kPi, 24), "nose", kind == BridleKind::Flash ? w * 1.3f : w);
        if (kind == BridleKind::Flash) strap(HeadLoop(c, 0.86f, -2.2f, 2.2f, 14), "flash", w * 0.6f);
    }
    // Reins from the bit rings to the rider's hands, sagging a little.
    std::vector<Mesh> reins;
    for (float side : {1.0f, -1.0f}) {
        vec3 bit = hf.At(0.9f, side * 0.05f * S * c.h.breed.build.headWidth, -0.055f * S);
        bit = c.Surface(bit + vec3(side * 0.2f * S, 0, 0), bit) + vec3(side * 0.01f * S, 0, 0);
        vec3 hand = c.s.bones[size_t(c.s.Need(side > 0 ? "RiderHandL" : "RiderHandR"))].pos + vec3(0, 0, 0.02f * S);
        // Middle control point of the curve below. The curve goes only half the way to it, so the
        // rein sags 0.04 * S at its middle and bows out by 0.015 * S.
        vec3 mid = glm::mix(bit, hand, 0.5f) + vec3(side * 0.03f * S, -0.08f * S, 0);
        std::vector<hg::Ring> rings;
        int hb = c.s.Need("Head"), n3 = c.s.Need("Neck3"), n2 = c.s.Need("Neck2"), n1 = c.s.Need("Neck1");
        int handB = c.s.Need(side > 0 ? "RiderHandL" : "RiderHandR");
        // One bone per ring, from the head down the neck to the rider's hand, so each end follows
        // what it is tied to. The list must stay as long as the ring loop.
        int bones[5] = {hb, n3, n2, n1, handB};
        for (int i = 0; i <= 4; ++i) {
            float u = float(i) / 4;
            vec3 p = (1 - u) * (1 - u) * bit + 2 * (1 - u) * u * mid + u * u * hand;
            hg::Ring q;
            q.center = p;
            // Wider than it is high, which gives a flat strap instead of a cord.
            q.width = 0.007f * S;
            q.up = q.down = 0.004f * S;
            q.bone = bones[i];
            rings.push_back(q);
        }
        reins.push_back(TubeMesh(SmoothRings(rings, 0.04f * S), 6));
    }
    ItemSpec it;
    it.name = name;
    it.shape = UnionOf(0.003f * S, std::move(parts));
    // Both reins use the part name that the paint function tests for, and both keep the weights
    // from their rings.
    for (Mesh& r : reins) it.extras.push_back({"rein", std::move(r)});
    it.paint = [pal, kind](vec3, vec3, const std::string& part) {
        if (part == "bit" || part == "concho") return pal.metal;
        if (part == "stud") return pal.trim;
        if (part == "brow") return pal.second;
        if (part == "nose" && (kind == BridleKind::Flash || kind == BridleKind::Pony)) return pal.second;
        if (part == "rein") return glm::mix(pal.main, pal.trim, 0.3f);
        return pal.main;
    };
    it.triangles = 1100;
    // A strap is 0.010 * S thick, counting the part sunk in the hide, so nearly three of these
    // cells fit across it. Much coarser cells could lose it.
    it.cell = 0.0035f;
    it.texture = 128;
    it.roughness = 0.5f;
    Emit(c, std::move(it));
}

// ------------------------------------------------------------------ bandages

void Bandages(Ctx& c, const std::string& name, WrapKind kind, const Palette& pal) {
    // All four legs go into one item. The shell alone would cover any hide within its sphere, so a
    // region round each lower leg picks out what is wrapped.
    const float S = c.S;
    std::vector<SdfNode> parts;
    for (int l = 0; l < 4; ++l) {
        const LegChain& L = c.s.legs[l];
        vec3 top = c.s.bones[size_t(L.lower)].pos, fet = c.s.bones[size_t(L.pastern)].pos;
        // The wrap runs from just below the pastern joint to a little under the top of the lower
        // leg bone. Front legs leave a smaller gap at the top than hind legs.
        float y0 = fet.y - (kind == WrapKind::Boot ? 0.02f : 0.01f) * S, y1 = top.y - (L.front ? 0.06f : 0.08f) * S;
        vec3 center = (top + fet) * 0.5f;
        float rad = glm::length(top - fet) * 0.5f + 0.1f * S;
        auto region = Region(
            [top, fet, y0, y1, S](vec3 p) {
                vec3 ab = top - fet;
                float t = Saturate(glm::dot(p - fet, ab) / glm::dot(ab, ab));
                // Keeps only hide within 0.09 * S of the line between the two joints, so that
                // nearby body parts stay bare.
                float axis = glm::length(p - (fet + ab * t)) - 0.09f * S;
                return std::max(axis, std::max(y0 - p.y, p.y - y1));
            },
            center, rad);
        float thick = (kind == WrapKind::Boot ? 0.018f : 0.011f) * S;
        SdfNode wrap = IntersectOf(0.003f * S, {Shell(c, -0.003f * S, thick, center, rad), std::move(region)});
        wrap.children[0].shape->name = "wrap";
        parts.push_back(std::move(wrap));
    }
    ItemSpec it;
    it.name = name;
    it.shape = UnionOf(0.002f * S, std::move(parts));
    it.paint = [pal, kind, S](vec3 p, vec3, const std::string&) {
        // Fourteen straps to S of height, each filling the first 0.18 of its repeat. A height of
        // 0.01 * S gives 0.14 and so gets the trim.
        if (kind == WrapKind::Boot) {
            // Boots: a strap with a buckle across the outside.
            float band = std::fmod(p.y / S * 14.0f + 100, 1.0f);
            return band < 0.18f ? pal.trim : pal.main;
        }
        // Wraps: the bandage's turns run round the leg at a slant.
        float ang = std::atan2(p.x, p.z);
        float turn = std::fmod(p.y / S * 26.0f + ang * 0.6f + 100, 1.0f);
        // The last quarter of each turn fades to the second colour, which reads as the overlapping
        // edge.
        vec3 col = glm::mix(pal.main, pal.second, Smooth(0.75f, 0.95f, turn));
        return col;
    };
    it.triangles = 900;
    it.cell = 0.0042f;
    it.texture = 128;
    Emit(c, std::move(it));
}

// ------------------------------------------------------------------ fun items

void FunItems(Ctx& c) {
    // Items that go through `solid` are tied to a single bone and move rigidly with it. The ear
    // bonnet is queued by hand without a bone, so it takes the hide's weights and can follow the
    // ears.
    const float S = c.S;
    const HeadFrame& hf = c.head;
    int head = c.s.Need("Head");
    auto solid = [&](const std::string& name, std::vector<SdfNode> parts, std::function<vec3(vec3, vec3, const std::string&)> paint,
                     int bone, float roughness = 0.6f, float metallic = 0) {
        ItemSpec it;
        it.name = name;
        it.shape = UnionOf(0.004f * S, std::move(parts));
        it.paint = std::move(paint);
        it.bone = bone;
        it.triangles = 1000;
        it.cell = 0.0045f;
        it.roughness = roughness;
        it.metallic = metallic;
        Emit(c, std::move(it));
    };
    // A wreath of flowers round the poll.
    {
        std::vector<SdfNode> parts;
        auto loop = HeadLoop(c, -0.01f, -2.0f, 2.0f, 13);
        for (size_t i = 0; i < loop.size(); ++i) {
            vec3 p = loop[i];
            // Outwards from the same centre line that HeadPoint marches towards, so each flower
            // faces away from the head.
            vec3 out = glm::normalize(p - hf.At(-0.01f, 0, -0.04f * S));
            quat q = RotationBetween(vec3(0, 0, 1), out);
            for (int k = 0; k < 5; ++k) {
                // Adding i turns each flower one radian further than the last, so that they don't
                // look stamped.
                float a = float(k) * 2 * kPi / 5 + float(i);
                vec3 off = q * vec3(std::cos(a), std::sin(a), 0) * (0.017f * S);
                parts.push_back(Leaf(Ball(p + out * (0.012f * S) + off, vec3(0.013f, 0.013f, 0.005f) * S, q)));
                // The digit after "petal" carries the colour to the paint function, which reads it
                // at index 5. Flower 6 becomes "petal2" and gets the third colour.
                parts.back().shape->name = "petal" + std::to_string(i % 4);
            }
            parts.push_back(NamedLeaf(Ball(p + out * (0.016f * S), vec3(0.009f * S)), "heart"));
        }
        solid("Fun_FlowerWreath", std::move(parts),
              [](vec3, vec3, const std::string& part) {
                  if (part == "heart") return Lin("#ffd23a");
                  static const char* cols[4] = {"#ff7fb0", "#ffffff", "#9fc8f5", "#ffb070"};
                  int i = part.size() > 5 ? part[5] - '0' : 0;
                  return Lin(cols[std::clamp(i, 0, 3)]);
              },
              head);
    }
    // A unicorn's horn for any horse.
    {
        // Sunk slightly into the forehead so that no gap shows round the base.
        vec3 base = c.HeadPoint(0.16f, 0.0f) - hf.up * (0.01f * S);
        vec3 tip = base + glm::normalize(vec3(0, 0.55f, 1.0f)) * (0.3f * S);
        std::vector<hg::Ring> rings;
        for (int i = 0; i <= 6; ++i) {
            hg::Ring q;
            float u = float(i) / 6;
            q.center = glm::mix(base, tip, u);
            q.width = q.up = q.down = Mix(0.028f, 0.003f, u) * S;
            q.bone = head;
            rings.push_back(q);
        }
        auto horn = std::make_shared<Tube>(SmoothRings(rings, 0.01f * S), vec3(0, 1, 0));
        horn->name = "horn";
        vec3 axis = glm::normalize(tip - base);
        solid("Fun_UnicornHorn", {Leaf(horn)},
              [base, axis, S](vec3 p, vec3, const std::string&) {
                  vec3 d = p - base;
                  float h = glm::dot(d, axis);
                  vec3 r = d - axis * h;
                  // The cross product gives a reference direction across the horn. It needs an
                  // axis that doesn't run along x, which holds as the horn points only up and
                  // forward.
                  float ang = std::atan2(r.x, glm::dot(r, glm::normalize(glm::cross(axis, vec3(1, 0, 0)))));
                  // Two stripes wind round the horn together. Along one side the colour repeats
                  // every 2 * pi / 60, about 0.105 * S, so nearly three times over the horn's 0.3
                  // * S.
                  float spiral = 0.5f + 0.5f * std::sin(ang * 2 + h / S * 60.0f);
                  return glm::mix(Lin("#e9c25a"), Lin("#fff1c2"), spiral);
              },
              head, 0.35f, 0.5f);
    }
    // A satin bow on the root of the tail.
    {
        // The bow sits where Tail2 begins but is tied wholly to Tail1, so a bend at Tail2 alone
        // does not carry it along.
        int t1 = c.s.Need("Tail1");
        vec3 root = c.s.bones[size_t(c.s.Need("Tail2"))].pos;
        vec3 top = c.Surface(root + vec3(0, 0.3f * S, 0), root) + vec3(0, 0.015f * S, 0);
        std::vector<SdfNode> parts;
        for (float side : {1.0f, -1.0f}) {
            parts.push_back(NamedLeaf(Loop(top + vec3(side * 0.05f * S, 0.012f * S, 0), vec2(0.045f, 0.03f) * S, 0.011f * S,
                                           RotX(kPi / 2) * RotZ(side * 0.3f)),
                                      "bow"));
            vec3 a = top + vec3(side * 0.02f * S, -0.01f * S, 0);
            parts.push_back(NamedLeaf(Rod({a, a + vec3(side * 0.03f, -0.09f, -0.01f) * S}, 0.012f * S, 0.014f * S), "tail"));
        }
        parts.push_back(NamedLeaf(Ball(top, vec3(0.02f, 0.018f, 0.02f) * S), "knot"));
        solid("Fun_TailBow", std::move(parts), [](vec3, vec3, const std::string& part) {
            return part == "knot" ? Lin("#c8102e") : Lin("#e0304a");
        }, t1, 0.3f);
    }
    // Hats sit between the ears, a little to one side.
    auto hat = [&](const std::string& name, float height, float r0, vec3 coneCol, vec3 brimCol, vec3 tipCol, bool witch) {
        // Both hats are a bent cone on a tilted base; height and r0 come in unscaled. The sideways
        // flop grows with the square of u, so the base stays upright while the Santa hat's tip
        // moves over by about 0.095 * S.
        vec3 base = c.HeadPoint(0.02f, 0.0f) + hf.up * (0.005f * S);
        vec3 up = glm::normalize(vec3(0.0f, 1.0f, 0.35f));
        std::vector<hg::Ring> rings;
        for (int i = 0; i <= 6; ++i) {
            float u = float(i) / 6;
            hg::Ring q;
            // The top flops over to the side.
            q.center = base + up * (height * S * u) + vec3(0.5f, 0, 0) * (height * S * u * u * (witch ? 0.3f : 0.7f));
            // The power makes the cone narrower than a straight one on the way up: halfway, a base
            // of 0.085 is down to about 0.040.
            q.width = q.up = q.down = Mix(r0, 0.006f, std::pow(u, 0.8f)) * S;
            q.bone = head;
            rings.push_back(q);
        }
        auto cone = std::make_shared<Tube>(SmoothRings(rings, 0.01f * S), vec3(0, 0, 1));
        cone->name = "cone";
        std::vector<SdfNode> parts{Leaf(cone)};
        // Turns z to the hat's own up, so the brim and band lie square to the cone, not level with
        // the ground.
        quat brimQ = RotationBetween(vec3(0, 0, 1), up);
        if (witch) {
            parts.push_back(NamedLeaf(Ball(base + up * (0.005f * S), vec3(r0 * 2.0f, r0 * 2.0f, 0.006f) * S, brimQ), "brim"));
            parts.push_back(NamedLeaf(Loop(base + up * (0.018f * S), vec2(r0 * 0.95f) * S, 0.008f * S, brimQ), "band"));
        } else {
            parts.push_back(NamedLeaf(Loop(base + up * (0.008f * S), vec2(r0 * 1.05f) * S, 0.018f * S, brimQ), "brim"));
            // The pompom takes the centre of the last ring, so it stays on the tip when the flop
            // or height changes.
            parts.push_back(NamedLeaf(Ball(rings.back().center, vec3(0.028f * S)), "tip"));
        }
        solid(name, std::move(parts), [coneCol, brimCol, tipCol](vec3, vec3, const std::string& part) {
            if (part == "brim") return brimCol;
            if (part == "tip" || part == "band") return tipCol;
            return coneCol;
        }, head, 0.7f);
    };
    hat("Fun_SantaHat", 0.27f, 0.085f, Lin("#c8102e"), Lin("#f8f8f8"), Lin("#f8f8f8"), false);
    hat("Fun_WitchHat", 0.34f, 0.08f, Lin("#1d1a22"), Lin("#1d1a22"), Lin("#ff7a1a"), true);
    // A golden crown between the ears.
    {
        vec3 base = c.HeadPoint(0.03f, 0.0f);
        vec3 up = glm::normalize(vec3(0.0f, 1.0f, 0.3f));
        quat q = RotationBetween(vec3(0, 0, 1), up);
        std::vector<SdfNode> parts;
        parts.push_back(NamedLeaf(Loop(base + up * (0.025f * S), vec2(0.07f * S), 0.016f * S, q), "band"));
        // Each spike starts on the band's own circle of 0.07 * S and ends 0.06 * S up. The gem's
        // centre is 0.006 * S higher, within its radius of 0.009 * S, so it touches the tip.
        for (int k = 0; k < 7; ++k) {
            float a = float(k) * 2 * kPi / 7;
            vec3 at = base + up * (0.025f * S) + q * vec3(std::cos(a), std::sin(a), 0) * (0.07f * S);
            parts.push_back(NamedLeaf(Rod({at, at + up * (0.06f * S)}, 0.013f * S, 0.003f * S), "point"));
            parts.push_back(NamedLeaf(Ball(at + up * (0.066f * S), vec3(0.009f * S)), "gem"));
        }
        solid("Fun_Crown", std::move(parts), [](vec3, vec3, const std::string& part) {
            return part == "gem" ? Lin("#d0203a") : Lin("#e8c04a");
        }, head, 0.3f, 0.8f);
    }
    // A crocheted ear bonnet: caps over the ears and a fringe across the brow.
    {
        std::vector<SdfNode> parts;
        for (const char* ear : {"EarL", "EarR"}) {
            const Bone& b = c.s.bones[size_t(c.s.Need(ear))];
            vec3 mid = glm::mix(b.pos, b.end, 0.45f);
            // Here t runs from 0 at the ear's base to 1 at its tip. The cap covers -0.05 to 0.85,
            // which leaves the tip showing. The bone is copied into the function.
            auto region = Region([b, S](vec3 p) {
                vec3 ab = b.end - b.pos;
                float t = glm::dot(p - b.pos, ab) / glm::dot(ab, ab);
                return std::max(glm::length(p - (b.pos + ab * Saturate(t))) - 0.06f * S, std::max(-0.05f - t, t - 0.85f));
            }, mid, 0.2f * S);
            SdfNode cap = IntersectOf(0.003f * S, {Shell(c, -0.002f * S, 0.008f * S, mid, 0.2f * S), std::move(region)});
            cap.children[0].shape->name = "cap";
            parts.push_back(std::move(cap));
        }
        SdfNode band = Strap(c, HeadLoop(c, 0.1f, -1.2f, 1.2f, 12), 0.05f * S, 0.008f * S);
        band.children[0].shape->name = "band";
        parts.push_back(std::move(band));
        // Nine pompoms reach 0.88 radians on each side, within the band's 1.2.
        for (int k = -4; k <= 4; ++k) {
            vec3 p = c.HeadPoint(0.14f, float(k) * 0.22f);
            parts.push_back(NamedLeaf(Ball(p + hf.up * (0.01f * S), vec3(0.011f * S)), "pompom"));
        }
        ItemSpec it;
        it.name = "Fun_EarBonnet";
        it.shape = UnionOf(0.004f * S, std::move(parts));
        it.paint = [S](vec3 p, vec3, const std::string& part) {
            if (part == "pompom") return Lin("#ffffff");
            float knit = 0.5f + 0.5f * std::sin(p.y / S * 220.0f) * std::sin(p.x / S * 220.0f);
            return glm::mix(Lin("#3a7bd5"), Lin("#5b97e8"), knit);
        };
        it.triangles = 1200;
        it.cell = 0.0035f;
        Emit(c, std::move(it));
    }
    // A big flower tucked at the left ear.
    {
        const Bone& ear = c.s.bones[size_t(c.s.Need("EarL"))];
        vec3 at = ear.pos + vec3(0.03f, -0.01f, 0.04f) * S;
        at = c.Surface(at + vec3(0.1f, 0.05f, 0.05f) * S, at);
        vec3 out = glm::normalize(vec3(0.8f, 0.3f, 0.5f));
        quat q = RotationBetween(vec3(0, 0, 1), out);
        std::vector<SdfNode> parts;
        for (int k = 0; k < 10; ++k) {
            float a = float(k) * 2 * kPi / 10;
            // The extra turn about z points each petal's long axis outwards. A petal covers 0.007
            // to 0.063 * S from the centre, and the heart, 0.022 * S in radius, hides the inner
            // ends.
            vec3 off = q * vec3(std::cos(a), std::sin(a), 0) * (0.035f * S);
            parts.push_back(NamedLeaf(Ball(at + out * (0.015f * S) + off, vec3(0.028f, 0.012f, 0.005f) * S,
                                           q * RotZ(a)),
                                      "petal"));
        }
        parts.push_back(NamedLeaf(Ball(at + out * (0.02f * S), vec3(0.022f, 0.022f, 0.01f) * S, q), "heart"));
        solid("Fun_FlowerEar", std::move(parts), [](vec3, vec3, const std::string& part) {
            return part == "heart" ? Lin("#5a3516") : Lin("#ffc21a");
        }, head);
    }
    // A star on the browband.
    {
        vec3 at = c.HeadPoint(0.12f, 0.0f) + hf.up * (0.01f * S);
        quat q = RotationBetween(vec3(0, 0, 1), hf.up);
        std::vector<SdfNode> parts;
        for (int k = 0; k < 5; ++k) {
            // The quarter turn puts the first ray on the rotated y axis. The rays taper from a
            // shared centre, so their thick ends merge into the star's middle.
            float a = float(k) * 2 * kPi / 5 + kPi / 2;
            vec3 dir = q * vec3(std::cos(a), std::sin(a), 0);
            parts.push_back(NamedLeaf(Rod({at, at + dir * (0.045f * S)}, 0.016f * S, 0.002f * S), "star"));
        }
        // Same path as the bridle's browband, but fixed to the head bone instead of following the
        // hide.
        SdfNode band = Strap(c, HeadLoop(c, 0.09f, -0.95f, 0.95f, 10), 0.02f * S, 0.008f * S);
        band.children[0].shape->name = "band";
        parts.push_back(std::move(band));
        solid("Fun_StarBrow", std::move(parts), [](vec3, vec3, const std::string& part) {
            return part == "star" ? Lin("#ffd84a") : Lin("#6e3f9c");
        }, head, 0.35f, 0.6f);
    }
}

} // namespace

// Needs the skeleton, the body mesh and the body field to be finished first. It plans every item
// on one thread, builds them on several, then adds the results to h.
void BuildGear(HorseParts& h, const BuildOptions& opt) {
    const Skeleton& s = h.skel;
    // The two zeros are axisY and radius, set just below before any item is planned. The body's
    // positions and weights are copied in.
    Ctx c{h, s, s.scale, s.bones[size_t(s.Need("Saddle"))].pos, 0, 0, MakeHeadFrame(s), h.body.pos, h.body.skin, {}};
    float girthY = s.bones[size_t(s.legs[0].middle)].pos.y - 0.05f * s.scale;
    // Puts the axis 45 percent of the way up from the girth line to the withers. With the girth at
    // 0.7 and the withers at 1.6, it is at 1.105 and the radius is 0.495.
    c.axisY = girthY + 0.45f * (s.withers.y - girthY);
    c.radius = s.withers.y - c.axisY;
    for (const SetStyle& set : Sets()) {
        SaddleCloth(c, "SaddleCloth_" + set.name, set.cut, set.pattern, set.cloth);
        Saddle(c, "Saddle_" + set.name, set.saddleKind, set.saddle);
        Bridle(c, "Bridle_" + set.name, set.bridleKind, set.bridle, set.studs);
        Bandages(c, "Bandages_" + set.name, set.wrapKind, set.wraps);
    }
    const SetStyle def = Sets()[0];
    for (auto& [colour, col] : ColourChoices()) {
        // Colour variants darken the chosen colour for the second one and keep the default set's
        // trim and metal.
        Palette cloth{col, col * 0.8f, def.cloth.trim, def.cloth.metal};
        SaddleCloth(c, "SaddleCloth_" + colour, ClothCut::Classic, ClothPattern::Plain, cloth);
        Palette bridle{col * 0.9f, col * 0.9f, def.bridle.trim, def.bridle.metal};
        Bridle(c, "Bridle_" + colour, BridleKind::Snaffle, bridle, false);
        Palette wraps{col, col * 0.85f, def.wraps.trim, def.wraps.metal};
        Bandages(c, "Bandages_" + colour, WrapKind::Bandage, wraps);
    }
    for (auto& [colour, col] : std::vector<std::pair<std::string, vec3>>{{"Black", Lin("#1c1a19")}, {"Chestnut", Lin("#8a4a24")}, {"White", Lin("#efece6")}}) {
        Palette p{col, col * 0.8f, col * 0.7f, def.saddle.metal};
        Saddle(c, "Saddle_" + colour, SaddleKind::English, p);
    }
    FunItems(c);
    // Sized before the threads start and never resized, so each thread can write its own slots
    // without a lock. The plan must not grow from here on either.
    std::vector<Made> made(c.plan.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // A thread count of zero or less still gives one worker.
    for (int t = 0; t < std::max(1, opt.threads); ++t)
        pool.emplace_back([&] {
            // The atomic counter hands out each index once, so a slow item holds up only its own
            // thread while the others take the next ones.
            for (size_t i = next++; i < c.plan.size(); i = next++) made[i] = Make(c, c.plan[i]);
        });
    // The results, and the Ctx the shapes point to, are only free to use once all the workers have
    // ended.
    for (auto& t : pool) t.join();
    for (Made& m : made) {
        if (!m.ok) continue;
        // The index is read before the image is added, so it is the image's own place: with four
        // images present, this one becomes 4. Items that failed were skipped above and leave no
        // holes. The material index is read after its push and so needs the minus one.
        m.material.texture = int(h.gearImages.size());
        h.gearImages.push_back(std::move(m.texture));
        h.gearMaterials.push_back(m.material);
        m.piece.material = int(h.gearMaterials.size()) - 1;
        h.gear.push_back(std::move(m.piece));
    }
}

} // namespace hg
