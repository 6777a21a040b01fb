/*
 * Builds the horse's outer body as one signed distance field from a skeleton and a breed's
 * proportions. BuildBodySdf bundles both in a Ctx, asks one helper per region for a tree of tubes
 * and ellipsoids, and joins the trees from the trunk outwards before finalizing the result. Some
 * shapes are placed from breed proportions through Y, Z and W, others from bone positions, so a
 * change to the skeleton moves only part of the form. Shapes or their rings carry bone indices,
 * and lengths are multiplied by the skeleton scale so that the figure keeps its proportions at any
 * size.
 */
#include "tools/horse_gen/body.h"

#include <algorithm>

namespace hg {

// The up axis comes from dir x side: for dir (0, -0.6, 0.8) the cross product is (0, 0.8, 0.6),
// which points away from the jaw. The three axes are at right angles only while headDir has no x
// part, and a headDir along x would leave nothing to normalize.
HeadFrame MakeHeadFrame(const Skeleton& skel) {
    HeadFrame h;
    h.poll = skel.poll;
    h.dir = skel.headDir;
    h.side = vec3(1, 0, 0);
    h.up = glm::normalize(glm::cross(h.dir, h.side));
    h.length = glm::length(skel.muzzle - skel.poll);
    return h;
}

// Side 0 is +x and side 1 mirrors it. After normalizing, the direction is about (±0.94, 0.17,
// 0.30), mostly sideways with a little up and forward. The skeleton is ignored, so pitching the
// head does not turn this direction; Head aligns the eyelids with it.
vec3 EyeOut(const Skeleton&, int side) {
    float sx = side == 0 ? 1.0f : -1.0f;
    return glm::normalize(vec3(sx, 0.18f, 0.32f));
}

namespace {

// The bone and name are set after construction because the Ellipsoid constructor takes only
// centre, radii and rotation.
std::shared_ptr<Shape> Ell(vec3 c, vec3 r, int bone, quat q = quat(1, 0, 0, 0), const char* name = "") {
    auto e = std::make_shared<Ellipsoid>(c, r, q);
    e->bone = bone;
    e->name = name;
    return e;
}

// An ellipsoid stretched between two points (its long axis from a to b).
std::shared_ptr<Shape> EllBetween(vec3 a, vec3 b, float rx, float ry, int bone, const char* name = "") {
    // Half the distance becomes the local z radius, so the ellipsoid's tips land exactly on a and
    // b. The points must differ, since d is divided by its length.
    vec3 d = b - a;
    float len = glm::length(d);
    quat q = RotationBetween(vec3(0, 0, 1), d / len);
    return Ell((a + b) * 0.5f, vec3(rx, ry, len * 0.5f), bone, q, name);
}

// No bone is set on the shape here, because each Ring names its own and a tube may run across
// several, as the barrel does from Pelvis to Chest.
std::shared_ptr<Shape> TubeOf(std::vector<Ring> keys, vec3 upHint, float step, const char* name,
                              bool capStart = true, bool capEnd = true) {
    auto t = std::make_shared<Tube>(SmoothRings(keys, step), upHint, capStart, capEnd);
    t->name = name;
    return t;
}

// Up and down are separate so that a section can be deeper on one side of its centre than on the
// other.
Ring R(vec3 c, float w, float up, float down, int bone) {
    Ring r;
    r.center = c;
    r.width = w;
    r.up = up;
    r.down = down;
    r.bone = bone;
    return r;
}

// Holds references, so the skeleton and the build must outlive it; BuildBodySdf keeps it on the
// stack for the length of one call.
struct Ctx {
    const Skeleton& s;
    const Build& f;
    float S;
    int B(const char* n) const { return s.Need(n); }
    // Gives the start of the named bone, which is the joint it turns about: the position of
    // Forearm, for instance, is the elbow.
    vec3 P(const char* n) const { return s.bones[size_t(s.Need(n))].pos; }
    // Reference-horse coordinates to model space: heights above the girth line in barrel depths,
    // lengths in body lengths, widths in body widths.
    float Y(float aboveGirth) const { return (0.80f * f.legLength + aboveGirth * f.barrelDepth) * S; }
    // Positive z runs towards the head and negative towards the tail. With bodyLength 1.1 and S 1,
    // Z(-0.45) is -0.495.
    float Z(float z) const { return z * f.bodyLength * S; }
    float W(float w) const { return w * f.bodyWidth * S; }
};

SdfNode Torso(const Ctx& c) {
    const Build& f = c.f;
    int pel = c.B("Pelvis"), loin = c.B("Loin"), back = c.B("Back"), chest = c.B("Chest");
    // Section heights use the same barrel depth as Y, so a deeper barrel moves the ring centres
    // and enlarges the rings by the same factor.
    float d = f.barrelDepth * c.S;  // depth unit
    // Muscle widens the buttock ring, quarters, shoulders, arms and breast, but leaves the other
    // barrel rings alone, so a heavily muscled breed does not also get a wider ribcage.
    float m = f.muscle;
    // Barrel from buttock to breast: egg-shaped sections, deepest at the girth.
    std::vector<Ring> keys = {
        R({0, c.Y(0.40f), c.Z(-0.86f)}, c.W(0.14f), 0.16f * d, 0.18f * d, pel),
        R({0, c.Y(0.44f), c.Z(-0.70f)}, c.W(0.24f) * m, 0.28f * d, 0.28f * d, pel),
        R({0, c.Y(0.44f), c.Z(-0.45f)}, c.W(0.285f), 0.34f * d, 0.32f * d, pel),
        R({0, c.Y(0.42f), c.Z(-0.16f)}, c.W(0.31f), 0.32f * d, 0.36f * d, loin),
        R({0, c.Y(0.41f), c.Z(0.14f)}, c.W(0.30f), 0.34f * d, 0.38f * d, back),
        R({0, c.Y(0.43f), c.Z(0.36f)}, c.W(0.25f), 0.38f * d, 0.37f * d, chest),
        R({0, c.Y(0.42f), c.Z(0.54f)}, c.W(0.19f), 0.28f * d, 0.28f * d, chest),
        R({0, c.Y(0.40f), c.Z(0.62f)}, c.W(0.11f), 0.14f * d, 0.14f * d, chest),
    };
    std::vector<SdfNode> parts;
    parts.push_back(Leaf(TubeOf(keys, vec3(0, 1, 0), 0.04f * c.S, "barrel")));
    // Withers: the ridge where the neck's top line meets the back.
    parts.push_back(Leaf(EllBetween({0, c.Y(0.83f), c.Z(0.12f)}, {0, c.Y(0.82f), c.Z(0.50f)}, c.W(0.12f),
                                    0.06f * d, chest, "withers")));
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the left, at +x. Multiplying x offsets by sx mirrors each paired shape.
        float sx = side == 0 ? 1.0f : -1.0f;
        std::string sfx = side == 0 ? "L" : "R";
        int shoulder = c.B(("Shoulder" + sfx).c_str());
        int upper = c.B(("UpperArm" + sfx).c_str());
        // Hindquarters: the big rounded mass from the croup down to the stifle and buttock.
        parts.push_back(Leaf(Ell({sx * c.W(0.13f), c.Y(0.56f), c.Z(-0.56f)},
                                 vec3(c.W(0.16f) * m, 0.26f * d * m, c.Z(0.30f) * m), pel,
                                 RotX(0.25f), "quarter")));
        // Point of hip.
        parts.push_back(Leaf(Ell({sx * c.W(0.215f), c.Y(0.70f), c.Z(-0.40f)}, vec3(0.05f * c.S), pel,
                                 quat(1, 0, 0, 0), "hip")));
        // Shoulder blade and arm.
        vec3 scap = c.P(("Shoulder" + sfx).c_str());
        // The shoulder and arm follow bone positions, unlike the quarter and hip, which follow the
        // breed proportions. Moving a foreleg joint therefore carries its muscles along.
        vec3 pt = c.P(("UpperArm" + sfx).c_str());
        vec3 elbow = c.P(("Forearm" + sfx).c_str());
        parts.push_back(Leaf(EllBetween(scap + vec3(0, 0.06f * d, -0.05f * c.S), pt + vec3(0, 0, -0.02f * c.S),
                                        c.W(0.075f) * m, 0.13f * c.S * m, shoulder, "shoulder")));
        // The -sx factor pulls the upper end towards the midline on both sides: x falls on the
        // left and rises on the right.
        parts.push_back(Leaf(EllBetween(pt + vec3(-sx * 0.01f * c.S, -0.02f * c.S, -0.09f * c.S),
                                        elbow + vec3(0, 0.10f * c.S, -0.02f * c.S), c.W(0.09f) * m,
                                        0.14f * c.S * m, upper, "arm")));
        // Breast muscles between the forelegs.
        if (side == 0)
            parts.push_back(Leaf(Ell({0, c.Y(0.34f), c.Z(0.54f)}, vec3(c.W(0.16f), 0.2f * d, 0.13f * c.S), chest,
                                     RotX(-0.35f), "chest")));
        // With muscle 1 the half width of 0.08 exceeds the offset of 0.075, so the left and right
        // shapes just meet at the midline. A lower muscle value can part them, and then the single
        // chest shape bridges the gap.
        parts.push_back(Leaf(Ell({sx * c.W(0.075f), c.Y(0.26f), c.Z(0.60f)},
                                 vec3(c.W(0.08f) * m, 0.14f * d, 0.09f * c.S), chest, RotX(-0.3f), "breast")));
    }
    // The blend distance is scaled by S, so the transitions between muscles look equally soft on a
    // pony and on a large horse.
    return UnionOf(0.07f * c.S, std::move(parts));
}

SdfNode Neck(const Ctx& c) {
    const Build& f = c.f;
    float t = f.neckThickness * c.S;
    int n1 = c.B("Neck1"), n2 = c.B("Neck2"), n3 = c.B("Neck3"), hd = c.B("Head");
    // Ring positions are fractions of the line from Neck1 to the start of Head. The first ring
    // sits at -0.18, behind Neck1, so that the neck's root is buried in the trunk when the two are
    // joined.
    vec3 p1 = c.P("Neck1"), poll = c.P("Head");
    vec3 ax = poll - p1;
    vec3 dir = glm::normalize(ax);
    // Swapping y and z with one sign change gives a vector at right angles to dir. For dir (0,
    // 0.6, 0.8) it is (0, -0.8, 0.6), which the next step flips to (0, 0.8, -0.6), up and back.
    // This relies on a neck that rises towards the poll.
    vec3 dorsal = glm::normalize(vec3(0, -dir.z, dir.y));
    if (dorsal.z > 0) dorsal = -dorsal;  // towards the back
    // Crest is added to the upward extents alone, so the throat line stays put. It peaks at the
    // 0.38 ring, where a crest of 1 raises 0.155 to 0.185, and is absent from the last ring so
    // that the neck meets the head unchanged.
    float crest = f.crest;
    // Sections along the neck: deep at the base where it widens into the shoulders, narrow at
    // the throat; the crest arches the top line.
    auto ring = [&](float along, float off, float up, float down, float w, int bone) {
        // A negative off shifts the centre towards the throat, as the two rings nearest the head
        // do.
        return R(p1 + ax * along + dorsal * (off * c.S), c.W(w) * f.neckThickness, up * t, down * t, bone);
    };
    std::vector<Ring> keys = {
        ring(-0.18f, 0.0f, 0.27f, 0.20f, 0.21f, n1),
        ring(0.08f, 0.0f, 0.24f + 0.01f * crest, 0.17f, 0.185f, n1),
        ring(0.38f, 0.0f, 0.155f + 0.03f * crest, 0.135f, 0.145f, n2),
        ring(0.68f, -0.01f, 0.105f + 0.02f * crest, 0.125f, 0.115f, n3),
        ring(0.96f, -0.03f, 0.075f, 0.14f, 0.09f, hd),
    };
    return Leaf(TubeOf(keys, vec3(0, 1, 0), 0.03f * c.S, "neck"));
}

SdfNode Ear(const Ctx& c, int side) {
    const char* name = side == 0 ? "EarL" : "EarR";
    int b = c.B(name);
    const Bone& bone = c.s.bones[size_t(b)];
    // The first ring starts 0.12 of the ear's length below the base, so the root sinks into the
    // head and leaves no gap at the join.
    vec3 base = bone.pos, tip = bone.end;
    vec3 ax = tip - base;
    float S = c.S;
    float sx = side == 0 ? 1.0f : -1.0f;
    // A leaf that faces forward and a little out: pinched where it grows from the poll, broad
    // across its middle, thin front to back, its point turned in towards the other ear, and
    // cupped deep in front.
    vec3 inward = vec3(-sx * 0.1f, 0, 0.05f) * glm::length(ax);
    // The inward shift is applied by half at the 0.86 ring and in full at the tip, which bends the
    // point gradually rather than with a kink.
    std::vector<Ring> keys = {
        R(base - ax * 0.12f, 0.024f * S, 0.018f * S, 0.018f * S, b),
        R(base + ax * 0.12f, 0.030f * S, 0.017f * S, 0.014f * S, b),
        R(base + ax * 0.38f, 0.037f * S, 0.016f * S, 0.012f * S, b),
        R(base + ax * 0.64f, 0.030f * S, 0.013f * S, 0.010f * S, b),
        R(base + ax * 0.86f + inward * 0.5f, 0.015f * S, 0.008f * S, 0.007f * S, b),
        R(tip + inward, 0.003f * S, 0.003f * S, 0.003f * S, b),
    };
    // As the tube's up hint, this makes the ring heights measure the ear's thin front-to-back
    // depth, and the widths its breadth.
    vec3 front = glm::normalize(vec3(sx * 0.35f, 0, 1));
    auto ear = TubeOf(keys, front, 0.01f * S, "ear");
    // The cup's centre lies 0.015 S in front of the ear's axis and its half depth is 0.011 S, so
    // it starts about 0.004 S ahead of the axis and leaves the back wall standing. Lengthwise it
    // covers 0.46 ± 0.42, from 0.04 to 0.88 of the ear, so the tip stays solid.
    vec3 cupC = base + ax * 0.46f + front * (0.015f * S);
    quat q = RotationBetween(vec3(0, 1, 0), glm::normalize(ax));
    auto cup = Ell(cupC, vec3(0.023f * S, glm::length(ax) * 0.42f, 0.011f * S), b, q, "earCup");
    // The cup is cut here, before the ear joins the head, so that it cannot bite into the skull.
    return SubtractOf(0.005f * S, Leaf(ear), {Leaf(cup)});
}

SdfNode Head(const Ctx& c) {
    const Build& f = c.f;
    HeadFrame h = MakeHeadFrame(c.s);
    float S = c.S;
    // headWidth applies along the whole head, while the muzzle factor applies to the tube's rings
    // from 0.68 forward, so a heavy muzzle leaves the forehead and cheeks as they are.
    float w = f.headWidth * S, mz = f.muzzle;
    int hd = c.B("Head"), jaw = c.B("Jaw");
    // Profile: a dished face loses height at the nasal bone, a Roman nose gains it.
    float prof = f.headProfile * 0.012f * S;
    auto at = [&](float a, float out) { return h.At(a, 0, out); };
    float L = h.length;
    // The profile moves whole sections, by its full amount at 0.45 and half at 0.68. A headProfile
    // of 1 turns the -0.012 S offset at 0.45 into 0, and -1 turns it into -0.024 S.
    std::vector<Ring> keys = {
        R(at(-0.06f, -0.03f * S), 0.072f * w, 0.060f * S, 0.10f * S, hd),
        R(at(0.10f, -0.02f * S), 0.100f * w, 0.060f * S, 0.165f * S, hd),
        R(at(0.26f, -0.02f * S), 0.105f * w, 0.052f * S, 0.165f * S, hd),
        R(at(0.45f, -0.012f * S + prof), 0.076f * w, 0.048f * S, 0.115f * S, hd),
        R(at(0.68f, -0.008f * S + prof * 0.5f), 0.066f * w * mz, 0.042f * S, 0.082f * S * mz, hd),
        R(at(0.86f, -0.01f * S), 0.072f * w * mz, 0.046f * S, 0.080f * S * mz, hd),
        R(at(0.97f, -0.018f * S), 0.062f * w * mz, 0.042f * S, 0.070f * S * mz, hd),
    };
    std::vector<SdfNode> parts;
    parts.push_back(Leaf(TubeOf(keys, vec3(0, 1, 0), 0.02f * S, "head")));
    (void)L;
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? 1.0f : -1.0f;
        // Cheek (the round jowl).
        parts.push_back(Leaf(Ell(h.At(0.20f, sx * 0.055f * w / S * S, -0.12f * S),
                                 vec3(0.055f * w, 0.10f * S, 0.10f * S),
                                 hd, RotationBetween(vec3(0, 0, 1), h.dir) * RotX(0.0f), "cheek")));
        // Eyelids: an almond ring round the eyeball where it meets the head, and the brow above.
        vec3 eye = c.s.eye[side];
        float er = c.s.eyeRadius;
        vec3 out = EyeOut(c.s, side);
        quat lidQ = RotationBetween(vec3(0, 0, 1), out);
        // Turn the ring so its long axis runs along the head.
        vec3 xAxis = lidQ * vec3(1, 0, 0);
        // Removing the part of h.dir that lies along out leaves the head's direction within the
        // plane of the eyelid ring. It needs h.dir and out not to be parallel.
        vec3 along = glm::normalize(h.dir - out * glm::dot(h.dir, out));
        // Both vectors are perpendicular to out, so the two dot products are the sine and cosine
        // of the angle between them, and atan2 gives it with its sign. The sign matters because
        // the two eyes need opposite turns.
        float twist = std::atan2(glm::dot(glm::cross(xAxis, along), out), glm::dot(xAxis, along));
        // The twist is multiplied on the left so that it acts after lidQ, about out itself; the
        // ring spins in place and still faces outwards.
        lidQ = AxisAngle(out, twist) * lidQ;
        parts.push_back(Leaf(std::make_shared<Torus>(eye + out * (er * 0.18f), vec2(er * 1.02f, er * 0.8f),
                                                     er * 0.13f, lidQ)));
        // Bone and name go on the leaf just added, so these lines must directly follow its
        // push_back.
        parts.back().shape->bone = hd;
        parts.back().shape->name = "lids";
        parts.push_back(Leaf(Ell(eye - out * (er * 0.45f) + h.up * (er * 0.8f) - h.dir * (er * 0.1f),
                                 vec3(er * 0.9f, er * 0.32f, er * 1.2f), hd,
                                 RotationBetween(vec3(0, 0, 1), h.dir), "brow")));
        // Nostril wings.
        parts.push_back(Leaf(Ell(h.At(0.90f, sx * 0.045f * w / S * S * mz, 0.006f * S),
                                 vec3(0.028f * S * mz, 0.030f * S * mz, 0.045f * S * mz), hd,
                                 RotationBetween(vec3(0, 0, 1), h.dir), "nostrilWing")));
    }
    // Chin and lower lip move with the jaw.
    parts.push_back(Leaf(Ell(h.At(0.93f, 0, -0.075f * S * mz), vec3(0.042f * w * mz, 0.028f * S, 0.05f * S),
                             jaw, RotationBetween(vec3(0, 0, 1), h.dir), "lowerLip")));
    parts.push_back(Leaf(Ell(h.At(0.80f, 0, -0.085f * S), vec3(0.035f * w, 0.03f * S, 0.05f * S), jaw,
                             RotationBetween(vec3(0, 0, 1), h.dir), "chin")));
    // Jaw line from the jowl to the chin.
    parts.push_back(Leaf(EllBetween(h.At(0.25f, 0, -0.15f * S), h.At(0.78f, 0, -0.08f * S), 0.045f * w, 0.03f * S,
                                    jaw, "jawline")));
    // The face is joined before anything is carved, so each cut goes through the blended surface
    // and a neighbouring shape cannot fill it again.
    SdfNode face = UnionOf(0.035f * S, std::move(parts));

