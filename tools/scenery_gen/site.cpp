// The ground of an outdoor scene from its site file: gentle hills calmed where the farm stands,
// flat pads under buildings and yards, a pond and a brook cut into the ground, painted paths,
// sand and cobbles; then the site's own models: water surfaces, fence runs that follow the
// ground, reeds and stones on the banks, and belts of trees on the hills.

#include "tools/scenery_gen/site.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <meshoptimizer.h>
#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "tools/scenery_gen/kit.h"

namespace sg {

namespace {

using json = nlohmann::json;

// A rectangle in site coordinates. Its height is an absolute ground level, and its angle is in
// degrees about the up axis. With flatten off the pad leaves the ground's shape alone but can
// still paint it, shade it and keep trees away.
struct Pad {
    std::string name, paint;
    vec2 center{0}, half{1};
    float angle = 0, height = 0, margin = 4, paintMargin = 0.6f;
    bool occlusion = false, flatten = true;
};

// The width is the full width, so painting and clearance work with half of it on each side of the
// line.
struct Path {
    std::vector<vec2> points;
    float width = 3;
    std::string paint = "dirt";
};

// Points are in site coordinates like everything else; the origin is only subtracted when the
// model is built. A gate number i means the side from point i to point i + 1.
struct Fence {
    std::string name, style = "paddock";
    vec2 origin{0};
    std::vector<vec2> points;
    bool closed = false;
    std::vector<int> gates;
};

// The count is a target, not a promise: spots that are not clear are dropped after a limited
// number of tries.
struct Belt {
    std::vector<vec2> points;
    float width = 20;
    int count = 40;
    uint32_t seed = 1;
    bool far = false; // simpler trees for the horizon
    std::string kind;  // empty: the farm's broadleaves and firs; else LandscapeBeltTrees
};

struct Site {
    std::string name, material = "kit/Terrain";
    vec2 origin{0}, size{100};
    int resolution = 129, paint = 512;
    // Heights are stored as 16 bits between these two, so the default span of 24 metres gives
    // steps of about 0.4 millimetres. Ground outside the span is cut flat at the limit.
    float floor = -4, ceiling = 20;
    // Hills.
    uint32_t seed = 1;
    float hillHeight = 6, hillScale = 70, ripple = 0.3f;
    std::vector<vec4> calm; // centre x, z, radius, fade
    vec2 rim{0}; // the land rises by rim.y towards the site's edges over the last rim.x metres
    std::vector<Pad> pads;
    std::vector<Path> paths;
    bool pond = false;
    vec2 pondCenter{0}, pondRadii{5, 4};
    float pondLevel = -0.35f, pondDepth = 1.0f, pondBank = 3;
    uint32_t pondSeed = 1;
    std::string pondMaterial = mat::Water;
    // Land rising round a rounded rectangle (centre, half sizes): the edge of a ride's open ground.
    bool roundRim = false; // the top-level "rim": land rising round a rounded rectangle
    vec2 rimCenter{0}, rimHalf{50};
    float rimHeight = 10, rimWidth = 30;
    std::vector<vec2> brook;
    float brookWidth = 2.4f, brookDepth = 0.6f, brookBank = 2.5f;
    std::vector<Fence> fences;
    int reeds = 0, bankRocks = 0;
    uint32_t bankSeed = 1;
    std::vector<Belt> belts;
};

// at() throws when a number is missing, and MakeSite turns the exception into its error text.
vec2 V2(const json& j) {
    return vec2(j.at(0).get<float>(), j.at(1).get<float>());
}
std::vector<vec2> Points(const json& j) {
    std::vector<vec2> out;
    for (const json& p : j) out.push_back(V2(p));
    return out;
}

// Keys read with at() are required and throw when missing; keys read with value() are optional.
// Most defaults are written out here again and override those in Site, so a changed default has to
// be changed in both places.
Site Read(const json& j) {
    Site s;
    s.name = j.at("name").get<std::string>();
    s.material = j.value("material", s.material);
    s.origin = V2(j.at("origin"));
    s.size = V2(j.at("size"));
    s.resolution = j.value("resolution", 129);
    s.paint = j.value("paint", 512);
    s.floor = j.value("floor", -4.0f);
    s.ceiling = j.value("ceiling", 20.0f);
    // The check comes first because operator[] on a const json object must not be given a key that
    // is absent.
    if (j.contains("hills")) {
        const json& h = j["hills"];
        s.seed = h.value("seed", 1u);
        s.hillHeight = h.value("height", 6.0f);
        s.hillScale = h.value("scale", 70.0f);
        s.ripple = h.value("ripple", 0.3f);
        if (h.contains("rim")) s.rim = V2(h["rim"]);
        for (const json& c : h.value("calm", json::array()))
            s.calm.push_back(vec4(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), c.at(3).get<float>()));
    }
    for (const json& p : j.value("pads", json::array())) {
        Pad pad;
        pad.name = p.value("name", "");
        pad.center = V2(p.at("center"));
        // The file gives full sizes, while the distance test needs half sizes.
        pad.half = V2(p.at("size")) * 0.5f;
        pad.angle = p.value("angle", 0.0f);
        pad.height = p.value("height", 0.0f);
        pad.margin = p.value("margin", 4.0f);
        // A pad without paint must read "none": Paint treats any name it does not know, even an
        // empty one, as dirt.
        pad.paint = p.value("paint", "none");
        pad.paintMargin = p.value("paintMargin", 0.6f);
        pad.occlusion = p.value("occlusion", false);
        pad.flatten = p.value("flatten", true);
        s.pads.push_back(pad);
    }
    for (const json& p : j.value("paths", json::array())) {
        Path path;
        path.points = Points(p.at("points"));
        path.width = p.value("width", 3.0f);
        path.paint = p.value("paint", "dirt");
        s.paths.push_back(path);
    }
    if (j.contains("pond")) {
        const json& p = j["pond"];
        s.pond = true;
        s.pondCenter = V2(p.at("center"));
        s.pondRadii = V2(p.at("radii"));
        s.pondLevel = p.value("level", -0.35f);
        s.pondDepth = p.value("depth", 1.0f);
        s.pondBank = p.value("bank", 3.0f);
        s.pondSeed = p.value("seed", 1u);
        s.pondMaterial = p.value("material", s.pondMaterial);
    }
    if (j.contains("rim")) {
        const json& r = j["rim"];
        s.roundRim = true;
        s.rimCenter = V2(r.at("center"));
        s.rimHalf = V2(r.at("half"));
        s.rimHeight = r.value("height", 10.0f);
        s.rimWidth = r.value("width", 30.0f);
    }
    if (j.contains("brook")) {
        const json& b = j["brook"];
        s.brook = Points(b.at("points"));
        s.brookWidth = b.value("width", 2.4f);
        s.brookDepth = b.value("depth", 0.6f);
        s.brookBank = b.value("bank", 2.5f);
    }
    for (const json& f : j.value("fences", json::array())) {
        Fence fence;
        fence.name = f.at("name").get<std::string>();
        fence.style = f.value("style", "paddock");
        fence.origin = V2(f.at("origin"));
        fence.points = Points(f.at("points"));
        fence.closed = f.value("closed", false);
        fence.gates = f.value("gates", std::vector<int>{});
        s.fences.push_back(fence);
    }
    if (j.contains("banks")) {
        s.reeds = j["banks"].value("reeds", 0);
        s.bankRocks = j["banks"].value("rocks", 0);
        s.bankSeed = j["banks"].value("seed", 1u);
    }
    for (const json& b : j.value("forest", json::array())) {
        Belt belt;
        belt.points = Points(b.at("points"));
        belt.width = b.value("width", 20.0f);
        belt.count = b.value("count", 40);
        belt.seed = b.value("seed", 1u);
        belt.far = b.value("far", false);
        belt.kind = b.value("kind", "");
        s.belts.push_back(belt);
    }
    return s;
}

// Eases from 0 at a to 1 at b, with no slope at either end. The two edges must differ, since their
// difference is the divisor.
float Smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Distance from a point to a pad's rectangle (0 inside).
float PadDistance(const Pad& p, vec2 q) {
    float a = glm::radians(p.angle);
    vec2 d = q - p.center;
    // Undoes the pad's turn, so the rest can work along the pad's own axes. With half sizes 5 by 2
    // and an angle of 90, the offset (0, 4) becomes (-4, 0), which lies inside.
    vec2 l(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    // How far the point overshoots on each axis, with 0 for an axis it is within. With half sizes
    // 5 by 2, the local point (8, 6) overshoots by (3, 4) and is 5 away.
    vec2 o = glm::max(glm::abs(l) - p.half, vec2(0));
    return glm::length(o);
}

// Distance to a polyline and the length along it at the nearest point.
float LineDistance(const std::vector<vec2>& pts, vec2 q, float* along = nullptr) {
    // With fewer than two points the loop does not run and the huge distance is returned, so a
    // path of a single point paints nothing and blocks nothing.
    float best = 1e30f, at = 0, run = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        vec2 a = pts[i], b = pts[i + 1], ab = b - a;
        float len = glm::length(ab);
        // The clamp keeps the nearest point on the segment, and the length test avoids dividing by
        // zero when two points coincide.
        float t = len > 0 ? std::clamp(glm::dot(q - a, ab) / (len * len), 0.0f, 1.0f) : 0;
        float d = glm::length(q - (a + ab * t));
        // For the line (0,0), (10,0), (10,5) and the point (12,3), the second segment wins with a
        // distance of 2 and t of 0.6, so the length along is 10 + 3 = 13.
        if (d < best) best = d, at = run + t * len;
        run += len;
    }
    if (along) *along = at;
    return best;
}

// A polyline resampled every `step` metres.
std::vector<vec2> Resample(const std::vector<vec2>& pts, float step) {
    std::vector<vec2> out;
    if (pts.empty()) return out;
    out.push_back(pts[0]);
    // The length walked since the last point put out, carried over corners so that the spacing
    // runs on through them.
    float carry = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        vec2 a = pts[i], b = pts[i + 1];
        float len = glm::length(b - a), t = step - carry;
        while (t <= len) {
            out.push_back(a + (b - a) * (t / len));
            t += step;
        }
        // With a step of 1, a first segment of 2.5 puts out points at 1 and 2 and carries 0.5, so
        // the next segment starts with a point at 0.5.
        carry = len - (t - step);
    }
    // The true end is added only if it is more than 0.3 of a step away, which avoids a tiny last
    // segment; otherwise the result stops slightly short of it.
    if (glm::length(out.back() - pts.back()) > step * 0.3f) out.push_back(pts.back());
    return out;
}

