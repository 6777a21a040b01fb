// The horse's clips: gaits sampled from stride phases, everything else from key poses.

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/horse_gen/motion.h"

namespace hg {

namespace {

// Sampling rate of the clips. FromKeys and FromFunction round length * kFps and add one frame, so
// both the first and the last moment of a clip are stored.
constexpr float kFps = 30;
// Leg order shared by touchdown, duty, lift and PoseParams::legs: an index below 2 is a foreleg,
// and an even index is a left leg. The l < 2 and l % 2 tests further down rely on it, and clip and
// event names are built from it.
const char* const kLeg[4] = {"FL", "FR", "HL", "HR"};

// Uses floor rather than a cast so that negative phases wrap upwards too: Frac(-0.65) is 0.35.
float Frac(float x) { return x - std::floor(x); }
// The phase is given in cycles, not radians, and delays the wave: Wave(1, ph, 0.5f) is the exact
// opposite of Wave(1, ph).
float Wave(float cycles, float t, float phase = 0) { return std::sin(2 * kPi * (cycles * t - phase)); }

// Smooth interpolation through (x, y) keys, flat at each key.
float Keys(std::initializer_list<std::pair<float, float>> keys, float x) {
    // The list must hold at least one key and be sorted by x. Left of the first key and right of
    // the last one the end values are held, so nothing is extrapolated.
    auto it = keys.begin();
    if (x <= it->first) return it->second;
    auto prev = *it;
    for (++it; it != keys.end(); ++it) {
        if (x <= it->first) return Mix(prev.second, it->second, Smooth(prev.first, it->first, x));
        prev = *it;
    }
    return prev.second;
}

// A bump from 0 up to 1 and back over [t0, t1] (wrapping round a loop of length `len`).
float Bump(float t, float t0, float t1, float len = 0) {
    // Lets a window cross the loop's end: with len 10 and a window of 9.5 to 10.5, t = 0.2 becomes
    // 10.2 and falls inside. With len 0 nothing wraps, so a window then has to lie within the
    // clip.
    if (len > 0 && t < t0) t += len;
    if (t < t0 || t > t1) return 0;
    float u = (t - t0) / (t1 - t0);
    // A raised cosine: 0 at u = 0, 0.5 at a quarter, 1 in the middle. Its slope is zero at both
    // ends, so adding a bump to a pose value starts and stops without a jerk.
    return 0.5f - 0.5f * std::cos(2 * kPi * u);
}

// Values every clip starts from: the horse standing quietly.
PoseParams Neutral(const Skeleton& s) {
    PoseParams p = StandParams(s);
    p.neckPitch = 0.05f;
    p.earL = vec2(-0.1f, 0.1f);
    p.earR = vec2(-0.1f, 0.1f);
    return p;
}

// ---------------------------------------------------------------- gaits

struct GaitDef {
    // One gait: g is the part handed out by Gaits(), and the other fields shape the pose in
    // GaitPose.
    Gait g;
    std::array<float, 4> lift{0.1f, 0.1f, 0.1f, 0.1f};  // swing height, metres of the reference horse
    // kneeFold is the peak swing fold of the forelegs and hockFold that of the hind legs; sink is
    // how far the pastern gives under load in mid-stance.
    float kneeFold = 1.0f, hockFold = 0.8f, hoofFold = 1.0f, sink = 0.25f;
    float bob = 0.01f, bobPhase = 0;        // vertical bounce (twice a stride), phase in strides
    float pitch = 0, pitchPhase = 0;        // rocking once a stride
    float roll = 0.01f;
    // nodCycles counts nods per stride and also drives the small tail lift wave. It must stay a
    // whole number, or the last frame of the loop would not meet the first.
    float nod = 0, nodCycles = 2, nodPhase = 0, neck = 0.05f, head = 0;
    float tailLift = 0, tailSwing = 0.06f;
    float ears = -0.25f;
    int riderStyle = 0;  // 0 seated, 1 rising trot, 2 canter seat, 3 two-point
};

// 1 for a horse of 1.6 m at the withers, 0.75 for one of 1.2 m. It is separate from s.scale, which
// sizes most of the other offsets in this code.
float HeightScale(const Skeleton& s) { return s.withers.y / 1.6f; }

std::vector<GaitDef> GaitDefs(const Skeleton& s) {
    float H = HeightScale(s);
    float maxTravel = 0.84f * H;  // longest stance the legs reach without sliding
    // Builds the timing part of a gait. The period grows with the square root of height, then is
    // capped so that speed * duty * period stays within maxTravel. At 1.6 m the cap already
    // shortens the schritt: 0.84 / (1.15 * 0.64) is about 1.14 s instead of 1.25 s. The reverse is
    // slow enough to keep its full 1.2 s. The absolute speed makes the cap work for backward
    // gaits, and the 0.01 floor avoids dividing by zero.
    auto make = [&](const char* name, float speed, float period, std::array<float, 4> td, float duty) {
        GaitDef d;
        // The name also becomes the clip name, with _L or _R appended for turns, and the jump
        // looks up its canter by it.
        d.g.name = name;
        d.g.speed = speed;
        float T = period * std::sqrt(H);
        // Small horses step faster where the stance would be longer than their legs reach.
        T = std::min(T, maxTravel / std::max(0.01f, std::fabs(speed) * duty));
        d.g.period = T;
        // Fractions of a stride at which each hoof lands, in the order FL, FR, HL, HR. A hoof
        // stays down for duty of the stride after that.
        d.g.touchdown = td;
        d.g.duty = {duty, duty, duty, duty};
        return d;
    };
    std::vector<GaitDef> out;
    {  // Paddock walk: four beats, lateral sequence HL, FL, HR, FR.
        // With a duty of 0.64 the four stances overlap heavily: on average 4 * 0.64 = 2.56 hooves
        // are on the ground, and there is no floating phase.
        GaitDef d = make("schritt", 1.15f, 1.25f, {0.25f, 0.75f, 0.0f, 0.5f}, 0.64f);
        d.lift = {0.09f, 0.09f, 0.08f, 0.08f};
        d.kneeFold = 0.9f, d.hockFold = 0.6f, d.hoofFold = 0.9f, d.sink = 0.15f;
        d.bob = 0.008f, d.bobPhase = 0.1f, d.nod = 0.06f, d.nodPhase = 0.2f, d.neck = 0.12f;
        d.ears = -0.1f;
        out.push_back(d);
    }
    {  // Riding walk, a little livelier.
        GaitDef d = make("ride_walk", 1.6f, 1.1f, {0.25f, 0.75f, 0.0f, 0.5f}, 0.62f);
        d.lift = {0.11f, 0.11f, 0.09f, 0.09f};
        d.kneeFold = 1.0f, d.hockFold = 0.7f, d.hoofFold = 1.0f, d.sink = 0.18f;
        d.bob = 0.01f, d.bobPhase = 0.1f, d.nod = 0.07f, d.nodPhase = 0.2f, d.neck = 0.08f;
        out.push_back(d);
    }
    {  // Trot: diagonal pairs with a short float, head steady.
        // The two diagonals land half a stride apart but stay down for just 0.42, which leaves two
        // floats of 0.08 stride each.
        GaitDef d = make("ride_trot", 3.5f, 0.72f, {0.0f, 0.5f, 0.5f, 0.0f}, 0.42f);
        d.lift = {0.16f, 0.16f, 0.13f, 0.13f};
        d.kneeFold = 1.6f, d.hockFold = 1.1f, d.hoofFold = 1.4f, d.sink = 0.35f;
        d.bob = 0.03f, d.bobPhase = 0.25f, d.roll = 0.015f, d.neck = 0.0f, d.head = -0.05f;
        d.tailLift = 0.25f, d.riderStyle = 1;
        out.push_back(d);
    }
    {  // Canter on the right lead: left hind, then right hind with left fore, then right fore.
        // The stances run 0 to 0.28, 0.19 to 0.47 and 0.38 to 0.66, so the horse is airborne for
        // the last 0.34 of the stride.
        GaitDef d = make("ride_canter", 5.5f, 0.62f, {0.19f, 0.38f, 0.0f, 0.19f}, 0.28f);
        d.lift = {0.2f, 0.2f, 0.14f, 0.14f};
        d.kneeFold = 1.8f, d.hockFold = 1.2f, d.hoofFold = 1.5f, d.sink = 0.45f;
        d.bob = 0.0f, d.pitch = 0.06f, d.pitchPhase = 0.1f, d.nod = 0.1f, d.nodCycles = 1, d.nodPhase = 0.15f;
        d.neck = 0.1f, d.head = -0.1f, d.tailLift = 0.5f, d.riderStyle = 2;
        out.push_back(d);
    }
    {  // Gallop: four beats, left hind, right hind, left fore, right fore, then a long float.
        // The last hoof leaves at 0.47 + 0.22 = 0.69, giving a float of 0.31 stride. There is also
        // a tiny gap between the hind pair lifting at 0.33 and the left fore landing at 0.36.
        GaitDef d = make("ride_gallop", 8.5f, 0.5f, {0.36f, 0.47f, 0.0f, 0.11f}, 0.22f);
        d.lift = {0.24f, 0.24f, 0.18f, 0.18f};
        d.kneeFold = 2.0f, d.hockFold = 1.3f, d.hoofFold = 1.6f, d.sink = 0.5f;
        d.pitch = 0.08f, d.pitchPhase = 0.2f, d.nod = 0.12f, d.nodCycles = 1, d.nodPhase = 0.25f;
        d.neck = 0.3f, d.head = -0.3f, d.tailLift = 0.85f, d.riderStyle = 3;
        out.push_back(d);
    }
    {  // Reining back: diagonal pairs, slowly backwards.
        // The negative speed reverses the hoof travel in GaitPose and also switches off the
        // heel-first breakover there. A duty of 0.6 makes the diagonals overlap, so some hoof is
        // down throughout.
        GaitDef d = make("ride_reverse", -0.9f, 1.2f, {0.0f, 0.5f, 0.5f, 0.0f}, 0.6f);
        d.lift = {0.07f, 0.07f, 0.06f, 0.06f};
        d.kneeFold = 0.7f, d.hockFold = 0.5f, d.hoofFold = 0.6f, d.sink = 0.12f;
        d.bob = 0.006f, d.neck = -0.05f, d.head = 0.2f, d.ears = 0.1f;
        out.push_back(d);
    }
    return out;
}

// Pose of a gait at t seconds. turn runs from -1 (the _R clips) to 1 (the _L clips). Each wave
// completes a whole number of cycles per stride and each leg depends on its wrapped phase, so the
// result repeats after one period and the clip loops.
PoseParams GaitPose(const Skeleton& s, const GaitDef& d, float t, float turn) {
    const float H = HeightScale(s), S = s.scale;
    const float T = d.g.period, v = d.g.speed;
    float ph = t / T;
    PoseParams p = Neutral(s);
    for (int l = 0; l < 4; ++l) {
        LegParams& lp = p.legs[size_t(l)];
        bool front = l < 2;
        float duty = d.g.duty[size_t(l)];
        // This leg's own phase, 0 at its touchdown. For the right fore of a walk (touchdown 0.75)
        // at ph = 0.1 it wraps to 0.35, which is still in stance.
        float u = Frac(ph - d.g.touchdown[size_t(l)]);
        // Distance the ground passes under the body while this hoof is down. It is negative when
        // reining back, which turns all the offsets below around without a separate case.
        float travel = v * duty * T;
        vec3 rest = s.legs[l].toe;
        // Forelegs work a little further forward as speed rises, reaching the full 0.03 * S from 3
        // m/s in either direction.
        float zc = rest.z + (front ? 0.03f : 0.0f) * S * std::min(1.0f, std::fabs(v) / 3);
        lp.toe = vec3(rest.x, 0, zc);
        float fold = front ? d.kneeFold : d.hockFold;
        if (u < duty) {
            float sPh = u / duty;
            // In stance the toe slides backwards at a constant rate of exactly v relative to the
            // body. With the body moving forward at v, the hoof stays fixed on the ground. Any
            // easing here would make it skid.
            lp.toe.z = zc + travel * 0.5f - sPh * travel;
            // Breakover: the heel leaves the ground first, the toe stays put.
            lp.hoofPitch = v > 0 ? 0.45f * Smooth(0.8f, 1.0f, sPh) : 0.0f;
            // The pastern bends most in mid-stance, when the leg carries the load, and is back at
            // 0 at both ends so it joins the swing keys.
            lp.pastern = -d.sink * std::sin(kPi * sPh) * (v > 0 ? 1.0f : 0.6f);
            lp.fold = front ? 0.0f : 0.08f * std::sin(kPi * sPh);
        } else {
            float w = (u - duty) / (1 - duty);
            // Forward through the air, leaving and meeting the ground at the ground's own pace
            // (the hoof swings back a touch before it lands), so it never skids.
            float swingTime = (1 - duty) * T;
            // Start, end and tangent of the swing. The curve runs over w from 0 to 1, so the
            // ground's pace of -v per second has to be multiplied by the swing time to become a
            // slope in w.
            float z0 = zc - travel * 0.5f, z1 = zc + travel * 0.5f, m = -v * swingTime;
            float w2 = w * w, w3 = w2 * w;
            // Cubic Hermite curve from z0 to z1 with the same tangent m at both ends. At w = 0.5
            // the two tangent terms cancel and the toe is exactly at zc.
            lp.toe.z = (2 * w3 - 3 * w2 + 1) * z0 + (w3 - 2 * w2 + w) * m + (-2 * w3 + 3 * w2) * z1 + (w3 - w2) * m;
            // Raising w to 0.8 moves the top of the arc forward to about w = 0.42, so the hoof is
            // picked up faster than it is set down. The outer power of 1.3 flattens the curve
            // where it meets the ground.
            lp.toe.y = d.lift[size_t(l)] * H * std::pow(std::sin(kPi * std::pow(w, 0.8f)), 1.3f);
            // Must equal the hoof pitch at the end of stance, 0.45 going forward and 0 going back,
            // or the hoof would snap at lift-off.
            float start = v > 0 ? 0.45f : 0.0f;
            // The hoof folds back early, tips slightly the other way at 0.82 and is level again at
            // 1, which is the pitch stance begins with. The pastern and fold keys below end on 0
            // for the same reason.
            lp.hoofPitch = Keys({{0.0f, start}, {0.32f, d.hoofFold}, {0.82f, -0.12f}, {1.0f, 0.0f}}, w);
            lp.pastern = Keys({{0.0f, 0.0f}, {0.3f, -0.35f * d.hoofFold}, {0.82f, 0.06f}, {1.0f, 0.0f}}, w);
            lp.fold = Keys({{0.0f, 0.0f}, {0.38f, fold}, {0.85f, 0.04f}, {1.0f, 0.0f}}, w);
        }
    }
    // The bounce is shifted down by its own amplitude, so body.y runs from 0 to -2 * bob * H. The
    // body never rises above standing height, which would ask planted legs to stretch further.
    p.body.y = d.bob * H * std::cos(2 * kPi * (2 * ph - d.bobPhase)) - d.bob * H;
    p.pitch = d.pitch * std::sin(2 * kPi * (ph - d.pitchPhase));
    // The lean into a turn grows with speed: 0.3 of its full 0.12 near standstill, all of it from
    // 2.1 m/s.
    p.roll = d.roll * std::sin(2 * kPi * ph) + turn * 0.12f * std::min(1.0f, std::fabs(v) / 3 + 0.3f);
    p.spineYaw = turn * 0.14f;
    p.neckPitch = d.neck + d.nod * std::cos(2 * kPi * (d.nodCycles * ph - d.nodPhase));
    // The head repeats the neck's nod at 0.4 of its size and a tenth of a cycle later, so it
    // trails the neck instead of moving rigidly with it.
    p.headPitch = d.head + 0.4f * d.nod * std::cos(2 * kPi * (d.nodCycles * ph - d.nodPhase - 0.1f));
    p.neckYaw = turn * 0.3f;
    p.headYaw = turn * 0.15f;
    p.earL = vec2(d.ears + 0.05f * Wave(1, ph), 0.05f - turn * 0.15f);
    p.earR = vec2(d.ears + 0.05f * Wave(1, ph, 0.5f), 0.05f + turn * 0.15f);
    p.tailLift = d.tailLift + 0.05f * Wave(d.nodCycles, ph);
    p.tailSwing = d.tailSwing * Wave(1, ph) - turn * 0.1f;
    // Each tail value lags the one before by 0.12 stride, so the sway travels along the tail.
    for (int i = 0; i < 6; ++i) p.tailWave[size_t(i)] = d.tailSwing * 0.4f * Wave(1, ph, 0.12f * float(i + 1));
    // Of the gaits defined above just the gallop exceeds 0.5; the canter sits exactly on it and
    // keeps the ordinary curl.
    p.tailCurl = d.tailLift > 0.5f ? -0.4f : 0.1f;
    p.breath = 0.5f + 0.5f * Wave(1, ph);
    // Rider.
    RiderParams& r = p.rider;
    r.hands = 0.35f;
    // The rider counters half of the horse's roll and adds a lean of their own in turns.
    r.sway = -p.roll * 0.5f + turn * 0.08f;
    r.headTurn = turn * 0.3f;
    switch (d.riderStyle) {
    case 0: r.lean = 0.05f; break;
    // The negative half of the sine is cut off: the rider is up during the first half of the
    // stride and sits through the second.
    case 1: r.rise = 0.06f * S * std::max(0.0f, std::sin(2 * kPi * ph)); r.lean = 0.18f; break;
    case 2: r.lean = 0.2f + 0.05f * Wave(1, ph); r.rise = 0.015f * S * (0.5f + 0.5f * Wave(1, ph, 0.2f)); break;
    case 3: r.rise = 0.07f * S; r.lean = 0.55f; r.hands = 0.6f; break;
    }
    // Has to follow the switch, since reining back uses the seated style and this replaces the
    // lean set there.
    if (v < 0) r.lean = -0.05f;
    return p;
}

// ---------------------------------------------------------------- key poses

struct Key {
    float t;
    PoseParams p;
};

// Linear combination of pose values; legs that change between inverse and forward kinematics
// are handled by the caller.
PoseParams Combine(const PoseParams* ps[4], const float w[4]) {
    // Starting from ps[1] decides what happens to values that are not mixed, such as each leg's ik
    // flag: they come from the key that opens the segment. The weights are expected to add up to
    // 1; negative ones are fine.
    PoseParams o = *ps[1];
    auto mixf = [&](auto get) {
        float v = 0;
        for (int i = 0; i < 4; ++i) v += w[i] * get(*ps[i]);
        return v;
    };
// A field added to PoseParams needs a line here, or it will hold the opening key's value through
// the segment and then jump. The same goes for LegParams and HG_LEG below.
#define HG_MIX(field) o.field = mixf([](const PoseParams& q) { return q.field; })
    HG_MIX(body.x), HG_MIX(body.y), HG_MIX(body.z), HG_MIX(pitch), HG_MIX(roll), HG_MIX(yaw);
    HG_MIX(spinePitch), HG_MIX(spineYaw), HG_MIX(neckPitch), HG_MIX(neckYaw);
    HG_MIX(headPitch), HG_MIX(headYaw), HG_MIX(headRoll), HG_MIX(jaw);
    HG_MIX(earL.x), HG_MIX(earL.y), HG_MIX(earR.x), HG_MIX(earR.y);
    HG_MIX(tailLift), HG_MIX(tailSwing), HG_MIX(tailCurl), HG_MIX(breath);
    for (int i = 0; i < 6; ++i) o.tailWave[size_t(i)] = mixf([i](const PoseParams& q) { return q.tailWave[size_t(i)]; });
    HG_MIX(rider.rise), HG_MIX(rider.lean), HG_MIX(rider.sway), HG_MIX(rider.hands), HG_MIX(rider.headTurn);
    HG_MIX(rider.heel);
    for (size_t l = 0; l < 4; ++l) {
        auto lm = [&](auto get) {
            float v = 0;
            for (int i = 0; i < 4; ++i) v += w[i] * get(ps[i]->legs[l]);
            return v;
        };
#define HG_LEG(field) o.legs[l].field = lm([](const LegParams& q) { return q.field; })
        // Toe targets and joint angles are both mixed whatever the leg's mode, so they mean
        // something just when the keys agree on ik. SampleKeys deals with the other cases.
        HG_LEG(toe.x), HG_LEG(toe.y), HG_LEG(toe.z), HG_LEG(hoofPitch), HG_LEG(pastern), HG_LEG(fold);
        HG_LEG(abduct), HG_LEG(upper), HG_LEG(middle), HG_LEG(lower), HG_LEG(pasternFk), HG_LEG(hoofFk);
#undef HG_LEG
    }
#undef HG_MIX
    return o;
}

// Samples a clip made of key poses: smooth (Catmull-Rom) between keys; a leg switching between
// kinematics modes blends its solved bone rotations instead.
Pose SampleKeys(const Skeleton& s, const std::vector<Key>& keys, float t, bool loop, float length) {
    size_t n = keys.size();
    size_t i = 0;
    while (i + 1 < n && keys[i + 1].t <= t) ++i;
    // At or past the last key the result is that key's pose itself. This also covers a list with a
    // single key; an empty list is not allowed.
    if (i + 1 >= n) return Solve(s, keys.back().p);
    const Key &k1 = keys[i], &k2 = keys[i + 1];
    // Finds the keys beside the current segment. In a loop the last key must repeat the first, so
    // the neighbour before key 0 is n - 2 and the one after the last is key 1, skipping the
    // duplicate. Otherwise the end key stands in for its own neighbour.
    auto at = [&](int j) -> const PoseParams* {
        if (j < 0) return loop ? &keys[n - 2].p : &keys[0].p;
        if (size_t(j) >= n) return loop ? &keys[1].p : &keys[n - 1].p;
        return &keys[size_t(j)].p;
    };
    (void)length;
    // The floor keeps two keys at the same time from dividing by zero.
    float u = (t - k1.t) / std::max(1e-6f, k2.t - k1.t);
    // Catmull-Rom weights, clamped at the clip's ends so once-clips ease in and out.
    float u2 = u * u, u3 = u2 * u;
    // At u = 0 these are 0, 1, 0, 0, so each key is hit exactly. At u = 0.5 they are -0.0625,
    // 0.5625, 0.5625, -0.0625: the sum is 1, and the negative outer weights mean values can
    // overshoot the keys slightly.
    float w[4] = {0.5f * (-u3 + 2 * u2 - u), 0.5f * (3 * u3 - 5 * u2 + 2), 0.5f * (-3 * u3 + 4 * u2 + u),
                  0.5f * (u3 - u2)};
    const PoseParams* ps[4] = {at(int(i) - 1), &k1.p, &k2.p, at(int(i) + 2)};
    // With the end key doubled, its tangent is half the step to the next key. A clip with two keys
    // therefore starts and ends at half its average pace.
    if (!loop && i == 0) ps[0] = &k1.p;
    if (!loop && i + 2 >= n) ps[3] = &k2.p;
    PoseParams mixed = Combine(ps, w);
    bool switching[4];
    for (size_t l = 0; l < 4; ++l) {
        // All four keys must agree, not just the two around t, because the outer ones feed the
        // tangents too. In laying_out between prop and rise the forelegs agree, but lie before
        // them uses joint angles, so its toe target must not leak in.
        bool all = ps[0]->legs[l].ik == ps[1]->legs[l].ik && ps[1]->legs[l].ik == ps[2]->legs[l].ik &&
                   ps[2]->legs[l].ik == ps[3]->legs[l].ik;
        switching[l] = !all;
        if (switching[l]) {
            // Mode changes: blend the two bracketing keys' own values with an eased weight.
            float e = Smooth(0, 1, u);
            const PoseParams* two[4] = {&k1.p, &k1.p, &k2.p, &k2.p};
            // The duplicated keys get weight 0, which turns Combine into a plain blend of k1 and
            // k2. k1 sits in slot 1 so that unmixed values come from it.
            float w2[4] = {0, 1 - e, e, 0};
            PoseParams lin = Combine(two, w2);
            mixed.legs[l] = lin.legs[l];
            mixed.legs[l].ik = k1.p.legs[l].ik;
        }
    }
    Pose pose = Solve(s, mixed);
    for (int l = 0; l < 4; ++l) {
        // When the two bracketing keys share a mode, the blend above is already enough. Just a
        // real change between toe target and joint angles needs the rotation blend.
        if (!switching[l] || k1.p.legs[size_t(l)].ik == k2.p.legs[size_t(l)].ik) continue;
        // Both solves use the same mixed body and differ in this one leg, so the blend below
        // starts and ends on legs attached to the same torso.
        PoseParams a = mixed, b = mixed;
        a.legs[size_t(l)] = k1.p.legs[size_t(l)];
        b.legs[size_t(l)] = k2.p.legs[size_t(l)];
        Pose pa = Solve(s, a), pb = Solve(s, b);
        float e = Smooth(0, 1, u);
        const LegChain& c = s.legs[l];
        // Forelegs have one bone more at the top; -1 marks it as absent on a hind leg. A bone left
        // out of this list would keep its rotation from the mixed solve and not fit the rest of
        // the leg.
        for (int bone : {c.front ? c.top : -1, c.upper, c.middle, c.lower, c.pastern, c.hoof}) {
            if (bone < 0) continue;
            pose.rot[size_t(bone)] = glm::slerp(pa.rot[size_t(bone)], pb.rot[size_t(bone)], e);
        }
    }
    return pose;
}

// Samples key poses into a clip. The keys must start at 0 and be in time order, as the last key's
// time becomes the clip's length.
ClipData FromKeys(const Skeleton& s, std::string name, std::vector<Key> keys, bool loop) {
    ClipData c;
    c.name = std::move(name);
    c.loop = loop;
    c.length = keys.back().t;
    // A 0.7 s clip gives 21 + 1 = 22 frames. The minimum of two keeps the division by frames - 1
    // valid for very short clips.
    int frames = std::max(2, int(std::round(c.length * kFps)) + 1);
    for (int f = 0; f < frames; ++f) {
        float t = c.length * float(f) / float(frames - 1);
        c.frames.push_back(SampleKeys(s, keys, t, loop, c.length));
    }
    return c;
}

// Samples a pose function into a clip. fn is called here and not kept, so callers may capture
// their locals by reference. For a loop it has to repeat after length seconds.
ClipData FromFunction(const Skeleton& s, std::string name, float length, bool loop,
                      const std::function<PoseParams(float)>& fn) {
    ClipData c;
    c.name = std::move(name);
    c.loop = loop;
    c.length = length;
    // Frames are spread evenly over the length, so their spacing is close to 1/30 s but not exact:
    // a 1.14 s stride gets 35 frames about 0.0336 s apart.
    int frames = std::max(2, int(std::round(length * kFps)) + 1);
    for (int f = 0; f < frames; ++f) {
        float t = length * float(f) / float(frames - 1);
        // A loop's last frame is its first, exactly.
        if (loop && f == frames - 1) t = 0;
        c.frames.push_back(Solve(s, fn(t)));
    }
    return c;
}

// ---------------------------------------------------------------- idle and care clips

// A quiet, living stand: breathing, ears that turn, tail swishes, one hind leg resting.
PoseParams IdlePose(const Skeleton& s, float t, float len, bool alert) {
    // The bumps below are placed at fixed seconds for a 10 s loop, while the sines scale with len.
    // Callers wanting another duration therefore rescale t and keep len at 10. With alert set, the
    // ears point further forward and no leg is rested.
    PoseParams p = Neutral(s);
    const float S = s.scale;
    float breath = 0.5f + 0.5f * std::sin(2 * kPi * t * 3 / len);  // three breaths a loop
    p.breath = breath;
    p.body.y = -0.002f * S * breath;
    p.neckPitch = 0.06f + 0.04f * std::sin(2 * kPi * t / len) + 0.01f * breath;
    p.headYaw = 0.12f * Bump(t, 4.6f, 7.4f) - 0.06f * Bump(t, 0.5f, 2.2f);
    p.neckYaw = 0.1f * Bump(t, 4.6f, 7.4f);
    p.headPitch = 0.02f * std::sin(2 * kPi * t * 2 / len);
    // Ears: one turns back to listen, the other swivels out, both prick up, a quick flick.
    p.earL.x = -0.1f + 0.7f * Bump(t, 1.3f, 2.6f) - 0.25f * Bump(t, 6.0f, 7.6f) + 0.5f * Bump(t, 8.6f, 9.1f);
    p.earL.y = 0.1f + 0.2f * Bump(t, 1.3f, 2.6f);
    p.earR.x = -0.1f + 0.35f * Bump(t, 3.6f, 5.0f) - 0.25f * Bump(t, 6.0f, 7.6f);
    p.earR.y = 0.1f + 0.45f * Bump(t, 3.6f, 5.0f);
    if (alert) {
        p.earL.x -= 0.15f, p.earR.x -= 0.15f;
    }
    // Tail: gentle sway, two swishes at odd moments.
    float swish = 0.45f * Bump(t, 2.4f, 3.3f) - 0.5f * Bump(t, 7.0f, 7.8f);
    p.tailSwing = 0.04f * std::sin(2 * kPi * t / len) + swish;
    // The two swishes run along the tail with 0.06 s between neighbouring values. The factor i / 5
    // leaves the first value still and gives the last one the full swing.
    for (int i = 0; i < 6; ++i)
        p.tailWave[size_t(i)] = 0.25f * (Bump(t, 2.45f + 0.06f * float(i), 3.35f + 0.06f * float(i)) -
                                         Bump(t, 7.05f + 0.06f * float(i), 7.85f + 0.06f * float(i))) *
                                float(i) / 5;
    // Weight on the left hind, the right hind resting on its toe.
    if (!alert) {
        // The leg rests from 1.6 s to len - 1.6 s and is back under the horse for the first and
        // last 0.6 s. The loop thus closes, and the pose at t = 0, which other clips start from,
        // stands square. The keys stay in order just for a len above 3.2 s.
        float rest = Keys({{0.0f, 0.0f}, {0.6f, 0.0f}, {1.6f, 1.0f}, {len - 1.6f, 1.0f}, {len - 0.6f, 0.0f}, {len, 0.0f}}, t);
        p.roll = -0.025f * rest;
        p.body.x = 0.01f * S * rest;
        // Subtracts from the height already set by breathing, so this must come after that
        // assignment.
        p.body.y -= 0.012f * S * rest;
        LegParams& hr = p.legs[3];
        hr.hoofPitch = 0.6f * rest;
        hr.fold = 0.25f * rest;
        hr.pastern = 0.25f * rest;
        hr.toe.z += 0.05f * S * rest;
        hr.toe.y = 0.0f;
    }
    p.jaw = 0.03f * Bump(t, 5.0f, 5.6f);
    return p;
}

// Neutral stance with other neck and head pitch; larger neck values bring the head lower, up to
// about 1.7 in the grazing clips.
PoseParams Lowered(const Skeleton& s, float neck, float head) {
    PoseParams p = Neutral(s);
    p.neckPitch = neck;
    p.headPitch = head;
    (void)s;
    return p;
}

// Lying on the breastbone, legs folded under, tucked a little to the left.
PoseParams Lying(const Skeleton& s) {
    PoseParams p = Neutral(s);
    const float S = s.scale;
    float girth = s.bones[size_t(s.Need("Back"))].pos.y;
    p.body.y = -(girth - 0.44f * S) + 0.0f;
    // A drop in proportion to the withers: 0.78 m for a horse of 1.6 m.
    p.body.y = -0.78f * s.withers.y / 1.6f * 1.0f;
    p.roll = 0.16f;
    p.pitch = -0.05f;
    p.neckPitch = 0.25f;
    p.headPitch = 0.1f;
    for (int l = 0; l < 4; ++l) {
        LegParams& lp = p.legs[size_t(l)];
        // Switches the leg from a toe target to the joint angles set below, since folded legs have
        // no hoof planted on the ground to aim for.
        lp.ik = false;
        if (l < 2) {
            lp.upper = 0.55f;
            lp.middle = 1.1f;
            lp.lower = 2.5f;
            lp.pasternFk = 0.6f;
            lp.hoofFk = 0.4f;
        } else {
            lp.upper = -0.95f;
            lp.middle = 2.2f;
            lp.lower = -2.2f;
            lp.pasternFk = 0.9f;
            lp.hoofFk = 0.5f;
            lp.abduct = l == 2 ? 0.35f : -0.15f;
        }
    }
    p.tailLift = -0.2f;
    return p;
}

std::vector<ClipData> CareClips(const Skeleton& s) {
    std::vector<ClipData> out;
    const float S = s.scale;
    const float idleLen = 10.0f;
    // The first frame of idle. Clips that begin or end with the horse standing use it as their
    // outer key, so they join idle without a jump.
    PoseParams n = IdlePose(s, 0, idleLen, false);
    out.push_back(FromFunction(s, "idle", idleLen, true, [&](float t) { return IdlePose(s, t, idleLen, false); }));
    // Grazing, for the main menu: head down in the grass, nibbling, ears and tail alive.
    out.push_back(FromFunction(s, "graze", 8.0f, true, [&](float t) {
        // Runs the 10 s idle in 8 s for ears, tail and breathing, then overrides the neck, head
        // and jaw. Offsets to toes and body are added, so the idle's own resting leg survives.
        PoseParams p = IdlePose(s, t * 10.0f / 8.0f, idleLen, false);
        p.neckPitch = 1.72f + 0.04f * std::sin(2 * kPi * t / 8);
        p.headPitch = -0.95f + 0.06f * std::sin(2 * kPi * t * 2 / 8);
        p.legs[0].toe.z += 0.12f * S;  // one foreleg forward, as grazing horses stand
        p.headYaw = 0.15f * std::sin(2 * kPi * t / 8);
        p.neckYaw = 0.1f * std::sin(2 * kPi * t / 8);
        p.jaw = 0.06f * std::max(0.0f, std::sin(2 * kPi * t * 8 / 8));  // a bite a second
        p.body.z -= 0.02f * S;
        p.pitch = 0.03f;
        return p;
    }));
    // A second grazing loop of another length and rhythm, so neighbours do not nibble in step.
    out.push_back(FromFunction(s, "graze2", 9.0f, true, [&](float t) {
        // Starts 4 s into the idle so the two grazing loops differ from the first frame. The fmod
        // is needed because the bumps in IdlePose do not wrap; t passes the idle's end at 5.4 s.
        PoseParams p = IdlePose(s, std::fmod(t * 10.0f / 9.0f + 4.0f, idleLen), idleLen, false);
        p.neckPitch = 1.7f + 0.05f * std::sin(2 * kPi * t / 9 + 1.0f);
        p.headPitch = -0.92f + 0.06f * std::sin(2 * kPi * t * 3 / 9);
        p.legs[1].toe.z += 0.1f * S;
        p.headYaw = -0.18f * std::sin(2 * kPi * t / 9 + 0.5f);
        p.neckYaw = -0.12f * std::sin(2 * kPi * t / 9 + 0.5f);
        p.jaw = 0.06f * std::max(0.0f, std::sin(2 * kPi * t * 7 / 9));
        p.body.z -= 0.02f * S;
        p.pitch = 0.03f;
        return p;
    }));
    // Eating the apple from the ground in front.
    {
        PoseParams down = Lowered(s, 1.0f, 0.3f);
        down.earL = vec2(0.15f, 0.3f), down.earR = vec2(0.15f, 0.3f);
        PoseParams chew1 = down, chew2 = down;
        chew1.jaw = 0.12f, chew1.neckPitch = 0.9f;
        chew2.jaw = 0.0f, chew2.neckPitch = 0.92f;
        PoseParams up1 = Lowered(s, 0.3f, 0.05f), up2 = up1;
        up1.jaw = 0.1f, up2.jaw = 0.0f;
        out.push_back(FromKeys(s, "feeding", {{0, n}, {0.9f, down}, {1.3f, chew1}, {1.6f, chew2}, {2.0f, up1},
                                               {2.3f, up2}, {2.6f, up1}, {2.9f, up2}, {3.4f, n}},
                               false));
    }
    // Eating from the hay rack at head height: reach, pull, chew.
    {
        PoseParams reach = Neutral(s);
        reach.neckPitch = -0.15f, reach.headPitch = -0.2f, reach.body.z = 0.03f * S;
        PoseParams pull = reach;
        pull.neckPitch = 0.0f, pull.headPitch = 0.1f, pull.jaw = 0.08f, pull.body.z = 0.0f;
        PoseParams chewA = pull, chewB = pull;
        chewA.jaw = 0.12f, chewB.jaw = 0.0f, chewB.headYaw = 0.05f;
        std::vector<Key> keys{{0, n}, {0.8f, reach}, {1.2f, pull}};
        float t = 1.2f;
        // t carries the running time from key to key. Five chews, a second reach and pull, three
        // more chews and the return bring the clip to 7.7 s.
        for (int i = 0; i < 5; ++i) {
            keys.push_back({t += 0.3f, chewA});
            keys.push_back({t += 0.3f, chewB});
        }
        keys.push_back({t += 0.5f, reach});
        keys.push_back({t += 0.4f, pull});
        for (int i = 0; i < 3; ++i) {
            keys.push_back({t += 0.3f, chewA});
            keys.push_back({t += 0.3f, chewB});
        }
        keys.push_back({t += 0.8f, n});
        out.push_back(FromKeys(s, "hayrack", keys, false));
    }
    // Stroked in the paddock: relax into the hand, stay, come back.
    {
        PoseParams relaxed = Neutral(s);
        relaxed.neckPitch = 0.3f, relaxed.headPitch = 0.15f, relaxed.headYaw = 0.1f, relaxed.headRoll = 0.06f;
        relaxed.earL = vec2(0.25f, 0.55f), relaxed.earR = vec2(0.25f, 0.55f);
        relaxed.tailSwing = 0.05f;
        // The value stroke_loop has at t = 0. Its sines are 0 there as well, so stroke_in runs
        // into the loop, and the loop into stroke_out, without a step in the breathing.
        relaxed.breath = 0.5f;
        out.push_back(FromKeys(s, "stroke_in", {{0, n}, {0.8f, relaxed}}, false));
        out.push_back(FromFunction(s, "stroke_loop", 3.0f, true, [&, relaxed](float t) {
            PoseParams p = relaxed;
            p.headYaw += 0.06f * std::sin(2 * kPi * t / 3);
            p.headRoll += 0.04f * std::sin(2 * kPi * t / 3);
            // Periods of 1.5 s and 1 s fit a whole number of times into the 3 s loop. A new period
            // has to do the same.
            p.neckPitch += 0.04f * std::sin(2 * kPi * t / 1.5f);
            p.jaw = 0.04f * std::max(0.0f, std::sin(2 * kPi * t / 1.0f));  // lips working
            p.breath = 0.5f + 0.5f * std::sin(2 * kPi * t / 3);
            p.tailWave[5] = 0.05f * std::sin(2 * kPi * t / 3);
            return p;
        }));
        out.push_back(FromKeys(s, "stroke_out", {{0, relaxed}, {0.8f, n}}, false));
    }
    // Groomed in the stable: leans into the brush, lowers the head, ears soft.
    out.push_back(FromFunction(s, "groomed", 4.0f, true, [&](float t) {
        PoseParams p = Neutral(s);
        float lean = std::sin(2 * kPi * t / 4);
        p.roll = 0.03f * lean;
        p.body.x = 0.012f * S * lean;
        p.neckPitch = 0.28f + 0.05f * std::sin(2 * kPi * t / 2);
        p.headPitch = 0.12f;
        p.headYaw = 0.12f * std::sin(2 * kPi * t / 4 + 0.5f);
        p.neckYaw = 0.15f * std::sin(2 * kPi * t / 4 + 0.5f);
        p.earL = vec2(0.25f, 0.45f + 0.1f * lean), p.earR = vec2(0.25f, 0.45f - 0.1f * lean);
        p.jaw = 0.04f * std::max(0.0f, std::sin(2 * kPi * t));
        p.breath = 0.5f + 0.5f * std::sin(2 * kPi * t / 2);
        p.tailSwing = 0.06f * lean;
        return p;
    }));
    // Eating from the trough and drinking from the bucket in the box.
    out.push_back(FromFunction(s, "eat_trough", 4.0f, true, [&](float t) {
        PoseParams p = Lowered(s, 0.75f, 0.25f);
        p.jaw = 0.1f * std::max(0.0f, std::sin(2 * kPi * t * 2));
        p.headYaw = 0.08f * std::sin(2 * kPi * t / 4);
        p.earL = vec2(0.0f, 0.3f), p.earR = vec2(0.1f, 0.35f);
        p.tailWave[5] = 0.05f * std::sin(2 * kPi * t / 4);
        return p;
    }));
    out.push_back(FromFunction(s, "drink", 3.0f, true, [&](float t) {
        PoseParams p = Lowered(s, 0.8f, 0.3f);
        p.jaw = 0.03f * std::max(0.0f, std::sin(2 * kPi * t * 2));
        p.neckPitch += 0.02f * std::sin(2 * kPi * t);
        p.earL = vec2(-0.05f, 0.2f), p.earR = vec2(-0.05f, 0.2f);
        return p;
    }));
    // Shaking the water off: a ripple from the head down the neck.
    {
        std::vector<Key> keys{{0, n}};
        float t = 0.2f;
        // Swings alternate sides every 0.16 s and fade from 1 to 0.4 in steps of 0.15. They fall
        // at 0.36 to 1.0 s, and the horse stands again at 1.5 s.
        for (int i = 0; i < 5; ++i) {
            PoseParams a = n;
            float side = (i % 2) ? 1.0f : -1.0f;
            float amp = 1.0f - float(i) * 0.15f;
            a.headRoll = 0.35f * side * amp, a.neckYaw = 0.18f * side * amp, a.roll = 0.03f * side * amp;
            a.earL = vec2(0.3f, 0.5f), a.earR = vec2(0.3f, 0.5f);
            a.neckPitch = 0.2f;
            keys.push_back({t += 0.16f, a});
        }
        keys.push_back({t + 0.5f, n});
        out.push_back(FromKeys(s, "shake", keys, false));
    }
    // Lifting a hoof for the farrier's pick: up, held (driven by the game), down.
    for (int l = 0; l < 4; ++l) {
        // The held pose links three clips per leg: _up ends on it, _clean starts and ends on it
        // and can therefore be repeated, and _down starts from it. Changing it keeps all three in
        // step.
        PoseParams held = Neutral(s);
        LegParams& lp = held.legs[size_t(l)];
        bool front = l < 2;
        lp.toe.y = (front ? 0.28f : 0.30f) * S;
        lp.toe.z += (front ? -0.18f : 0.05f) * S;
        lp.fold = front ? 1.9f : 1.2f;
        lp.hoofPitch = front ? 1.9f : 1.2f;
        lp.pastern = -0.4f;
        // Weight onto the other three.
        held.roll = (l % 2 == 0) ? -0.03f : 0.03f;
        held.body.x = ((l % 2 == 0) ? -0.012f : 0.012f) * S;
        held.neckYaw = (l % 2 == 0) ? 0.2f : -0.2f;  // looks round at the groom
        held.headYaw = held.neckYaw * 0.5f;
        PoseParams wiggle = held;
        wiggle.legs[size_t(l)].hoofPitch += 0.12f;
        std::string base = std::string("hoof_") + kLeg[l];
        out.push_back(FromKeys(s, base + "_up", {{0, n}, {0.7f, held}}, false));
        out.push_back(FromKeys(s, base + "_clean", {{0, held}, {0.5f, wiggle}, {1.0f, held}}, false));
        out.push_back(FromKeys(s, base + "_down", {{0, held}, {0.7f, n}}, false));
    }
    // Lying down, rolling and getting up.
    {
        PoseParams lie = Lying(s);
        PoseParams kneel = Neutral(s);
        kneel.body.y = -0.25f * S;
        kneel.pitch = 0.18f;
        kneel.neckPitch = 0.5f, kneel.headPitch = 0.2f;
        for (int l = 0; l < 2; ++l) {
            LegParams& lp = kneel.legs[size_t(l)];
            lp.ik = false;
            lp.upper = 0.1f, lp.middle = 0.65f, lp.lower = 2.2f, lp.pasternFk = 0.5f, lp.hoofFk = 0.3f;
        }
        // The hind legs keep their toe targets while the forelegs already kneel on joint angles.
        // They are drawn forward under the belly, ready to fold in sink.
        for (int l = 2; l < 4; ++l) kneel.legs[size_t(l)].toe.z += 0.12f * S, kneel.legs[size_t(l)].fold = 0.2f;
        PoseParams sniff = Lowered(s, 0.9f, 0.3f);
        PoseParams sink = kneel;
        sink.body.y = -0.55f * S, sink.pitch = 0.02f, sink.roll = 0.08f;
        for (int l = 2; l < 4; ++l) {
            LegParams& lp = sink.legs[size_t(l)];
            lp.ik = false;
            lp.upper = -0.6f, lp.middle = 1.4f, lp.lower = -1.5f, lp.pasternFk = 0.5f, lp.hoofFk = 0.3f;
            lp.abduct = l == 2 ? 0.2f : 0.0f;
        }
        // The forelegs go over to joint angles in kneel and the hind legs in sink, so each pair's
        // rotation blend happens in its own segment.
        out.push_back(FromKeys(s, "laying_in", {{0, n}, {0.7f, sniff}, {1.3f, kneel}, {2.0f, sink}, {2.8f, lie}}, false));
        // Over onto the side and the back, legs kicking in the air, and back again.
        PoseParams side = lie;
        side.roll = 1.45f, side.body.y = -0.92f * s.withers.y / 1.6f, side.neckPitch = 0.1f, side.headRoll = 0.6f;
        // Clears the uneven spread of the hind legs that lie uses for resting on the breastbone.
        for (int l = 0; l < 4; ++l) side.legs[size_t(l)].abduct = 0.0f;
        PoseParams back = side;
        back.roll = 2.5f, back.body.y = -0.97f * s.withers.y / 1.6f, back.headRoll = 1.2f, back.neckYaw = 0.3f;
        PoseParams kick1 = back, kick2 = back;
        for (int l = 0; l < 4; ++l) {
            LegParams& a = kick1.legs[size_t(l)];
            LegParams& b = kick2.legs[size_t(l)];
            // Left and right legs move in opposite directions, and kick2 reverses kick1, so
            // alternating the two keys makes the legs paddle.
            float sgn = (l % 2) ? 1.0f : -1.0f;
            a.upper += 0.3f * sgn, a.middle -= 0.5f, a.lower -= 0.8f;
            b.upper -= 0.3f * sgn, b.middle -= 0.2f, b.lower -= 0.3f;
        }
        kick1.roll = 2.65f, kick2.roll = 2.4f;
        // Begins and ends on lie, the last pose of laying_in and the first of laying_out, so it
        // can be played between them or left out.
        out.push_back(FromKeys(s, "rolling", {{0, lie}, {0.7f, side}, {1.3f, back}, {1.7f, kick1}, {2.1f, kick2},
                                               {2.5f, kick1}, {2.9f, back}, {3.5f, side}, {4.3f, lie}},
                               false));
        // Getting up: forelegs out in front, push up, then the hindquarters.
        PoseParams prop = lie;
        prop.pitch = -0.15f, prop.body.y = -0.62f * S, prop.neckPitch = -0.1f, prop.headPitch = -0.1f, prop.roll = 0.05f;
        for (int l = 0; l < 2; ++l) {
            LegParams& lp = prop.legs[size_t(l)];
            // Back to toe targets. The copy from lie carries folded-leg values, so the toe, fold,
            // hoof, pastern and spread are all set afresh.
            lp.ik = true;
            lp.toe = s.legs[l].toe + vec3(0, 0, 0.25f * S);
            lp.fold = 0.3f, lp.hoofPitch = 0, lp.pastern = -0.2f, lp.abduct = 0;
        }
        // The hind legs still have the folded angles from lie; they unfold in the final segment
        // towards n, after the forehand is up.
        PoseParams rise = prop;
        rise.body.y = -0.3f * S, rise.pitch = -0.2f;
        for (int l = 0; l < 2; ++l) rise.legs[size_t(l)].toe = s.legs[l].toe + vec3(0, 0, 0.12f * S), rise.legs[size_t(l)].fold = 0;
        out.push_back(FromKeys(s, "laying_out", {{0, lie}, {0.6f, prop}, {1.3f, rise}, {2.1f, n}}, false));
    }
    return out;
}

// ---------------------------------------------------------------- riding

std::vector<ClipData> RidingClips(const Skeleton& s) {
    std::vector<ClipData> out;
    const float S = s.scale;
    // Must outlive the whole function body: the jump below keeps a pointer to one of these
    // entries.
    auto defs = GaitDefs(s);
    // Paddock walk and its turning variants.
    for (const GaitDef& d : defs) {
        // Name suffix and turn value of the three versions of each gait. Positive turns are to the
        // left.
        const char* variants[3][2] = {{"", "0"}, {"_L", "1"}, {"_R", "-1"}};
        for (auto& v : variants) {
            float turn = std::stof(v[1]);
            ClipData c = FromFunction(s, d.g.name + v[0], d.g.period, true,
                                      [&](float t) { return GaitPose(s, d, t, turn); });
            c.speed = d.g.speed;
            for (int l = 0; l < 4; ++l)
                c.events.push_back({d.g.touchdown[size_t(l)] * d.g.period, "OnFootfall", kLeg[l]});
            // Leg order is not time order: a walk lists 0.25, 0.75, 0 and 0.5 of the period.
            // Sorting puts the footfalls in the order they happen.
            std::sort(c.events.begin(), c.events.end(),
                      [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
            out.push_back(std::move(c));
        }
    }
    // Standing under the rider, leaning clips for steering on the spot.
    for (auto& [suffix, turn] : {std::pair<const char*, float>{"", 0.0f}, {"_L", 1.0f}, {"_R", -1.0f}}) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        float tv = turn;
        out.push_back(FromFunction(s, std::string("ride_stand") + suffix, 4.0f, true, [&, tv](float t) {
            // Squeezes the 10 s idle into 4 s. The breathing is then set again below, since three
            // breaths in that time would look like panting.
            PoseParams p = IdlePose(s, t * 2.5f, 10.0f, true);
            p.neckYaw = tv * 0.35f, p.headYaw = tv * 0.2f, p.spineYaw = tv * 0.1f;
            p.rider.hands = 0.35f, p.rider.lean = 0.02f, p.rider.headTurn = tv * 0.3f;
            p.breath = 0.5f + 0.5f * std::sin(2 * kPi * t / 4);
            return p;
        }));
    }
    // Jump from the canter: gather, push off, tuck, fly, land fore first, canter away.
    {
        // GaitDefs must keep an entry named ride_canter, as the jump's first and last keys are
        // built from it.
        const GaitDef* canter = nullptr;
        for (auto& d : defs)
            if (d.g.name == "ride_canter") canter = &d;
        // Phase 0 of the canter, the moment the left hind lands. The closing key uses the same
        // phase, so the jump leaves and rejoins the canter loop at its first frame.
        PoseParams approach = GaitPose(s, *canter, 0.0f, 0);
        PoseParams gather = approach;
        gather.body.y = -0.06f * S, gather.pitch = -0.06f, gather.neckPitch = 0.2f;
        for (int l = 0; l < 2; ++l) gather.legs[size_t(l)].toe.z = s.legs[l].toe.z - 0.1f * S;
        for (int l = 2; l < 4; ++l) gather.legs[size_t(l)].toe.z = s.legs[l].toe.z + 0.25f * S, gather.legs[size_t(l)].fold = 0.35f;
        PoseParams push = gather;
        push.body.y = 0.25f * S, push.pitch = -0.3f, push.neckPitch = -0.1f, push.headPitch = 0.1f;
        push.rider.rise = 0.08f * S, push.rider.lean = 0.7f, push.rider.hands = 0.9f;
        for (int l = 0; l < 2; ++l) {
            LegParams& lp = push.legs[size_t(l)];
            lp.toe = s.legs[l].toe + vec3(0, 0.55f * S, 0.15f * S);
            lp.fold = 2.3f, lp.hoofPitch = 2.2f, lp.pastern = -0.5f;
        }
        // The hind toes stay at ground level while the body rises by 0.25 * S, which stretches
        // these legs into the push-off.
        for (int l = 2; l < 4; ++l) {
            LegParams& lp = push.legs[size_t(l)];
            lp.toe = s.legs[l].toe + vec3(0, 0, 0.05f * S);
            lp.hoofPitch = 0.6f, lp.pastern = -0.3f;
        }
        PoseParams fly = push;
        fly.body.y = 0.75f * S, fly.pitch = 0.0f, fly.neckPitch = 0.35f, fly.headPitch = 0.15f, fly.tailLift = 0.6f;
        fly.rider.lean = 0.9f;
        for (int l = 0; l < 4; ++l) {
            LegParams& lp = fly.legs[size_t(l)];
            bool front = l < 2;
            // Toe targets do not move with the body, so they have to rise more than it does to
            // tuck the legs. With the body up 0.75 * S, the fore toes at 0.95 * S come 0.2 * S
            // closer to it and the hind toes 0.1 * S.
            lp.toe = s.legs[l].toe + vec3(0, (front ? 0.95f : 0.85f) * S, (front ? 0.0f : -0.05f) * S);
            lp.fold = front ? 2.4f : 1.4f;
            lp.hoofPitch = front ? 2.3f : 1.5f;
            lp.pastern = -0.4f;
        }
        PoseParams reach = fly;
        reach.body.y = 0.45f * S, reach.pitch = 0.25f, reach.neckPitch = 0.0f, reach.headPitch = -0.15f;
        reach.rider.lean = 0.4f, reach.rider.rise = 0.05f * S;
        for (int l = 0; l < 2; ++l) {
            LegParams& lp = reach.legs[size_t(l)];
            lp.toe = s.legs[l].toe + vec3(0, 0.22f * S, 0.35f * S);
            lp.fold = 0.1f, lp.hoofPitch = -0.3f, lp.pastern = 0.0f;
        }
        for (int l = 2; l < 4; ++l) {
            LegParams& lp = reach.legs[size_t(l)];
            // The hind legs trail behind and stay high while the forelegs already reach for the
            // ground, so the horse lands on its forehand first.
            lp.toe = s.legs[l].toe + vec3(0, 0.55f * S, -0.25f * S);
            lp.fold = 1.0f, lp.hoofPitch = 1.0f;
        }
        PoseParams land = reach;
        land.body.y = 0.05f * S, land.pitch = 0.12f, land.neckPitch = -0.05f;
        for (int l = 0; l < 2; ++l) {
            LegParams& lp = land.legs[size_t(l)];
            lp.toe = s.legs[l].toe + vec3(0, 0, 0.1f * S);
            lp.hoofPitch = 0, lp.pastern = -0.4f;
        }
        for (int l = 2; l < 4; ++l) {
            LegParams& lp = land.legs[size_t(l)];
            lp.toe = s.legs[l].toe + vec3(0, 0.2f * S, 0.15f * S);
            lp.fold = 0.9f, lp.hoofPitch = 0.8f;
        }
        PoseParams away = GaitPose(s, *canter, 0.0f, 0);
        out.push_back(FromKeys(s, "jump",
                               {{0, approach}, {0.25f, gather}, {0.45f, push}, {0.75f, fly}, {1.0f, reach},
                                {1.2f, land}, {1.55f, away}},
                               false));
    }
    return out;
}

} // namespace

// Uses the same table as RidingClips, so the reported speeds and periods match the clips built for
// the same skeleton.
std::vector<Gait> Gaits(const Skeleton& s) {
    std::vector<Gait> g;
    for (auto& d : GaitDefs(s)) g.push_back(d.g);
    return g;
}

// rfind with position 0 tests for the prefix. It takes in the riding gaits, their turns and
// ride_stand, but not the schritt clips or the care clips other than idle.
bool GearNeedsClip(const std::string& name) { return name == "idle" || name.rfind("ride_", 0) == 0 || name == "jump"; }

std::vector<ClipData> BuildClips(const Skeleton& s) {
    // Care clips come first, then riding clips; idle is therefore the first clip in the list.
    std::vector<ClipData> out = CareClips(s);
    for (auto& c : RidingClips(s)) out.push_back(std::move(c));
    return out;
}

} // namespace hg