    // The sockets are cut at 0.98 of the eye radius, slightly tighter than the eye itself. The
    // mouth groove is tagged with the jaw and the other cuts with the head.
    std::vector<SdfNode> cuts;
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? 1.0f : -1.0f;
        // Nostril openings: slanted ovals on the front of the muzzle.
        vec3 nc = h.At(0.92f, sx * 0.050f * w * mz, 0.028f * S);
        // The slant is applied first, about the oval's own long axis, and then the oval is swung
        // into line with the head. The sign of sx mirrors the slant.
        quat q = RotationBetween(vec3(0, 0, 1), h.dir) * RotZ(sx * 0.5f);
        cuts.push_back(Leaf(Ell(nc, vec3(0.010f * S, 0.022f * S, 0.026f * S) * mz, hd, q, "nostril")));
        // Room for the eyeball.
        cuts.push_back(Leaf(Ell(c.s.eye[side], vec3(c.s.eyeRadius * 0.98f), hd, quat(1, 0, 0, 0), "socket")));
    }
    // Mouth: a groove between the lips, round the front of the muzzle.
    cuts.push_back(Leaf(Ell(h.At(0.955f, 0, -0.052f * S * mz), vec3(0.058f * w * mz, 0.0075f * S, 0.06f * S), jaw,
                            RotationBetween(vec3(0, 0, 1), h.dir) * RotX(-0.12f), "mouth")));
    SdfNode carved = SubtractOf(0.011f * S, std::move(face), std::move(cuts));
    // Ears are added after carving, so the face cuts cannot touch them.
    return UnionOf(0.018f * S, {std::move(carved), Ear(c, 0), Ear(c, 1)});
}

