#include "tools/horse_gen/motion.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace hg {

std::vector<mat4> WorldMatrices(const Skeleton& s, const Pose& p) {
    std::vector<mat4> w(s.bones.size());
    for (size_t i = 0; i < s.bones.size(); ++i) {
        const Bone& b = s.bones[i];
        vec3 local = b.parent >= 0 ? b.pos - s.bones[size_t(b.parent)].pos : b.pos;
        mat4 m = glm::translate(mat4(1.0f), local + p.offset[i]) * glm::mat4_cast(p.rot[i]);
        w[i] = b.parent >= 0 ? w[size_t(b.parent)] * m : m;
    }
    return w;
}

std::vector<mat4> SkinMatrices(const Skeleton& s, const Pose& p) {
    auto w = WorldMatrices(s, p);
    for (size_t i = 0; i < w.size(); ++i) w[i] = w[i] * glm::translate(mat4(1.0f), -s.bones[i].pos);
    return w;
}

namespace {

// Planar helpers in a bone frame's (y, z) plane; angles follow rotations about +x.
struct V2 {
    float y, z;
};
V2 Rot(V2 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {v.y * c - v.z * s, v.y * s + v.z * c};
}
float Ang(V2 v) { return std::atan2(v.z, v.y); }
float Len(V2 v) { return std::sqrt(v.y * v.y + v.z * v.z); }
V2 Sub(V2 a, V2 b) { return {a.y - b.y, a.z - b.z}; }
V2 Add(V2 a, V2 b) { return {a.y + b.y, a.z + b.z}; }
float Cross(V2 a, V2 b) { return a.y * b.z - a.z * b.y; }
V2 Of(vec3 v) { return {v.y, v.z}; }

float PitchOf(const mat4& m) {
    vec3 f = vec3(m * vec4(0, 0, 1, 0));
    return std::atan2(-f.y, f.z);
}

struct LegBones {
    int top, upper, middle, lower, pastern, hoof;
};

LegBones BonesOf(const Skeleton& s, int leg) {
    const LegChain& c = s.legs[leg];
    return {c.top, c.upper, c.middle, c.lower, c.pastern, c.hoof};
}

void SolveLeg(const Skeleton& s, int leg, const LegParams& lp, Pose& pose, std::vector<mat4>& world) {
    const LegChain& c = s.legs[leg];
    LegBones b = BonesOf(s, leg);
    auto P = [&](int i) { return s.bones[size_t(i)].pos; };
    auto recompute = [&](int from) {
        // World matrices of one bone and everything after it in the list that hangs below it.
        for (size_t i = size_t(from); i < s.bones.size(); ++i) {
            if (!s.IsBelow(int(i), from)) continue;
            const Bone& bn = s.bones[i];
            vec3 local = bn.pos - s.bones[size_t(bn.parent)].pos;
            world[i] = world[size_t(bn.parent)] * glm::translate(mat4(1.0f), local + pose.offset[i]) *
                       glm::mat4_cast(pose.rot[i]);
        }
    };
    float kneeSign = c.front ? 1.0f : -1.0f;
    if (!lp.ik) {
        pose.rot[size_t(b.upper)] = RotZ(-c.side * lp.abduct) * RotX(lp.upper);
        pose.rot[size_t(b.middle)] = RotX(lp.middle);
        pose.rot[size_t(b.lower)] = RotX(lp.lower);
        pose.rot[size_t(b.pastern)] = RotX(lp.pasternFk);
        pose.rot[size_t(b.hoof)] = RotX(lp.hoofFk);
        recompute(c.front ? b.top : b.upper);
        return;
    }
    vec3 restToe = c.toe;
    float legLen = P(b.upper).y;
    if (c.front) {
        // The shoulder blade swings a little with the leg.
        float sigma = std::clamp(-0.35f * (lp.toe.z - restToe.z) / legLen, -0.3f, 0.3f);
        pose.rot[size_t(b.top)] = RotX(sigma);
        recompute(b.top);
    }
    // Solve in the frame of the bone above the chain (shoulder blade or pelvis).
    const mat4& top = world[size_t(b.top)];
    mat4 inv = glm::inverse(top);
    vec3 A = P(b.upper), B0 = P(b.middle), C0 = P(b.lower), D0 = P(b.pastern), E0 = P(b.hoof);
    vec3 restTopPos = P(b.top);
    // Rest vectors (rest frames are the model's axes).
    V2 u0 = Of(B0 - A), m0 = Of(C0 - B0), l0 = Of(D0 - C0), p0 = Of(E0 - D0), h0 = Of(restToe - E0);
    vec3 toeLocal = vec3(inv * vec4(lp.toe, 1)) + restTopPos;  // in rest coordinates of the top bone
    // Swing the leg's plane sideways (about the forward axis at its top) so the hoof reaches the
    // target across too: a rolling body must not drag a planted hoof sideways.
    vec3 rel = toeLocal - A;
    float dxWant = rel.x - (restToe.x - A.x);
    float gamma = std::atan2(dxWant, std::max(0.05f, -rel.y));
    vec3 inPlane = glm::angleAxis(-gamma, vec3(0, 0, 1)) * rel;
    V2 t = Of(inPlane);
    float topPitch = PitchOf(top);
    float phH = lp.hoofPitch - topPitch;
    float phP = phH + lp.pastern;
    V2 E = Sub(t, Rot(h0, phH));
    V2 D = Sub(E, Rot(p0, phP));
    float kappa = kneeSign * lp.fold;
    V2 e = Add(m0, Rot(l0, kappa));
    float a = Len(u0), bl = Len(e);
    float dist = std::clamp(Len(D), std::fabs(a - bl) + 1e-4f, a + bl - 1e-4f);
    float cosA = std::clamp((a * a + dist * dist - bl * bl) / (2 * a * dist), -1.0f, 1.0f);
    float base = Ang(D), off = std::acos(cosA);
    float restSide = Cross(u0, e) >= 0 ? 1.0f : -1.0f;
    V2 Dn = Rot({dist, 0}, base);
    float best = base + off;
    for (float cand : {base + off, base - off}) {
        V2 Bc = Rot({a, 0}, cand);
        if ((Cross(Bc, Sub(Dn, Bc)) >= 0 ? 1.0f : -1.0f) == restSide) {
            best = cand;
            break;
        }
    }
    float phU = best - Ang(u0);
    V2 B = Rot(u0, phU);
    float phM = Ang(Sub(Dn, B)) - Ang(e);
    float phL = phM + kappa;
    pose.rot[size_t(b.upper)] = RotZ(gamma - c.side * lp.abduct) * RotX(phU);
    pose.rot[size_t(b.middle)] = RotX(phM - phU);
    pose.rot[size_t(b.lower)] = RotX(kappa);
    pose.rot[size_t(b.pastern)] = RotX(phP - phL);
    pose.rot[size_t(b.hoof)] = RotX(phH - phP);
    recompute(b.upper);
}

} // namespace