// Answers height, paint and clearance for any point of the site. PrepareBrook has to run before
// Height, Paint or Clear, because they take an empty brookLine to mean that there is no brook. The
// Site is held by reference and must outlive this object.
class Ground {
public:
    explicit Ground(const Site& s) : s(s) {}

    // The pond's normalised distance: < 1 inside its wavy shoreline.
    float PondQ(vec2 q) const {
        // Without a pond every point counts as far outside it.
        if (!s.pond) return 1e9f;
        vec2 d = q - s.pondCenter;
        float a = std::atan2(d.y, d.x);
        // The noise is read along a circle in noise space rather than by the angle itself, so the
        // shoreline meets itself without a jump where atan2 wraps from pi to minus pi.
        float wave = 1 + 0.14f * (Noise2(std::cos(a) * 1.6f + 5, std::sin(a) * 1.6f + 5, s.pondSeed) - 0.5f) * 2;
        vec2 r = s.pondRadii * wave;
        return glm::length(d / r);
    }
    // The reverse of PondQ: the distance from the centre, in direction a, at which PondQ gives 1.
    // Both must use the same wave, or the water's edge would part from the basin cut by Height.
    // With radii 5 by 4 and a wave of 1, direction 0 gives 5.
    float PondRadiusAt(float a) const {
        float wave = 1 + 0.14f * (Noise2(std::cos(a) * 1.6f + 5, std::sin(a) * 1.6f + 5, s.pondSeed) - 0.5f) * 2;
        vec2 r = s.pondRadii * wave;
        vec2 dir(std::cos(a), std::sin(a));
        return 1 / glm::length(dir / r);
    }