// Builds one leg as a single tube from top to coronet plus a separate hoof. The front and hind
// branches supply the upper rings, and the shared lower rings are appended after them.
SdfNode Leg(const Ctx& c, int leg) {
    const LegChain& L = c.s.legs[leg];
    const Build& f = c.f;
    float S = c.S, bn = 1.1f * f.bone * S;  // a touch sturdier than life, as the look asks
    auto pos = [&](int b) { return c.s.bones[size_t(b)].pos; };
    std::vector<SdfNode> parts;
    // Each joint is the start of the bone below it: the fetlock starts the pastern bone, the
    // coronet starts the hoof bone, and the knee or hock starts L.lower.
    vec3 fetlock = pos(L.pastern), coronet = pos(L.hoof);
    vec3 knee = pos(L.lower);
    vec3 top = pos(L.middle);  // elbow or stifle
    vec3 lowerDir = glm::normalize(fetlock - knee);
    std::vector<Ring> keys;
    if (L.front) {
        vec3 elbow = top;
        // Upper rings scale with muscle and those near the joints with bone thickness, so the two
        // breed settings shape different parts of the leg.
        keys = {
            R(elbow + vec3(0, 0.10f * S, 0.01f * S), 0.08f * S * f.muscle, 0.09f * S, 0.075f * S, L.upper),
            R(glm::mix(elbow, knee, 0.05f), 0.075f * S * f.muscle, 0.082f * S * f.muscle, 0.066f * S, L.middle),
            R(glm::mix(elbow, knee, 0.40f), 0.062f * bn, 0.066f * S * f.muscle, 0.056f * S, L.middle),
            R(glm::mix(elbow, knee, 0.85f), 0.044f * bn, 0.045f * bn, 0.045f * bn, L.middle),
            R(knee, 0.049f * bn, 0.049f * bn, 0.048f * bn, L.lower),
            R(glm::mix(knee, fetlock, 0.22f), 0.036f * bn, 0.036f * bn, 0.046f * bn, L.lower),
        };
        // Elbow point and the bony back of the knee.
        parts.push_back(Leaf(Ell(elbow + vec3(0, 0.04f * S, -0.055f * S), vec3(0.045f * S, 0.06f * S, 0.05f * S),
                                 L.middle, quat(1, 0, 0, 0), "elbow")));
        // bn / f.bone is 1.1 S, so the backward offset is 0.0385 S whatever the bone thickness;
        // the radii do grow with it.
        parts.push_back(Leaf(Ell(knee + vec3(0, 0.01f * S, -0.035f * bn / f.bone * S / S), vec3(0.025f * bn, 0.03f * bn, 0.025f * bn),
                                 L.lower, quat(1, 0, 0, 0), "kneeBack")));
    } else {
        vec3 hock = knee;
        float m = f.muscle;
        // The thigh and gaskin as one column under the hindquarters: deep from stifle to buttock,
        // tapering to the hock.
        auto at = [&](float y, float dz) { return vec3(hock.x * 1.05f, y * S, hock.z + dz * S * f.bodyLength); };
        // Heights here are left unscaled because the at lambda multiplies by S. This is the same
        // height as Y(0.46): with legLength and barrelDepth both 1 it is 1.26.
        float yTop = (0.80f * f.legLength + 0.46f * f.barrelDepth);
        float yStifle = 0.80f * f.legLength + 0.17f;
        int th = L.upper, ga = L.middle;
        keys = {
            R(at(yTop, 0.0f), 0.15f * S * m, 0.26f * S, 0.30f * S * m, th),
            R(at(yStifle, 0.035f), 0.12f * S * m, 0.22f * S, 0.29f * S * m, th),
            R(at(Mix(yStifle, 0.55f * f.legLength, 0.42f), 0.02f), 0.085f * S * m, 0.12f * S, 0.18f * S * m, ga),
            R(at(Mix(yStifle, 0.55f * f.legLength, 0.75f), 0.015f), 0.062f * S * m, 0.085f * S, 0.11f * S * m, ga),
            R(hock + vec3(0, 0, -0.005f * S), 0.052f * bn, 0.050f * bn, 0.066f * bn, L.lower),
            R(glm::mix(hock, fetlock, 0.20f), 0.039f * bn, 0.040f * bn, 0.050f * bn, L.lower),
        };
        // Point of the hock.
        parts.push_back(Leaf(EllBetween(hock + vec3(0, 0.09f * S, -0.045f * S), hock + vec3(0, -0.005f * S, -0.05f * S),
                                        0.022f * bn, 0.024f * bn, L.lower, "hockPoint")));
    }
    (void)lowerDir;
    // Cannon, fetlock, pastern and coronet are alike on all four legs.
    for (Ring r : {R(glm::mix(knee, fetlock, 0.60f), 0.032f * bn, 0.033f * bn, 0.050f * bn, L.lower),
                   R(glm::mix(knee, fetlock, 0.88f), 0.036f * bn, 0.035f * bn, 0.054f * bn, L.lower),
                   R(fetlock + vec3(0, 0.004f * S, 0), 0.044f * bn, 0.040f * bn, 0.060f * bn, L.pastern),
                   R(glm::mix(fetlock, coronet, 0.55f), 0.036f * bn, 0.035f * bn, 0.037f * bn, L.pastern),
                   R(coronet, 0.044f * bn, 0.043f * bn, 0.041f * bn, L.hoof)})
        keys.push_back(r);
    // The leg runs vertically, so the up hint is z: a ring's up extent points forwards and its
    // down extent backwards. That is why the cannon rings, at 0.033 and 0.050, are deeper behind.
    // The keys must run in order from top to bottom.
    parts.push_back(Leaf(TubeOf(keys, vec3(0, 0, 1), 0.03f * S, "leg")));
    // Hoof: widening from the coronet to the ground, flat sole (the ground plane cuts it).
    vec3 sole((L.toe.x + L.heel.x) * 0.5f, -0.02f * S, (L.toe.z * 0.55f + L.heel.z * 0.45f));
    // The square root makes hooves grow more slowly than the legs: a bone value of 1.21 enlarges
    // them by 1.1.
    float hs = f.hoofSize * S * std::sqrt(f.bone);
    std::vector<Ring> hoof = {
        R(coronet + vec3(0, 0.006f * S, -0.004f * S), 0.040f * hs, 0.040f * hs, 0.038f * hs, L.hoof),
        R(glm::mix(coronet, sole, 0.5f), 0.050f * hs, 0.052f * hs, 0.045f * hs, L.hoof),
        R(sole, 0.060f * hs, 0.064f * hs, 0.052f * hs, L.hoof),
    };
    // Built directly rather than through TubeOf, so the three rings are not smoothed, and the
    // lower end is left uncapped below the ground plane.
    auto hoofTube = std::make_shared<Tube>(hoof, vec3(0, 0, 1), true, false);
    hoofTube->name = "hoof";
    SdfNode lower = UnionOf(0.012f * S, std::move(parts));
    // The hoof gets half the blend distance of the leg parts, which keeps the edge at the coronet
    // crisper.
    return UnionOf(0.006f * S, {std::move(lower), Leaf(hoofTube)});
}