PoseParams StandParams(const Skeleton& s) {
    PoseParams p;
    for (int l = 0; l < 4; ++l) p.legs[size_t(l)].toe = s.legs[l].toe;
    return p;
}

Pose Solve(const Skeleton& s, const PoseParams& p) {
    Pose pose(s.bones.size());
    auto set = [&](const char* name, quat q) {
        int i = s.Find(name);
        if (i >= 0) pose.rot[size_t(i)] = q;
    };
    int pelvis = s.Need("Pelvis");
    // The body turns about the middle of the back, not the pelvis joint.
    vec3 pivot = s.bones[size_t(s.Need("Back"))].pos;
    quat body = RotY(p.yaw) * RotX(p.pitch) * RotZ(-p.roll);
    vec3 pp = s.bones[size_t(pelvis)].pos;
    pose.rot[size_t(pelvis)] = body;
    pose.offset[size_t(pelvis)] = p.body + (pivot + body * (pp - pivot)) - pp;
    for (const char* n : {"Loin", "Back", "Chest"}) set(n, RotY(p.spineYaw / 3) * RotX(p.spinePitch / 3));
    // The neck lowers mostly from its base (grazing sweeps it down straight), turns evenly.
    const float pitchShare[3] = {0.6f, 0.28f, 0.12f};
    const char* neck[3] = {"Neck1", "Neck2", "Neck3"};
    for (int i = 0; i < 3; ++i) set(neck[i], RotY(p.neckYaw / 3) * RotX(p.neckPitch * pitchShare[i]));
    set("Head", RotY(p.headYaw) * RotX(p.headPitch) * RotZ(-p.headRoll));
    set("Jaw", RotX(p.jaw));
    set("EarL", RotZ(-p.earL.y) * RotX(-p.earL.x));
    set("EarR", RotZ(p.earR.y) * RotX(-p.earR.x));
    for (int i = 0; i < 6; ++i) {
        float lift = i == 0 ? p.tailLift * 0.6f : (i < 3 ? p.tailLift * 0.2f : 0.0f);
        float curl = i >= 1 ? p.tailCurl / 5 : 0.0f;
        float swing = (i == 0 ? p.tailSwing * 0.5f : p.tailSwing * 0.1f) + p.tailWave[size_t(i)];
        set(("Tail" + std::to_string(i + 1)).c_str(), RotY(-swing) * RotX(lift + curl));
    }
    // Breathing lifts the back a touch.
    if (int back = s.Find("Back"); back >= 0) pose.offset[size_t(back)] = vec3(0, 0.003f * s.scale * p.breath, 0);
    // Rider: rise from the seat, lean, hands and heels.
    const RiderParams& r = p.rider;
    if (int hips = s.Find("RiderHips"); hips >= 0) {
        pose.offset[size_t(hips)] = vec3(0, r.rise, -r.rise * 0.3f);
        pose.rot[size_t(hips)] = RotZ(-r.sway) * RotX(r.lean * 0.4f);
        set("RiderSpine", RotX(r.lean * 0.35f));
        set("RiderChest", RotX(r.lean * 0.25f));
        set("RiderNeck", RotX(-r.lean * 0.5f));
        set("RiderHead", RotY(r.headTurn) * RotX(-r.lean * 0.3f));
        for (const char* sfx : {"L", "R"}) {
            set((std::string("RiderUpperArm") + sfx).c_str(), RotX(-r.hands - r.lean * 0.6f));
            set((std::string("RiderForearm") + sfx).c_str(), RotX(r.hands * 0.5f));
            // Legs keep the feet in the stirrups while the seat rises: bend knees less.
            float k = r.rise / (0.3f * s.scale);
            set((std::string("RiderThigh") + sfx).c_str(), RotX(-0.5f * k - r.lean * 0.4f));
            set((std::string("RiderShin") + sfx).c_str(), RotX(0.9f * k + r.heel));
            set((std::string("RiderFoot") + sfx).c_str(), RotX(-0.4f * k - r.heel));
        }
    }
    std::vector<mat4> world = WorldMatrices(s, pose);
    for (int l = 0; l < 4; ++l) SolveLeg(s, l, p.legs[size_t(l)], pose, world);
    return pose;
}

vec3 ToePosition(const Skeleton& s, const Pose& p, int leg) {
    auto w = WorldMatrices(s, p);
    const LegChain& c = s.legs[leg];
    vec3 local = c.toe - s.bones[size_t(c.hoof)].pos;
    return vec3(w[size_t(c.hoof)] * vec4(local, 1));
}

} // namespace hg