    // Natural ground with the farm calmed and the pads laid flat.
    float Shaped(vec2 q) const {
        float calm = 1;
        // Each circle gives 0 within its radius and 1 beyond radius plus fade. Taking the smallest
        // lets the calmest circle win where several overlap.
        for (vec4 c : s.calm) calm = std::min(calm, Smoothstep(c.z, c.z + c.w, glm::length(q - vec2(c.x, c.y))));
        float hills = Fbm2(q.x / s.hillScale, q.y / s.hillScale, s.seed, 4);
        // Noise below 0.32 becomes level land and the rest is stretched back towards 1. Squaring
        // then softens the foot of the hills: noise 0.66 gives 0.5, then 0.25 * 1.6 = 0.4, or 2.4
        // metres for a hill height of 6.
        hills = std::max(0.0f, hills - 0.32f) / 0.68f;
        float h = s.hillHeight * hills * hills * 1.6f * calm;
        // The small ripple keeps 35 percent of its strength in calm places, so they are not
        // perfectly flat unless a pad levels them.
        h += s.ripple * (Fbm2(q.x / 13.0f, q.y / 13.0f, s.seed + 50, 2) - 0.5f) * 2 * (0.35f + 0.65f * calm);
        if (s.rim.x > 0) {
            const vec2 lo = q - s.origin, hi = s.origin + s.size - q;
            // Measured from the nearest of the four edges: 1 at the edge itself, 0 once rim.x
            // metres inside.
            const float edge = 1 - Smoothstep(0, s.rim.x, std::min(std::min(lo.x, lo.y), std::min(hi.x, hi.y)));
            h += s.rim.y * edge * edge * (0.75f + 0.5f * Fbm2(q.x / 40.0f, q.y / 40.0f, s.seed + 90, 2));
        }
        if (s.roundRim) {
            // Distance outside the rounded rectangle, the line itself wavering so no edge is straight.
            vec2 d = glm::abs(q - s.rimCenter) / s.rimHalf;
            // The fourth powers make a rectangle with rounded corners, and k is 0 on its outline.
            // The middle of a side, (1, 0), lies on the line, while the full corner (1, 1) gives
            // 1.19 - 1 = 0.19 and is already outside.
            float k = std::pow(std::pow(d.x, 4.0f) + std::pow(d.y, 4.0f), 0.25f) - 1;
            // Multiplying by the smaller half size turns the ratio into approximate metres, so
            // that it can be compared with rimWidth.
            float out = k * std::min(s.rimHalf.x, s.rimHalf.y) + (Noise2(q.x / 40, q.y / 40, s.seed + 90) - 0.5f) * s.rimWidth * 0.5f;
            float t = std::max(0.0f, out) / s.rimWidth;
            // Only the inner factor is clamped, so the land goes on rising beyond the rim's width:
            // t of 0.5 gives 0.5, 1 gives 1 and 2 gives 4. The rim height is thus the rise at
            // rimWidth, not a ceiling.
            h += s.rimHeight * t * t * (3 - 2 * std::min(t, 1.0f)) * (0.7f + 0.6f * Noise2(q.x / 25, q.y / 25, s.seed + 91));
        }
        // Pads come after the hills and both rims, so they win over them; where two pads overlap,
        // the later one in the list wins.
        for (const Pad& p : s.pads) {
            if (!p.flatten) continue;
            float w = 1 - Smoothstep(0, p.margin, PadDistance(p, q));
            // The weight is 1 on the whole pad, which makes it exactly level, and falls to 0 over
            // the margin.
            h = glm::mix(h, p.height, w);
        }
        return h;
    }

    // Points must run downstream. The water level is found from Shaped, the ground before any
    // cutting, since Height itself needs these levels.
    void PrepareBrook() {
        brookLine = Resample(s.brook, 1.0f);
        brookLevel.assign(brookLine.size(), 0);
        float level = 1e9f;
        for (size_t i = 0; i < brookLine.size(); ++i) {
            // The water lies 0.28 below the ground, yet drops at least 4 millimetres per point, so
            // it cannot climb where the ground does. Ground at 1.0, 1.5 and 0.8 gives levels 0.72,
            // 0.716 and 0.52.
            level = std::min(level - 0.004f, Shaped(brookLine[i]) - 0.28f);
            // Stops the fall at the pond's surface, so the brook runs level from there on.
            if (s.pond) level = std::max(level, s.pondLevel);
            brookLevel[i] = level;
        }
    }
    float BrookLevel(float along) const {
        if (brookLevel.empty()) return 0;
        // The brook's points are one metre apart, so a length along the line serves directly as an
        // index. At least two levels are needed, which Height checks before it calls.
        float f = std::clamp(along, 0.0f, float(brookLevel.size() - 1));
        // Keeps i + 1 within the list at the very end: with 10 levels and a length of 9, i is 8
        // and the fraction 1, which picks the last level.
        size_t i = std::min(size_t(f), brookLevel.size() - 2);
        return glm::mix(brookLevel[i], brookLevel[i + 1], f - float(i));
    }

