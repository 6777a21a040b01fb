/*
 * Models the rider as a union of simple shapes placed on the skeleton's rest positions, then turns
 * it into a skinned, textured mesh in `h.rider` and `h.riderTex`. The shapes carry bone numbers,
 * which the skinning step works from and the painter later reads back to choose clothes. The steps
 * build on each other: finished field, mesh, skin weights, texture layout, picture. `h.skel` must
 * already hold the rider's bones.
 */
#include "tools/horse_gen/rider.h"

#include <algorithm>

#include "tools/horse_gen/bake.h"
#include "tools/horse_gen/skin.h"
#include "tools/horse_gen/unwrap.h"

namespace hg {

namespace {

std::shared_ptr<Shape> Bead(vec3 c, vec3 r, int bone, quat q = quat(1, 0, 0, 0)) {
    auto e = std::make_shared<Ellipsoid>(c, r, q);
    e->bone = bone;
    return e;
}

// A limb from a to b, radius ra to rb, moved by `bone` (blending into `next` at the end).
std::shared_ptr<Shape> Limb(vec3 a, vec3 b, float ra, float rb, int bone, int next = -1) {
    Ring r0, r1, r2;
    r0.center = a, r0.width = r0.up = r0.down = ra, r0.bone = bone;
    // The middle ring still names `bone`, so a change to `next` lies in the second half of the
    // limb, near the joint.
    r1.center = glm::mix(a, b, 0.5f), r1.width = r1.up = r1.down = (ra + rb) * 0.5f, r1.bone = bone;
    r2.center = b, r2.width = r2.up = r2.down = rb, r2.bone = next >= 0 ? next : bone;
    vec3 d = glm::normalize(b - a);
    // The hint must not be parallel to the limb, so steep limbs take z in place of y. The two ends
    // must differ, or `d` has no direction.
    vec3 hint = std::fabs(d.y) > 0.9f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    return std::make_shared<Tube>(std::vector<Ring>{r0, r1, r2}, hint);
}

} // namespace

void BuildRider(HorseParts& h, const BuildOptions& opt) {
    const Skeleton& s = h.skel;
    auto P = [&](const std::string& n) { return s.bones[size_t(s.Need(n))].pos; };
    auto E = [&](const std::string& n) { return s.bones[size_t(s.Need(n))].end; };
    auto B = [&](const std::string& n) { return s.Need(n); };
    // Sizes below are written for a spine bone 0.20 long and multiplied by `r`: a spine of 0.24
    // gives 1.2, and the seat's half width of 0.16 becomes 0.192.
    float r = glm::length(E("RiderSpine") - P("RiderSpine")) / 0.20f;  // the rider's own scale
    std::vector<SdfNode> parts;
    // Seat and body.
    parts.push_back(Leaf(Bead(P("RiderHips") + vec3(0, 0.0f, -0.02f) * r, vec3(0.16f, 0.11f, 0.13f) * r, B("RiderHips"))));
    {
        std::vector<Ring> torso;
        auto ring = [&](vec3 c, float w, float d, int bone) {
            Ring q;
            q.center = c, q.width = w, q.up = d, q.down = d, q.bone = bone;
            return q;
        };
        torso.push_back(ring(P("RiderHips") + vec3(0, 0.04f, 0) * r, 0.15f * r, 0.11f * r, B("RiderHips")));
        torso.push_back(ring(P("RiderSpine") + vec3(0, 0.04f, 0.0f) * r, 0.14f * r, 0.10f * r, B("RiderSpine")));
        torso.push_back(ring(P("RiderChest") + vec3(0, 0.05f, 0.01f) * r, 0.165f * r, 0.11f * r, B("RiderChest")));
        // This ring sits at the base of the neck but stays with the chest, so the shoulders keep
        // still when the neck bends; only the ring above follows `RiderNeck`.
        torso.push_back(ring(P("RiderNeck") - vec3(0, 0.03f, 0) * r, 0.11f * r, 0.08f * r, B("RiderChest")));
        torso.push_back(ring(P("RiderNeck") + vec3(0, 0.04f, 0) * r, 0.045f * r, 0.045f * r, B("RiderNeck")));
        auto t = std::make_shared<Tube>(SmoothRings(torso, 0.03f * r), vec3(0, 0, 1));
        parts.push_back(Leaf(t));
    }
    // Head and helmet with its peak.
    vec3 head = P("RiderHead") + vec3(0, 0.11f, 0.01f) * r;
    parts.push_back(Leaf(Bead(head, vec3(0.078f, 0.1f, 0.092f) * r, B("RiderHead"))));
    // The helmet is wider and deeper than the skull and raised by 0.035. Its lower end is 0.047
    // below the head's centre against the skull's 0.1, which leaves the face showing.
    parts.push_back(Leaf(Bead(head + vec3(0, 0.035f, -0.005f) * r, vec3(0.092f, 0.082f, 0.104f) * r, B("RiderHead"))));
    parts.push_back(Leaf(Bead(head + vec3(0, 0.0f, 0.09f) * r, vec3(0.075f, 0.012f, 0.04f) * r, B("RiderHead"), RotX(-0.25f))));
    for (const char* sfx : {"L", "R"}) {
        std::string S(sfx);
        // Upper arms and thighs name the next bone so that elbows and knees can bend smoothly;
        // forearms and shins keep one bone to their ends.
        parts.push_back(Leaf(Limb(P("RiderUpperArm" + S), P("RiderForearm" + S), 0.048f * r, 0.04f * r, B("RiderUpperArm" + S),
                                  B("RiderForearm" + S))));
        parts.push_back(Leaf(Limb(P("RiderForearm" + S), P("RiderHand" + S), 0.038f * r, 0.03f * r, B("RiderForearm" + S))));
        parts.push_back(Leaf(Bead(P("RiderHand" + S) + vec3(0, 0, 0.02f) * r, vec3(0.032f, 0.042f, 0.045f) * r, B("RiderHand" + S))));
        parts.push_back(Leaf(Limb(P("RiderThigh" + S), P("RiderShin" + S), 0.075f * r, 0.052f * r, B("RiderThigh" + S),
                                  B("RiderShin" + S))));
        parts.push_back(Leaf(Limb(P("RiderShin" + S), P("RiderFoot" + S), 0.05f * r, 0.042f * r, B("RiderShin" + S))));
        vec3 foot = P("RiderFoot" + S), toe = E("RiderFoot" + S);
        // Starts a little below and behind the ankle, which gives the foot a heel.
        parts.push_back(Leaf(Limb(foot + vec3(0, -0.02f, -0.03f) * r, toe, 0.042f * r, 0.036f * r, B("RiderFoot" + S))));
    }
    Sdf sdf;
    sdf.root = UnionOf(0.025f * r, std::move(parts));
    sdf.Finalize();
    h.rider = MeshField(sdf, 0.008f * r, 3500, opt.threads);
    SkinOptions so;
    so.falloff = 0.012f * r;
    ComputeSkin(h.rider, sdf, so);
    UnwrapOptions uo;
    // Must equal the size passed to `BakeTexture` below, so that the layout's padding of 3 is
    // measured in the same texels.
    uo.textureSize = 256;
    uo.padding = 3;
    Unwrap(h.rider, uo);
    // Clothes by where a point sits on the figure.
    int headB = B("RiderHead"), neckB = B("RiderNeck");
    // Heights can be compared directly because the mesh is in the rest pose. The left knee serves
    // for both legs.
    float kneeY = P("RiderShinL").y;
    h.riderTex = BakeTexture(h.rider, 256, [&](const TexelPoint& tp) {
        // Takes the first bone of the triangle's first corner, so one triangle counts as one body
        // part. Borders finer than that, such as the boot tops, come from the position tests.
        const Skin4& sk = h.rider.skin[h.rider.idx[tp.tri * 3]];
        int bone = sk.bone[0];
        const std::string& name = s.bones[size_t(bone)].name;
        vec3 p = tp.pos;
        vec3 jacket(0.16f, 0.22f, 0.42f), breeches(0.90f, 0.86f, 0.76f), boots(0.08f, 0.07f, 0.07f);
        vec3 skinC(0.93f, 0.74f, 0.62f), helmet(0.12f, 0.13f, 0.18f), glove(0.1f, 0.09f, 0.09f);
        vec3 c = jacket;
        if (bone == headB) {
            float above = p.y - head.y;
            c = above > -0.005f * r || p.z < head.z - 0.06f * r ? helmet : skinC;
            // Eyes and a smile, very simple.
            vec3 q = p - head;
            // The exact comparison works because `c` is still an untouched copy of `skinC`; it
            // keeps the features off the helmet. The grain has to be applied after this.
            if (c == skinC && q.z > 0.06f * r) {
                // Taking the absolute value of x first paints both eyes with one test: with r = 1
                // it accepts distances of 0.019 to 0.041 from the middle.
                if (std::fabs(std::fabs(q.x) - 0.03f * r) < 0.011f * r && std::fabs(q.y + 0.005f * r) < 0.011f * r)
                    c = vec3(0.15f, 0.1f, 0.08f);
                if (std::fabs(q.x) < 0.025f * r && std::fabs(q.y + 0.05f * r) < 0.005f * r) c = vec3(0.7f, 0.35f, 0.35f);
            }
        } else if (bone == neckB) {
            c = vec3(0.96f, 0.96f, 0.94f);  // stock collar
        } else if (name.find("Hand") != std::string::npos) {
            c = glove;
        } else if (name.find("Thigh") != std::string::npos || name == "RiderHips") {
            // The jacket's hem lies 0.06 `r` above the hip joint. Spine, chest and arm bones match
            // none of these tests and keep the jacket colour set at the start.
            c = p.y > P("RiderHips").y + 0.06f * r ? jacket : breeches;
        } else if (name.find("Shin") != std::string::npos || name.find("Foot") != std::string::npos) {
            c = p.y < kneeY - 0.04f * r ? boots : breeches;
        }
        // Scales the three channels by the same factor, so the grain changes brightness but not
        // hue.
        float grain = 1 + 0.04f * Noise3(p * 80.0f, 5u);
        return vec4(c * grain, 1);
    });
}

} // namespace hg
