#include "tools/horse_gen/skeleton.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace hg {

const char* const kLegNames[4] = {"FL", "FR", "HL", "HR"};

int Skeleton::Find(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int Skeleton::Need(std::string_view name) const {
    int i = Find(name);
    if (i < 0) throw std::runtime_error("skeleton has no bone " + std::string(name));
    return i;
}

int Skeleton::Add(std::string name, int parent, vec3 pos, vec3 end) {
    bones.push_back({std::move(name), parent, pos, end});
    return int(bones.size()) - 1;
}

bool Skeleton::IsBelow(int b, int ancestor) const {
    for (; b >= 0; b = bones[b].parent)
        if (b == ancestor) return true;
    return false;
}

Skeleton BuildSkeleton(const Breed& breed) {
    const Build& f = breed.build;
    Skeleton s;
    // Reference riding horse, withers 1.6 m; the factors stretch it, then one uniform scale brings
    // the withers to the breed's height.
    const float L = f.legLength, D = f.barrelDepth, B = f.bodyLength, N = f.neckLength, H = f.headLength;
    const float girthY = 0.80f * L;        // bottom of the chest at the girth
    const float depth = 0.80f * D;         // withers to girth
    const float withersY = girthY + depth;
    auto up = [&](float refAboveGirth) { return girthY + refAboveGirth * D; };

    vec3 withers(0, withersY, 0.40f * B);
    vec3 pelvis(0, up(0.56f) - f.croupSlope * 0.03f, -0.46f * B);
    vec3 loin(0, up(0.60f), -0.16f * B);
    vec3 back(0, up(0.55f), 0.12f * B);
    vec3 chest(0, up(0.52f), 0.40f * B);
    vec3 neck1(0, up(0.62f), 0.55f * B);

    // Neck: from inside the shoulders forward and up to the poll.
    vec3 neckVec = vec3(0, 0.52f, 0.56f) * N * std::sqrt(D);
    vec3 neck2 = neck1 + neckVec * 0.32f;
    vec3 neck3 = neck1 + neckVec * 0.64f;
    vec3 poll = neck1 + neckVec;
    vec3 headDir = glm::normalize(vec3(0, -0.74f, 0.67f));
    float headLen = 0.64f * H;
    vec3 muzzle = poll + headDir * headLen;

    // Tail: from the top of the croup, arching out and hanging down.
    float tailY = up(0.50f) + (f.tailSet - 1) * 0.12f - f.croupSlope * 0.06f;
    vec3 tail1(0, tailY, -0.80f * B);
    s.tailRoot = tail1;

    auto& bones = s.bones;
    int root = s.Add("Root", -1, vec3(0), vec3(0, 0.2f, 0));
    int iPelvis = s.Add("Pelvis", root, pelvis, loin);
    int iLoin = s.Add("Loin", iPelvis, loin, back);
    int iBack = s.Add("Back", iLoin, back, chest);
    int iChest = s.Add("Chest", iBack, chest, neck1);
    int iNeck1 = s.Add("Neck1", iChest, neck1, neck2);
    int iNeck2 = s.Add("Neck2", iNeck1, neck2, neck3);
    int iNeck3 = s.Add("Neck3", iNeck2, neck3, poll);
    int iHead = s.Add("Head", iNeck3, poll, muzzle);
    vec3 jawPivot = poll + headDir * (0.16f * H) + vec3(0, -0.05f, -0.02f);
    s.Add("Jaw", iHead, jawPivot, muzzle + vec3(0, -0.06f, -0.02f));
    float earLen = 0.15f * f.earLength;
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? 1.0f : -1.0f;
        vec3 base = poll + vec3(sx * 0.055f * f.headWidth, 0.035f, 0.015f);
        vec3 tip = base + glm::normalize(vec3(sx * 0.28f, 1.0f, 0.18f)) * earLen;
        s.Add(side == 0 ? "EarL" : "EarR", iHead, base, tip);
        s.earTip[side] = tip;
    }

    int prev = iPelvis;
    vec3 tp = tail1;
    // Dock (first three) then hair bones that let the long hair swing.
    const vec3 tailSteps[6] = {{0, -0.05f, -0.10f}, {0, -0.12f, -0.06f}, {0, -0.14f, -0.02f},
                               {0, -0.16f, 0.0f},   {0, -0.17f, 0.01f},  {0, -0.17f, 0.01f}};
    float hairScale = std::max(0.4f, breed.tail.length / 0.75f);
    for (int i = 0; i < 6; ++i) {
        vec3 step = tailSteps[i] * (i >= 3 ? hairScale : 1.0f);
        int b = s.Add("Tail" + std::to_string(i + 1), prev, tp, tp + step);
        prev = b;
        tp += step;
    }

    // Saddle seat, above the back behind the withers; gear and the rider hang below it.
    vec3 saddle(0, withersY - 0.04f * D, 0.12f * B);
    int iSaddle = s.Add("Saddle", iBack, saddle, saddle + vec3(0, 0.1f, 0));

    // Legs. Front: scapula down from the withers to the point of shoulder, humerus back to the
    // elbow, then forearm, cannon, pastern and hoof. Hind: femur from the hip joint forward to the
    // stifle, gaskin back to the hock, then cannon, pastern and hoof.
    float hoofH = 0.085f * f.hoofSize;
    for (int leg = 0; leg < 4; ++leg) {
        bool front = leg < 2;
        float sx = (leg % 2 == 0) ? 1.0f : -1.0f;
        std::string sfx = (leg % 2 == 0) ? "L" : "R";
        LegChain& c = s.legs[leg];
        c.front = front;
        c.side = sx;
        float w = f.bodyWidth;
        // Upper joints differ; from the fetlock down both legs are built alike.
        vec3 upper, middle, lower, fetlock;
        float toeReach = (front ? 0.075f : 0.07f) * f.hoofSize;
        if (front) {
            vec3 scap(sx * 0.10f * w, up(0.62f), 0.30f * B);
            upper = vec3(sx * 0.155f * w, up(0.34f), 0.64f * B);         // point of shoulder
            middle = vec3(sx * 0.155f * w, girthY + 0.05f, 0.42f * B);   // elbow
            lower = vec3(sx * 0.15f * w, 0.47f * L, 0.45f * B);          // knee
            fetlock = vec3(sx * 0.15f * w, 0.17f * L + 0.02f, 0.465f * B);
            c.top = s.Add("Shoulder" + sfx, iChest, scap, upper);
        } else {
            upper = vec3(sx * 0.165f * w, up(0.33f), -0.50f * B);        // hip joint
            middle = vec3(sx * 0.19f * w, girthY + 0.14f, -0.29f * B);   // stifle
            lower = vec3(sx * 0.135f * w, 0.55f * L, -0.62f * B);        // hock
            fetlock = vec3(sx * 0.135f * w, 0.17f * L + 0.02f, -0.59f * B);
            c.top = iPelvis;
        }
        vec3 coronet = fetlock + vec3(0, -(fetlock.y - hoofH), toeReach);
        vec3 toe(coronet.x, 0, coronet.z + toeReach);
        vec3 heel(coronet.x, 0, coronet.z - 0.05f * f.hoofSize);
        const char* names[5][2] = {{"UpperArm", "Thigh"}, {"Forearm", "Gaskin"}, {"ForeCannon", "HindCannon"},
                                   {"ForePastern", "HindPastern"}, {"ForeHoof", "HindHoof"}};
        int k = front ? 0 : 1;
        c.upper = s.Add(names[0][k] + sfx, c.top, upper, middle);
        c.middle = s.Add(names[1][k] + sfx, c.upper, middle, lower);
        c.lower = s.Add(names[2][k] + sfx, c.middle, lower, fetlock);
        c.pastern = s.Add(names[3][k] + sfx, c.lower, fetlock, coronet);
        c.hoof = s.Add(names[4][k] + sfx, c.pastern, coronet, toe);
        c.toe = toe;
        c.heel = heel;
    }

    // Eyes sit a third down the head, on its sides, looking out and a little forward.
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? 1.0f : -1.0f;
        // The eyeball sits in the side of the head, its front standing a little proud.
        vec3 e = poll + headDir * (0.27f * H) + vec3(sx * (0.100f * f.headWidth - 0.55f * 0.021f * f.eyeSize), 0.03f, -0.02f);
        s.eye[side] = e;
    }
    s.eyeRadius = 0.021f * f.eyeSize;
    s.hornBase = poll + headDir * (0.16f * H) + vec3(0, 0.055f, 0.0f);
    s.hornTip = s.hornBase + glm::normalize(vec3(0, 0.55f, 1.0f)) * breed.horn.length;

    // The rider, seated: joints in the riding position, legs round the barrel.
    {
        // Metres, not horse units: children ride the pony, adults the big horses.
        float r = std::clamp(breed.height / 1.6f, 0.72f, 1.05f) / (breed.height / withersY);
        float barrel = 0.30f * f.bodyWidth + 0.02f;
        auto at = [&](vec3 v) { return saddle + v * r; };
        vec3 hips = at({0, 0.10f, -0.03f});
        int iHips = s.Add("RiderHips", iSaddle, hips, at({0, 0.28f, -0.03f}));
        vec3 spine = at({0, 0.28f, -0.03f});
        int iSpine = s.Add("RiderSpine", iHips, spine, at({0, 0.48f, -0.01f}));
        vec3 chestR = at({0, 0.48f, -0.01f});
        int iChestR = s.Add("RiderChest", iSpine, chestR, at({0, 0.66f, 0.0f}));
        vec3 neckR = at({0, 0.68f, 0.0f});
        int iNeckR = s.Add("RiderNeck", iChestR, neckR, at({0, 0.76f, 0.01f}));
        s.Add("RiderHead", iNeckR, at({0, 0.76f, 0.01f}), at({0, 0.98f, 0.02f}));
        for (int side = 0; side < 2; ++side) {
            float sx = side == 0 ? 1.0f : -1.0f;
            std::string sfx = side == 0 ? "L" : "R";
            vec3 shoulder = at({sx * 0.17f, 0.62f, -0.01f});
            vec3 elbow = at({sx * 0.19f, 0.36f, 0.08f});
            // Hands low over the withers, where the reins come back to.
            vec3 hand = at({sx * 0.08f, 0.21f, 0.33f});
            int ua = s.Add("RiderUpperArm" + sfx, iChestR, shoulder, elbow);
            int fa = s.Add("RiderForearm" + sfx, ua, elbow, hand);
            s.Add("RiderHand" + sfx, fa, hand, hand + vec3(0, 0, 0.06f) * r);
            vec3 hip = at({sx * 0.10f, 0.06f, -0.03f});
            vec3 knee = saddle + vec3(sx * (barrel * 1.02f + 0.03f), -0.24f * r * D, 0.20f * r);
            vec3 ankle = saddle + vec3(sx * (barrel * 0.95f + 0.03f), -0.24f * r * D - 0.36f * r, 0.02f * r);
            int th = s.Add("RiderThigh" + sfx, iHips, hip, knee);
            int sh = s.Add("RiderShin" + sfx, th, knee, ankle);
            s.Add("RiderFoot" + sfx, sh, ankle, ankle + vec3(0, -0.04f, 0.17f) * r);
        }
    }

    s.withers = withers;
    s.croup = vec3(0, up(0.62f), -0.42f * B);
    s.poll = poll;
    s.muzzle = muzzle;
    s.headDir = headDir;

    // One uniform scale: withers at the breed's height.
    float k = breed.height / withersY;
    s.scale = k * 1.0f;
    for (auto& b : bones) {
        b.pos *= k;
        b.end *= k;
    }
    for (auto& c : s.legs) {
        c.toe *= k;
        c.heel *= k;
    }
    for (vec3* p : {&s.withers, &s.croup, &s.poll, &s.muzzle, &s.tailRoot, &s.eye[0], &s.eye[1],
                    &s.earTip[0], &s.earTip[1], &s.hornBase, &s.hornTip})
        *p *= k;
    s.eyeRadius *= k;
    return s;
}

} // namespace hg