    float Height(vec2 q) const {
        float h = Shaped(q);
        if (brookLine.size() >= 2) {
            float along = 0, d = LineDistance(brookLine, q, &along);
            const float hw = s.brookWidth * 0.5f;
            if (d < hw + s.brookBank) {
                float level = BrookLevel(along);
                // A parabola across the bed, deepest in the middle and reaching the water level at
                // the edge. With a depth of 0.6, halfway out the bed lies 0.6 * 0.75 = 0.45 below
                // the level.
                float bed = level - s.brookDepth * (1 - std::min(1.0f, (d / hw) * (d / hw)));
                float bank = level + 0.22f;
                float t = Smoothstep(hw, hw + s.brookBank, d);
                float target = d < hw ? bed : glm::mix(bank, h, t);
                // Within the bed the minimum only ever cuts, so ground that is already lower
                // stays. The bank instead blends from a lip 0.22 above the water to the natural
                // ground, and can raise it.
                h = d < hw ? std::min(h, bed) : target;
            }
        }
        // The pond is cut after the brook, so its basin and banks shape the brook's mouth.
        if (s.pond) {
            float q1 = PondQ(q);
            float r = std::max(s.pondRadii.x, s.pondRadii.y);
            // Turns the bank's metres into PondQ's scale by the larger radius. Radii 5 by 4 and a
            // bank of 3 give 1.6, so the bank is 3 metres wide along the long axis and 2.4 along
            // the short one.
            float bankQ = 1 + s.pondBank / r;
            // Full depth at the centre, none at the shoreline; the power below 1 makes the bottom
            // drop quickly near the shore and level out further in.
            if (q1 < 1) h = std::min(h, s.pondLevel - s.pondDepth * std::pow(1 - q1 * q1, 0.6f));
            else if (q1 < bankQ) h = glm::mix(s.pondLevel + 0.1f, h, Smoothstep(1, bankQ, q1));
        }
        return h;
    }

    // Paint: dirt, sand, cobbles.
    vec3 Paint(vec2 q) const {
        vec3 c(0);
        // One slow noise is added to the distances below, so painted edges wander instead of
        // running straight. Its seed is fixed, so it does not change with the site's seed.
        float n = (Fbm2(q.x * 0.35f, q.y * 0.35f, 77, 3) - 0.5f) * 0.9f;
        for (const Path& p : s.paths) {
            float d = LineDistance(p.points, q) + n * 0.5f;
            // The edge is soft over 0.8 metres, centred on half the width: a path 3 wide is full
            // up to 1.1 from its middle and gone at 1.9, before the noise.
            float v = 1 - Smoothstep(p.width * 0.5f - 0.4f, p.width * 0.5f + 0.4f, d);
            // The strongest cover of each kind is kept, so crossing paths do not add up. Names
            // other than sand and cobbles count as dirt.
            if (p.paint == "sand") c.y = std::max(c.y, v);
            else if (p.paint == "cobbles") c.z = std::max(c.z, v);
            else c.x = std::max(c.x, v);
        }
        for (const Pad& p : s.pads) {
            if (p.paint == "none") continue;
            float d = PadDistance(p, q) + n * 0.4f;
            float v = 1 - Smoothstep(0, p.paintMargin, d);
            if (p.paint == "sand") c.y = std::max(c.y, v);
            else if (p.paint == "cobbles") c.z = std::max(c.z, v);
            else c.x = std::max(c.x, v);
        }
        // Bare, muddy banks.
        if (s.pond) {
            float r = std::max(s.pondRadii.x, s.pondRadii.y);
            // Mud covers the pond's bed and about 0.6 metres of shore, then fades out at a
            // distance varied by the noise.
            float v = 1 - Smoothstep(1 + 0.6f / r, 1 + (1.6f + n) / r, PondQ(q));
            c.x = std::max(c.x, v);
        }
        if (brookLine.size() >= 2) {
            float d = LineDistance(brookLine, q) + n * 0.6f;
            c.x = std::max(c.x, 1 - Smoothstep(s.brookWidth * 0.5f + 0.2f, s.brookWidth * 0.5f + 1.0f, d));
        }
        // Where paint layers meet, the later (sand, then cobbles) covers the earlier.
        c.x *= 1 - std::max(c.y, c.z);
        // Dirt has to be reduced first, against the full sand. With dirt 1, sand 1 and cobbles
        // 0.25 the result is 0, 0.75 and 0.25; the other order would let 0.25 of dirt show through
        // the sand.
        c.y *= 1 - c.z;
        return c;
    }

    // Tells whether a point keeps at least room metres from pads, paths and the brook, and a wider
    // distance from the pond. Pads count even if they neither flatten nor paint.
    bool Clear(vec2 q, float room) const {
        for (const Pad& p : s.pads)
            if (PadDistance(p, q) < room) return false;
        for (const Path& p : s.paths)
            if (LineDistance(p.points, q) < p.width * 0.5f + room) return false;
        // The room is converted to the pond's scale by its x radius, on top of a 30 percent belt:
        // radius 5 and room 3 give a limit of 1.9.
        if (s.pond && PondQ(q) < 1.3f + room / std::max(s.pondRadii.x, 1.0f)) return false;
        if (brookLine.size() >= 2 && LineDistance(brookLine, q) < s.brookWidth * 0.5f + room) return false;
        return true;
    }

    const Site& s;
    // These two lists run in parallel, one level for each point; PrepareBrook fills both.
    std::vector<vec2> brookLine;
    std::vector<float> brookLevel;
};

// An unchanged file is not written again and keeps its time stamp, so whatever watches file times
// sees only real changes.
bool WriteIfChanged(const std::string& path, const std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream old;
        old << in.rdbuf();
        if (old.str() == bytes) return true;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // This one test catches a file that could not be opened as well as a failed write.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string& error) {
    std::string bytes;
    // The image is gathered in memory rather than sent to a file, so WriteIfChanged can compare it
    // with what is on disk.
    auto sink = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size)); };
    if (!stbi_write_png_to_func(sink, &bytes, w, h, 4, rgba.data(), w * 4)) {
        error = "cannot encode " + path;
        return false;
    }
    return WriteIfChanged(path, bytes, error);
}

bool SaveSiteModel(const Model& m, const std::string& dir, std::string& error) {
    // A model without triangles counts as saved but writes nothing; this is how a site without
    // water, stones or trees gets through.
    if (m.Triangles() == 0) return true;
    return meshkit::SaveModel(ToDocument(m), dir + "/" + m.name + ".glb", error);
}

} // namespace