// The first ring lies 0.08 S ahead of the tail's root so that the dock overlaps the trunk. Tail3
// supplies two rings, one at its start and one at its end, to finish the tip.
SdfNode TailDock(const Ctx& c) {
    float S = c.S;
    int t1 = c.B("Tail1"), t2 = c.B("Tail2"), t3 = c.B("Tail3");
    vec3 a = c.P("Tail1"), b = c.P("Tail2"), d = c.P("Tail3"), e = c.s.bones[size_t(t3)].end;
    std::vector<Ring> keys = {
        R(a + vec3(0, -0.01f * S, 0.08f * S), 0.05f * S, 0.045f * S, 0.045f * S, t1),
        R(a, 0.042f * S, 0.038f * S, 0.038f * S, t1),
        R(b, 0.034f * S, 0.03f * S, 0.03f * S, t2),
        R(d, 0.028f * S, 0.026f * S, 0.026f * S, t3),
        R(e, 0.018f * S, 0.018f * S, 0.018f * S, t3),
    };
    return Leaf(TubeOf(keys, vec3(0, 0, -1), 0.02f * S, "dock"));
}

} // namespace

Sdf BuildBodySdf(const Skeleton& skel, const Breed& breed) {
    Ctx c{skel, breed.build, skel.scale};
    float S = skel.scale;
    // Joining in stages gives each junction its own softness: 0.05 for the dock, 0.09 for the
    // broad neck base, 0.05 for the head and 0.06 for the legs, each times S.
    SdfNode trunk = UnionOf(0.05f * S, {Torso(c), TailDock(c)});
    SdfNode withNeck = UnionOf(0.09f * S, {std::move(trunk), Neck(c)});
    SdfNode withHead = UnionOf(0.05f * S, {std::move(withNeck), Head(c)});
    std::vector<SdfNode> all;
    all.push_back(std::move(withHead));
    for (int leg = 0; leg < 4; ++leg) all.push_back(Leg(c, leg));
    Sdf sdf;
    sdf.root = UnionOf(0.06f * S, std::move(all));
    // Called once the root is complete, so that it covers the whole tree.
    sdf.Finalize();
    return sdf;
}

} // namespace hg