// The order matters: the height map is made first, and the meshes, fences, reeds and trees then
// take their heights from its stored values. The first failure returns false with the reason in
// error; files written before it stay.
bool MakeSite(const std::string& siteFile, const std::string& contentDir, std::string& error) {
    std::ifstream in(siteFile);
    if (!in) {
        error = "cannot read";
        return false;
    }
    Site s;
    try {
        // The last argument lets site files carry comments; the one before makes bad syntax throw,
        // so it lands in the same handler as missing keys.
        json j = json::parse(in, nullptr, true, true);
        s = Read(j);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Two samples are the least that leave a cell to interpolate in and keep res - 1 from being
    // zero. Size and height range are divisors further down.
    if (s.resolution < 2 || s.resolution > 1025 || s.paint < 2 || s.paint > 4096 || s.size.x <= 0 || s.size.y <= 0 ||
        s.ceiling <= s.floor) {
        error = "resolution, paint, size or height range out of bounds";
        return false;
    }
    Ground g(s);
    g.PrepareBrook();
    const int res = s.resolution;
    const std::string texDir = contentDir + "/textures/terrain", modelDir = contentDir + "/models/scenery/sites";

    // Heights, then occlusion from hollows and from the buildings standing on their pads.
    std::vector<float> height(size_t(res) * size_t(res));
    auto world = [&](int x, int zRow) {
        // Row 0 is the far (high z) edge.
        return s.origin + vec2(float(x) / float(res - 1) * s.size.x, (1 - float(zRow) / float(res - 1)) * s.size.y);
    };
    // Samples sit on the site's very edges, the first and last of each row on opposite borders.
    for (int r = 0; r < res; ++r)
        for (int x = 0; x < res; ++x) height[size_t(r) * size_t(res) + size_t(x)] = g.Height(world(x, r));
    std::vector<uint8_t> hmap(height.size() * 4);
    const float cell = s.size.x / float(res - 1);
    // Occlusion of hollows (the brook's bed, the pond) per height sample.
    std::vector<float> hollowAo(height.size(), 1);
    for (int r = 0; r < res; ++r)
        for (int x = 0; x < res; ++x) {
            size_t i = size_t(r) * size_t(res) + size_t(x);
            float sum = 0, n = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    // At the borders the edge sample is repeated, so the mean is taken over 25
                    // values everywhere.
                    int xx = std::clamp(x + dx, 0, res - 1), yy = std::clamp(r + dy, 0, res - 1);
                    sum += height[size_t(yy) * size_t(res) + size_t(xx)], n += 1;
                }
            // Only a sample below the mean of its surroundings counts as hollow. Dividing by the
            // cell size gives a slope rather than a depth.
            float hollow = std::max(0.0f, sum / n - height[i]) / cell;
            // With cells of one metre, lying 0.1 below the mean gives 0.86; from 0.25 on the
            // darkening stays at its limit of 0.35.
            hollowAo[i] = 1 - std::min(0.35f, hollow * 1.4f);
        }
    // Occlusion beside the walls standing on the pads.
    auto contactAo = [&](vec2 q) {
        float ao = 1;
        for (const Pad& p : s.pads)
            if (p.occlusion) ao *= 1 - 0.42f * std::exp(-PadDistance(p, q) / 1.1f);
        return ao;
    };
    // Reads the coarser height grid smoothly at any point, since the paint map has its own
    // resolution. Rows are flipped because row 0 is the high z edge.
    auto hollowAt = [&](vec2 q) {
        vec2 f = (q - s.origin) / s.size;
        float fx = std::clamp(f.x, 0.0f, 1.0f) * float(res - 1), fr = std::clamp(1 - f.y, 0.0f, 1.0f) * float(res - 1);
        // Stopping at res - 2 keeps the neighbour x0 + 1 valid on the far edge, where the fraction
        // becomes 1 instead.
        int x0 = std::min(int(fx), res - 2), r0 = std::min(int(fr), res - 2);
        float tx = fx - float(x0), tr = fr - float(r0);
        auto a = [&](int x, int r) { return hollowAo[size_t(r) * size_t(res) + size_t(x)]; };
        return glm::mix(glm::mix(a(x0, r0), a(x0 + 1, r0), tx), glm::mix(a(x0, r0 + 1), a(x0 + 1, r0 + 1), tx), tr);
    };
    for (int r = 0; r < res; ++r)
        for (int x = 0; x < res; ++x) {
            size_t i = size_t(r) * size_t(res) + size_t(x);
            float ao = hollowAo[i] * contactAo(world(x, r));
            // Heights beyond floor and ceiling are clamped here, and everything placed later
            // follows the clamped ground.
            float v = std::clamp((height[i] - s.floor) / (s.ceiling - s.floor), 0.0f, 1.0f);
            uint32_t h16 = uint32_t(std::lround(v * 65535.0f));
            // High byte in red, low byte in green. With the default range a height of 8 is
            // halfway, rounds to 32768 and is stored as 128 and 0.
            hmap[i * 4 + 0] = uint8_t(h16 >> 8);
            hmap[i * 4 + 1] = uint8_t(h16 & 0xff);
            hmap[i * 4 + 2] = uint8_t(std::lround(std::clamp(ao, 0.0f, 1.0f) * 255));
            hmap[i * 4 + 3] = 255;
        }
    if (!WritePng(texDir + "/" + s.name + "_height.png", res, res, hmap, error)) return false;

    std::vector<uint8_t> paint(size_t(s.paint) * size_t(s.paint) * 4);
    for (int r = 0; r < s.paint; ++r)
        for (int x = 0; x < s.paint; ++x) {
            // Paint pixels are taken at their centres, hence the half, unlike the height samples,
            // which lie on the site's edges.
            vec2 q = s.origin + vec2((float(x) + 0.5f) / float(s.paint) * s.size.x, (1 - (float(r) + 0.5f) / float(s.paint)) * s.size.y);
            vec3 c = g.Paint(q);
            size_t i = (size_t(r) * size_t(s.paint) + size_t(x)) * 4;
            for (int k = 0; k < 3; ++k) paint[i + size_t(k)] = uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
            // Alpha: how occluded the ground is.
            float ao = hollowAt(q) * contactAo(q);
            // The opposite sense to the height map's blue channel: open ground is 0 here and 255
            // there.
            paint[i + 3] = uint8_t(std::lround(std::clamp(1 - ao, 0.0f, 1.0f) * 255));
        }
    if (!WritePng(texDir + "/" + s.name + "_paint.png", s.paint, s.paint, paint, error)) return false;

    // Heights as the game sees them (from the map's 16-bit values, between the map's samples).
    auto ground = [&](vec2 q) {
        // Points outside the site take the height of the nearest edge.
        vec2 f = (q - s.origin) / s.size;
        float fx = std::clamp(f.x, 0.0f, 1.0f) * float(res - 1), fz = std::clamp(1 - f.y, 0.0f, 1.0f) * float(res - 1);
        int x0 = std::min(int(fx), res - 2), r0 = std::min(int(fz), res - 2);
        float tx = fx - float(x0), tr = fz - float(r0);
        auto h = [&](int x, int r) {
            size_t i = (size_t(r) * size_t(res) + size_t(x)) * 4;
            return s.floor + float(hmap[i] * 256 + hmap[i + 1]) / 65535.0f * (s.ceiling - s.floor);
        };
        return glm::mix(glm::mix(h(x0, r0), h(x0 + 1, r0), tx), glm::mix(h(x0, r0 + 1), h(x0 + 1, r0 + 1), tx), tr);
    };

    // The ground's mesh: the height samples simplified wherever the ground is flat enough, the
    // borders kept (the collider keeps every sample; the two differ by a few centimetres at most).
    {
        Model m(s.name + "_Ground");
        Part& p = m.P("Ground", s.material);
        p.occludes = false;
        // Seen from above there are no backs to save, and a steep bank may show a cell's back.
        p.twoSided = true;
        // Horses walk on the collider, which keeps every sample: a coarser ground would show
        // hooves sinking in.
        p.coarse = false;
        std::vector<vec3> pos(height.size());
        for (int r = 0; r < res; ++r)
            for (int x = 0; x < res; ++x) {
                size_t i = size_t(r) * size_t(res) + size_t(x);
                size_t hp = i * 4;
                // Heights here start at the floor, and x and z at the site's low corner, so the
                // mesh has to be placed at the origin and the floor. The water, banks and forest
                // models hold site coordinates instead.
                float h = float(hmap[hp] * 256 + hmap[hp + 1]) / 65535.0f * (s.ceiling - s.floor);
                pos[i] = vec3(float(x) * cell, h, (1 - float(r) / float(res - 1)) * s.size.y);
            }
        auto at = [&](int x, int r) { return pos[size_t(std::clamp(r, 0, res - 1)) * size_t(res) + size_t(std::clamp(x, 0, res - 1))]; };
        std::vector<uint32_t> idx;
        for (int r = 0; r + 1 < res; ++r)
            for (int x = 0; x + 1 < res; ++x) {
                uint32_t a = uint32_t(r * res + x), b = a + 1, c = a + uint32_t(res), d = c + 1;
                idx.insert(idx.end(), {a, c, d, a, d, b}); // the collider's diagonal
            }
        // The simplifier measures error relative to the mesh's extent; dividing by it turns the
        // limit into 0.04 metres.
        const float extent = meshopt_simplifyScale(&pos[0].x, pos.size(), sizeof(vec3));
        std::vector<uint32_t> simple(idx.size());
        // Simplifying stops at a twelfth of the indices or at the error limit, whichever comes
        // first. The output buffer must start as large as the input and is then cut to the count
        // returned.
        simple.resize(meshopt_simplify(simple.data(), idx.data(), idx.size(), &pos[0].x, pos.size(), sizeof(vec3), idx.size() / 12,
                                       0.04f / extent, meshopt_SimplifyLockBorder, nullptr));
        // Maps a grid sample to its vertex in the part, -1 until first used, so samples dropped by
        // the simplifier are left out and shared ones are stored once.
        std::vector<int> remap(pos.size(), -1);
        for (uint32_t& v : simple) {
            if (remap[v] < 0) {
                int x = int(v % uint32_t(res)), r = int(v / uint32_t(res));
                // The normal comes from the full grid, not the simplified triangles, so shading
                // keeps the lost detail. Ground rising 0.5 per metre towards x with one-metre
                // cells gives (-1, 2, 0) before normalising. The z difference is reversed because
                // rows run towards lower z.
                vec3 n = glm::normalize(vec3(at(x - 1, r).y - at(x + 1, r).y, 2 * cell, at(x, r + 1).y - at(x, r - 1).y));
                // The flip in z puts v = 0 at the far edge, matching row 0 of the height and paint
                // maps.
                vec2 uv(pos[v].x / s.size.x, 1 - pos[v].z / s.size.y);
                remap[v] = int(m.Vertex(p, pos[v], n, uv));
            }
            v = uint32_t(remap[v]);
        }
        for (size_t i = 0; i + 2 < simple.size(); i += 3) m.Tri(p, simple[i], simple[i + 1], simple[i + 2], vec3(0, 1, 0));
        if (!SaveSiteModel(m, modelDir, error)) return false;
    }

    // Water: the pond to just past its shore, the brook as a ribbon down to the pond.
    Model water(s.name + "_Water");
    {
        Part& w = water.P("Water", s.pondMaterial);
        const vec3 up(0, 1, 0);
        if (s.pond) {
            const int segs = 72;
            // Texture coordinates are site metres for pond and brook alike, so the pattern keeps
            // one scale and position across both.
            uint32_t c = water.Vertex(w, vec3(s.pondCenter.x, s.pondLevel, s.pondCenter.y), up, s.pondCenter);
            // One vertex more than there are segments: the last repeats the first angle and closes
            // the fan.
            for (int i = 0; i <= segs; ++i) {
                float a = float(i) / float(segs) * 2 * kPi;
                // Reaches past the shoreline so that the sheet ends under the bank, which starts
                // 0.1 above the water. A radius of 5 becomes 5.5.
                float r = g.PondRadiusAt(a) * 1.05f + 0.25f;
                vec2 q = s.pondCenter + vec2(std::cos(a), std::sin(a)) * r;
                uint32_t v = water.Vertex(w, vec3(q.x, s.pondLevel, q.y), up, q);
                if (i > 0) water.Tri(w, c, v - 1, v, up);
            }
        }
        if (g.brookLine.size() >= 2) {
            // The ribbon is 15 percent wider than the bed, so its sides run into the banks and
            // leave no gap at the edge.
            const float hw = s.brookWidth * 0.5f * 1.15f;
            uint32_t prevL = 0, prevR = 0;
            bool have = false;
            for (size_t i = 0; i < g.brookLine.size(); ++i) {
                vec2 p = g.brookLine[i];
                // Ends the ribbon a little inside the shoreline, so it overlaps the pond's sheet.
                // It does not start again if the line leaves the pond.
                if (s.pond && g.PondQ(p) < 0.9f) break;
                // The direction is taken across both neighbours, which turns the ribbon evenly at
                // bends; at the ends the point itself stands in for the missing neighbour.
                vec2 dir = g.brookLine[std::min(i + 1, g.brookLine.size() - 1)] - g.brookLine[i > 0 ? i - 1 : 0];
                dir = glm::normalize(dir);
                vec2 side(-dir.y, dir.x);
                float y = g.brookLevel[i] - 0.1f;
                uint32_t l = water.Vertex(w, vec3(p.x + side.x * hw, y, p.y + side.y * hw), up, p + side * hw);
                uint32_t r = water.Vertex(w, vec3(p.x - side.x * hw, y, p.y - side.y * hw), up, p - side * hw);
                if (have) {
                    water.Tri(w, prevL, prevR, r, up);
                    water.Tri(w, prevL, r, l, up);
                }
                prevL = l, prevR = r, have = true;
            }
        }
        w.occludes = false;
    }
    if (!SaveSiteModel(water, modelDir, error)) return false;

    // Fence runs, each its own model relative to its origin, posts on the ground.
    for (const Fence& f : s.fences) {
        Model m(s.name + "_" + f.name);
        m.aoRange = 0.6f;
        bool arena = f.style == "arena";
        Part& p = m.P(arena ? "White" : "Wood", arena ? mat::BoardsWhite : mat::Wood);
        Part& iron = m.P("Iron", mat::Iron);
        std::vector<vec2> pts = f.points;
        // Closing repeats the first point, which adds a side numbered after the last point: with 4
        // points, side 3 leads from the last back to the first and can be a gate too.
        if (f.closed && !pts.empty()) pts.push_back(pts.front());
        // Only x and z are relative to the origin; the height stays absolute, so the model must be
        // placed at height 0.
        auto at = [&](vec2 q) { return vec3(q.x - f.origin.x, ground(q), q.y - f.origin.y); };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            vec2 a = pts[i], b = pts[i + 1];
            bool gate = std::find(f.gates.begin(), f.gates.end(), int(i)) != f.gates.end();
            if (gate) {
                auto guard = m.Push();
                vec3 pa = at(a);
                vec2 d = b - a;
                m.Translate(pa);
                // A positive turn about the up axis carries x towards negative z, hence the minus:
                // a gate running along z needs -90 degrees. It is placed at the first point's
                // height, and the height at its far end is not used.
                m.RotateY(glm::degrees(std::atan2(-d.y, d.x)));
                GatePart(m, p, iron, glm::length(d));
                continue;
            }
            // Spans are about 3 metres at most: 7 metres make 3 spans of 2.33. The small allowance
            // stops a side of 6.01 metres from getting a third span, and even a side of no length
            // gets one.
            int spans = std::max(1, int(std::ceil(glm::length(b - a) / 3.0f - 0.01f)));
            for (int k = 0; k < spans; ++k) {
                vec2 qa = glm::mix(a, b, float(k) / float(spans)), qb = glm::mix(a, b, float(k + 1) / float(spans));
                // False for the first span of a side that follows a gate; the other spans ask for
                // a post.
                bool post = !(k == 0 && i > 0 && std::find(f.gates.begin(), f.gates.end(), int(i) - 1) != f.gates.end());
                if (arena) ArenaFencePart(m, p, at(qa), at(qb), post);
                else PaddockFencePart(m, p, at(qa), at(qb), 1.35f, 1.35f, post);
            }
        }
        // An open run still needs the post at its very end, while a closed run ends where it
        // began.
        if (!f.closed && !pts.empty()) FencePost(m, p, at(pts.back()), arena);
        BakeOcclusion(m);
        if (!SaveSiteModel(m, modelDir, error)) return false;
    }

    // Reeds and stones along the banks.
    Model banks(s.name + "_Banks");
    {
        Model reeds = Reeds(12);
        // Occlusion is baked once into the source shapes, before they are merged, so copies carry
        // their own shading and do not darken one another.
        BakeOcclusion(reeds);
        Model rocks[3] = {Rock("a", vec3(0.8f, 0.45f, 0.7f), 11, 1), Rock("b", vec3(1.3f, 0.7f, 1.0f), 12, 1),
                          Rock("c", vec3(0.5f, 0.3f, 0.45f), 13, 1)};
        for (Model& r : rocks) BakeOcclusion(r);
        auto place = [&](const Model& src, vec2 q, float yaw, float scale, float sink) {
            // The steps apply in reverse: the shape is scaled, turned, then moved. The sink is
            // therefore in metres whatever the scale.
            mat4 xf = glm::translate(mat4(1), vec3(q.x, ground(q) - sink, q.y));
            xf = glm::rotate(xf, yaw, vec3(0, 1, 0));
            xf = glm::scale(xf, vec3(scale));
            Merge(banks, src, xf, vec3(0.9f + 0.15f * Hash01(uint32_t(q.x * 10), uint32_t(q.y * 10))));
        };
        std::vector<std::pair<vec2, float>> shore; // points along the water's edge and the outward angle
        if (s.pond)
            for (int i = 0; i < 90; ++i) {
                float a = float(i) / 90.0f * 2 * kPi;
                shore.push_back({s.pondCenter + vec2(std::cos(a), std::sin(a)) * (g.PondRadiusAt(a) + 0.3f), a});
            }
        // Leaves out two points at each end of the brook. Writing i + 2 on the left avoids an
        // unsigned underflow for short lines.
        for (size_t i = 2; i + 2 < g.brookLine.size(); ++i) {
            vec2 d = glm::normalize(g.brookLine[i + 1] - g.brookLine[i - 1]);
            for (float side : {-1.0f, 1.0f})
                shore.push_back({g.brookLine[i] + vec2(-d.y, d.x) * side * (s.brookWidth * 0.5f + 0.35f), std::atan2(d.x * side, -d.y * side)});
        }
        if (!shore.empty()) {
            for (int i = 0; i < s.reeds; ++i) {
                // Hashing the index with the seed gives the same spots on each run. The same shore
                // point can come up twice; the jitter separates the plants.
                auto& [q, a] = shore[size_t(Hash(s.bankSeed * 977u + uint32_t(i))) % shore.size()];
                vec2 jitter(Hash01(s.bankSeed, uint32_t(i), 1) - 0.5f, Hash01(s.bankSeed, uint32_t(i), 2) - 0.5f);
                place(reeds, q + jitter * 0.8f, Hash01(s.bankSeed, uint32_t(i), 3) * 6.28f, 0.8f + 0.5f * Hash01(s.bankSeed, uint32_t(i), 4), 0.05f);
            }
            for (int i = 0; i < s.bankRocks; ++i) {
                auto& [q, a] = shore[size_t(Hash(s.bankSeed * 613u + uint32_t(i) + 7)) % shore.size()];
                // Stones are moved a further 0.3 metres out along the stored angle and go through
                // the three shapes in turn.
                place(rocks[i % 3], q + vec2(std::cos(a), std::sin(a)) * 0.3f, Hash01(s.bankSeed, uint32_t(i), 5) * 6.28f,
                      0.6f + 0.8f * Hash01(s.bankSeed, uint32_t(i), 6), 0.15f);
            }
        }
    }
    if (!SaveSiteModel(banks, modelDir, error)) return false;

    // Belts of trees on the hills: a few shapes, turned, sized and tinted, in one still model.
    Model forest(s.name + "_Forest");
    {
        std::vector<Model> kinds[2]; // near, far
        // Trees of a named kind are built at first need and reused by later belts; near and far
        // versions have separate keys.
        std::map<std::string, std::vector<Model>> custom;
        for (int f = 0; f < 2; ++f) {
            for (int k = 0; k < 4; ++k) {
                Model t("t");
                BroadleafTree(t, mat::BarkStill, mat::FoliageStill, 7.0f + 1.5f * float(k), 5.5f + 0.6f * float(k % 2),
                              300 + uint32_t(k), f ? 3 : 4, 1 - f);
                kinds[f].push_back(std::move(t));
            }
            for (int k = 0; k < 2; ++k) {
                Model t("t");
                FirTree(t, mat::BarkStill, mat::FoliageStill, 10.0f + 3.0f * float(k), f ? 4 : 5);
                // Darkens the needles with green reduced least, so firs stand out from the
                // broadleaves that share the material. The colour's fourth value is kept.
                for (vec4& c : t.P("Needles", mat::FoliageStill).col) c = vec4(vec3(c) * vec3(0.62f, 0.78f, 0.64f), c.w);
                kinds[f].push_back(std::move(t));
            }
            for (Model& t : kinds[f]) BakeOcclusion(t);
        }
        for (const Belt& b : s.belts) {
            std::vector<vec2> line = Resample(b.points, 0.5f);
            if (line.size() < 2) continue;
            int placed = 0;
            // Six tries for each tree wanted, 240 for a count of 40. A belt crossing paths or pads
            // may end up thinner, but the loop is sure to end.
            for (int i = 0; i < b.count * 6 && placed < b.count; ++i) {
                vec2 p = line[size_t(Hash(b.seed * 7919u + uint32_t(i))) % line.size()];
                // The offset is spread over a square along x and z, not across the line, so trees
                // can also stand beyond the belt's ends.
                vec2 off((Hash01(b.seed, uint32_t(i), 1) - 0.5f) * b.width, (Hash01(b.seed, uint32_t(i), 2) - 0.5f) * b.width);
                vec2 q = p + off;
                vec2 f = (q - s.origin) / s.size;
                // Trees keep out of the outer hundredth of the site on each side.
                if (f.x < 0.01f || f.y < 0.01f || f.x > 0.99f || f.y > 0.99f || !g.Clear(q, 3.0f)) continue;
                if (!b.kind.empty() && !custom.count(b.kind + (b.far ? "/far" : "")))
                    custom[b.kind + (b.far ? "/far" : "")] = LandscapeBeltTrees(b.kind, b.far);
                // For an empty kind this lookup adds an empty list, which selects the standard
                // trees below; a named kind that yields no trees falls back the same way.
                const auto& own = custom[b.kind + (b.far ? "/far" : "")];
                const auto& set = own.empty() ? kinds[b.far ? 1 : 0] : own;
                const Model& kind = set[size_t(Hash(b.seed + uint32_t(i) * 31u)) % set.size()];
                // Sunk by 0.1, so that on a slope the downhill side of the trunk is less likely to
                // hang above the ground.
                mat4 xf = glm::translate(mat4(1), vec3(q.x, ground(q) - 0.1f, q.y));
                xf = glm::rotate(xf, Hash01(b.seed, uint32_t(i), 3) * 6.28f, vec3(0, 1, 0));
                xf = glm::scale(xf, vec3(0.8f + 0.45f * Hash01(b.seed, uint32_t(i), 4)));
                Merge(forest, kind, xf, vec3(0.85f + 0.25f * Hash01(b.seed, uint32_t(i), 5)));
                ++placed;
            }
        }
    }
    // The belts stand at the edge of the site, tens of metres from every camera.
    for (Part& p : forest.parts) p.coarseError = 0.25f;
    return SaveSiteModel(forest, modelDir, error);
}

} // namespace sg
