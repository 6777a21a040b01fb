/*
 * Works out the colour of a horse's hide in two stages. ComputeTags first turns each vertex's bone
 * weights into shares of leg, hoof, head and ear, and probes the distance field for creases.
 * CoatPainter::Color then takes a position, a normal and those tags and builds the colour in
 * layers: base tone, breed pattern, dark points, muzzle and eye skin, white markings, hooves, hair
 * grain, sheen and crease shading. Each layer mixes over or multiplies the result so far, so
 * reordering them changes which one shows on top. The noise is offset from one seed per breed, so
 * the same breed and point give the same colour.
 */
#include "tools/horse_gen/coat.h"

#include <algorithm>
#include <cmath>

namespace hg {

std::vector<SurfaceTags> ComputeTags(const Mesh& m, const Skeleton& skel, const Sdf& sdf) {
    std::vector<SurfaceTags> tags(m.pos.size());
    // Bone groups.
    std::vector<int> legOf(skel.bones.size(), -1);
    std::vector<float> legShare(skel.bones.size(), 0);
    for (int l = 0; l < 4; ++l) {
        const LegChain& c = skel.legs[l];
        for (int b : {c.middle, c.lower, c.pastern, c.hoof}) {
            legOf[size_t(b)] = l;
            legShare[size_t(b)] = 1;
        }
        // The upper bone counts for only 0.3, so the leg share fades out towards the trunk instead
        // of stopping at a joint. A vertex weighted half to the upper and half to the middle bone
        // gets 0.5 * 0.3 + 0.5 * 1 = 0.65.
        legOf[size_t(c.upper)] = l;
        legShare[size_t(c.upper)] = 0.3f;
    }
    int head = skel.Need("Head"), jaw = skel.Need("Jaw"), earL = skel.Need("EarL"), earR = skel.Need("EarR");
    float S = skel.scale;
    for (size_t v = 0; v < m.pos.size(); ++v) {
        SurfaceTags& t = tags[v];
        const Skin4& s = m.skin[v];
        for (int k = 0; k < 4; ++k) {
            int b = s.bone[size_t(k)];
            float w = s.weight[size_t(k)];
            if (legOf[size_t(b)] >= 0) t.leg[legOf[size_t(b)]] += w * legShare[size_t(b)];
            for (int l = 0; l < 4; ++l)
                if (b == skel.legs[l].hoof) t.hoof += w;
            if (b == head || b == jaw) t.head += w;
            if (b == earL || b == earR) t.ear += w;
        }
        // Creases: how much of the space just outside the surface is filled by the body.
        vec3 p = m.pos[v], n = m.nrm[v];
        float occ = 0;
        // Steps out along the normal to four growing distances. In open space the field reads
        // about dk and the step adds nothing; nearby body makes it read less. Dividing by dk gives
        // the missing fraction, and 1 << k halves the weight at each step so near folds count
        // most. If all four steps read zero, occ is 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, and the
        // factor 2.2 takes ao down to 0.
        for (int k = 1; k <= 4; ++k) {
            float dk = 0.035f * S * float(k);
            occ += std::max(0.0f, dk - sdf.Distance(p + n * dk)) / (dk * float(1 << k));
        }
        t.ao = Saturate(1 - 2.2f * occ);
    }
    return tags;
}

// The breed and the skeleton are held by reference, so both must outlive the painter. The head
// frame and knee heights are taken once here and do not follow later changes to the skeleton.
CoatPainter::CoatPainter(const Breed& breed, const Skeleton& skel)
    : m_breed(breed), m_skel(skel), m_head(MakeHeadFrame(skel)), m_seed(HashName(breed.name) ^ breed.seed) {
    for (int l = 0; l < 4; ++l) m_kneeY[l] = skel.bones[size_t(skel.legs[l].lower)].pos.y;
}

// Returns 1 inside the sock and 0 above it. The height is a fraction of the knee height, stretched
// by 1.15 for legs 2 and 3: with h = 0.5 and a joint at 0.5, the top lies at 0.25 on legs 0 and 1
// and at 0.2875 on the others.
float CoatPainter::SockWhite(int leg, vec3 p) const {
    float h = m_breed.coat.socks[size_t(leg)];
    if (h <= 0) return 0;
    float top = h * m_kneeY[leg] * (leg < 2 ? 1.0f : 1.15f);
    // Ragged upper edge.
    float edge = top + 0.025f * m_skel.scale * Fbm3(p * (18.0f / m_skel.scale), m_seed + 91u + uint32_t(leg), 3);
    // The limits run from high to low, so the value rises to 1 as p.y drops below the edge. Many
    // masks in Color use the same reversed form.
    return Smooth(edge + 0.006f, edge - 0.006f, p.y);
}

// Measures the point in the head's own frame: along is 0 at the poll and 1 one head length down
// the face, across is the sideways distance in units of the skeleton scale. The marks are laid out
// in these units and so fit heads of any size.
float CoatPainter::FaceWhite(vec3 p, vec3 n) const {
    const HeadFrame& h = m_head;
    vec3 d = p - h.poll;
    float along = glm::dot(d, h.dir) / h.length;
    float across = glm::dot(d, h.side) / m_skel.scale;
    float front = glm::dot(n, h.up);
    if (front < -0.1f || along < 0.05f) return 0;
    // Fades the mark out as the surface turns to the side of the head. It reaches 0 at -0.1, the
    // same value at which the early return cuts in, so no edge shows there.
    float facing = Smooth(-0.1f, 0.35f, front);
    float wobble = 0.006f * Fbm3(p * (25.0f / m_skel.scale), m_seed + 7u, 3);
    auto ellipse = [&](float ca, float ra, float rx) {
        // q is 1 on the rim of the ellipse, so the blend from 0.92 to 1.08 straddles the outline
        // and the wobble pushes it in and out.
        float q = ((along - ca) / ra) * ((along - ca) / ra) + (across / rx) * (across / rx);
        return Smooth(1.08f, 0.92f, q + wobble * 20);
    };
    auto stripe = [&](float a0, float a1, float w0, float w1) {
        if (along < a0 || along > a1) return 0.0f;
        float t = (along - a0) / (a1 - a0);
        // The half width runs linearly from w0 to w1. For the strip, halfway at along = 0.55, it
        // is 0.014 before the wobble.
        float w = Mix(w0, w1, t) + wobble;
        float ends = Smooth(a0, a0 + 0.04f, along) * Smooth(a1 + 0.02f, a1 - 0.03f, along);
        return Smooth(w + 0.004f, w - 0.004f, std::fabs(across)) * ends;
    };
    float white = 0;
    switch (m_breed.coat.face) {
    case FaceMark::None: break;
    case FaceMark::Star: white = ellipse(0.30f, 0.07f, 0.030f); break;
    // Overlapping shapes are joined with max, not a sum, so the white stays within 1 where they
    // meet.
    case FaceMark::Strip: white = std::max(ellipse(0.30f, 0.06f, 0.025f), stripe(0.30f, 0.80f, 0.012f, 0.016f)); break;
    case FaceMark::Blaze: white = stripe(0.22f, 1.02f, 0.030f, 0.050f); break;
    case FaceMark::Snip: white = ellipse(0.90f, 0.05f, 0.020f); break;
    case FaceMark::StarSnip: white = std::max(ellipse(0.30f, 0.07f, 0.030f), ellipse(0.90f, 0.05f, 0.020f)); break;
    case FaceMark::Bald: white = stripe(0.15f, 1.05f, 0.060f, 0.075f); break;
    }
    return white * facing;
}

vec3 CoatPainter::Color(vec3 p, vec3 n, const SurfaceTags& t) const {
    const Coat& c = m_breed.coat;
    const float S = m_skel.scale;
    const vec3 q = p / S;  // reference-horse units for pattern scales
    float legAll = std::min(1.0f, t.leg[0] + t.leg[1] + t.leg[2] + t.leg[3]);
    // What is left after legs, head and ears. Patterns multiplied by body therefore fade out by
    // themselves where those parts begin.
    float body = Saturate(1 - legAll - t.head - t.ear);

    // Tone: darker along the top line, lighter under the belly and inside the legs.
    float dorsal = Saturate(n.y) * Smooth(0.75f, 1.05f, q.y) * body;
    float ventral = Saturate(-n.y * 1.3f) * Smooth(1.05f, 0.85f, q.y) * (1 - t.head);
    // Positive where the normal points back towards the middle plane x = 0, which is the inner
    // side of either pair of legs.
    float inner = legAll * Saturate(-glm::dot(n, vec3(glm::sign(p.x), 0, 0))) * 0.5f;
    vec3 col = c.base;
    col = glm::mix(col, c.shade, 0.45f * dorsal);
    col = glm::mix(col, c.light, Saturate(0.6f * ventral + inner));
    // Large, soft variation of the coat.
    col *= 1.0f + 0.07f * Fbm3(q * 2.2f, m_seed + 1u, 3);

    switch (c.pattern) {
    case Pattern::Solid:
    case Pattern::Palomino: break;
    case Pattern::Dun: {
        if (c.dorsalStripe) {
            float mid = std::fabs(p.x) / S;
            float stripe = Smooth(0.035f, 0.02f, mid + 0.01f * Fbm3(q * 9.0f, m_seed + 5u, 2)) * Saturate(n.y * 2) *
                           body * Smooth(0.9f, 1.2f, q.y);
            col = glm::mix(col, c.points, 0.85f * stripe);
        }
        if (c.legBars) {
            // The sine over height makes the bars, about 0.114 units apart (2 pi / 55); the noise
            // shifts its phase so they do not run dead level. The zone is full between 0.35 and
            // 0.5 and fades out beyond.
            float bars = 0.5f + 0.5f * std::sin(q.y * 55.0f + 2.0f * Fbm3(q * 6.0f, m_seed + 6u, 2));
            float zone = legAll * Smooth(0.25f, 0.35f, q.y) * Smooth(0.62f, 0.5f, q.y);
            col = glm::mix(col, c.points, 0.55f * zone * Smooth(0.55f, 0.85f, bars));
        }
        break;
    }
    case Pattern::Grey:
    case Pattern::Dapple: {
        if (c.pattern == Pattern::Dapple) {
            Cell w = Worley3(q / c.spotSize, m_seed + 11u);
            // f2 - f1 falls to 0 on the border between two cells and grows inside them. The mark
            // colour therefore fills the cells, and the net is the underlying coat left showing
            // between them.
            float ring = Smooth(0.06f, 0.26f, w.f2 - w.f1);  // dark net between the dapples
            float reach = body * Smooth(0.55f, 0.95f, q.y) * (0.6f + 0.4f * Saturate(1 - t.head * 2));
            col = glm::mix(col, c.mark, reach * ring * (0.8f + 0.2f * w.id));
            col = glm::mix(col, c.shade, 0.5f * legAll * Smooth(0.7f, 0.2f, q.y));
        } else {
            // Grey: lighter body, darker head, knees and hocks.
            col = glm::mix(col, c.mark, body * 0.5f);
            col = glm::mix(col, c.shade, 0.35f * t.head + 0.5f * legAll * Smooth(0.6f, 0.35f, q.y));
        }
        break;
    }
    case Pattern::Pinto: {
        // Tobiano: white crossing the back and reaching down the legs; the head keeps its colour.
        float f = Fbm3(q * vec3(1.6f, 1.2f, 1.4f), m_seed + 21u, 4);
        // Shifts the noise before it is cut at zero, so a positive bias means more white. A
        // markAmount of 0.5 is neutral, 1 adds 0.4 and 0 takes 0.4 away. The -0.9 for the head
        // outweighs even the full 0.4, which keeps the face coloured.
        float bias = (c.markAmount - 0.5f) * 0.8f + 0.35f * Smooth(1.1f, 0.6f, q.y) + 0.25f * legAll -
                     0.9f * t.head - 0.25f * Smooth(0.6f, 1.0f, q.z) - 0.15f * Smooth(-0.5f, -0.9f, q.z);
        float white = Smooth(-0.03f, 0.03f, f + bias);
        col = glm::mix(col, c.mark, white);
        break;
    }
    case Pattern::Leopard: {
        // White base with dark oval spots over the whole horse.
        col = glm::mix(col, c.mark, 0.92f * (1 - 0.5f * t.head));
        // A larger factor squeezes the cells on that axis, so the spots come out about 1.35 times
        // as long in z as in y (1.15 / 0.85).
        vec3 qs = q * vec3(1.0f, 1.15f, 0.85f) / c.spotSize;
        Cell w = Worley3(qs, m_seed + 31u);
        float r = 0.30f + 0.16f * w.id;
        float spot = Smooth(r + 0.05f, r - 0.05f, w.f1);
        // The halo is a ring just outside the spot; the factor 1 - spot keeps it from tinting the
        // spot itself.
        float halo = Smooth(r + 0.12f, r + 0.04f, w.f1) * (1 - spot);
        col = glm::mix(col, glm::mix(c.base, c.shade, 0.4f * w.id), spot * (1 - 0.4f * t.hoof));
        col = glm::mix(col, glm::mix(c.mark, c.base, 0.45f), halo * 0.35f);
        break;
    }
    case Pattern::Blanket: {
        // A white blanket over loins and hindquarters with dark spots inside it.
        float edge = -0.05f + (1 - c.markAmount) * 0.5f + 0.08f * Fbm3(q * 3.0f, m_seed + 41u, 3);
        // Lowers the height limit towards the rear, where z is negative: at q.z = -1 the blanket
        // starts at 0.80 instead of 0.95.
        float over = Smooth(0.95f, 1.2f, q.y + 0.15f * Saturate(-q.z));
        float blanket = Smooth(edge + 0.03f, edge - 0.03f, q.z) * over * body;
        col = glm::mix(col, c.mark, blanket);
        Cell w = Worley3(q * vec3(1, 1.1f, 0.9f) / c.spotSize, m_seed + 43u);
        float r = 0.22f + 0.14f * w.id;
        // Multiplied by the blanket mask so that no spot lands on the coloured coat outside it.
        float spot = Smooth(r + 0.04f, r - 0.04f, w.f1) * blanket;
        col = glm::mix(col, c.shade, spot);
        break;
    }
    }

    // Dark points: lower legs and the rims of the ears.
    if (c.pointsHeight > 0) {
        for (int l = 0; l < 4; ++l) {
            float top = c.pointsHeight * m_kneeY[l] * 1.25f;
            float pts = Smooth(top + 0.03f * S, top - 0.05f * S, p.y + 0.03f * S * Fbm3(q * 8.0f, m_seed + 51u, 2));
            // Each leg is masked by its own share, which reaches full strength at two thirds.
            col = glm::mix(col, c.points, pts * Saturate(t.leg[l] * 1.5f));
        }
        col = glm::mix(col, c.points, 0.7f * t.ear * Smooth(0.6f, 0.95f, q.y - m_skel.poll.y / S + 1.0f));
    }

    // Muzzle skin, darker round the eyes.
    {
        const HeadFrame& h = m_head;
        float along = glm::dot(p - h.poll, h.dir) / h.length;
        float muzzle = Smooth(0.80f, 0.92f, along) * t.head;
        col = glm::mix(col, c.muzzle, 0.75f * muzzle);
        for (int side = 0; side < 2; ++side) {
            // Distance from the eye centre in eye radii: full effect up to 1.2, none beyond 1.75.
            float de = glm::length(p - m_skel.eye[side]) / m_skel.eyeRadius;
            col = glm::mix(col, c.muzzle, 0.55f * Smooth(1.75f, 1.2f, de));
        }
    }

    // White markings, with pink skin under white at the muzzle.
    float white = 0;
    // Painted after the points and the muzzle, so a sock or blaze covers them. The leg share stops
    // a sock from whitening other parts at the same height.
    for (int l = 0; l < 4; ++l) white = std::max(white, SockWhite(l, p) * Saturate(t.leg[l] * 2));
    white = std::max(white, FaceWhite(p, n) * t.head);
    if (white > 0) {
        const HeadFrame& h = m_head;
        float along = glm::dot(p - h.poll, h.dir) / h.length;
        vec3 whiteCol = glm::mix(c.white, vec3(0.86f, 0.66f, 0.62f), 0.6f * Smooth(0.86f, 0.95f, along) * t.head);
        col = glm::mix(col, whiteCol, white);
    }

    // Hooves: horn with faint vertical stripes; pale under a white sock.
    if (t.hoof > 0.05f) {
        // The tags do not say which leg a hoof belongs to, so the nearest toe seen from above
        // decides. That leg's sock picks pale or dark horn, and its toe is the centre for the
        // stripe angle.
        int leg = 0;
        float best = 1e9f;
        for (int l = 0; l < 4; ++l) {
            float d = glm::length(vec2(p.x, p.z) - vec2(m_skel.legs[l].toe.x, m_skel.legs[l].toe.z));
            if (d < best) best = d, leg = l;
        }
        bool pale = m_breed.coat.socks[size_t(leg)] > 0.05f;
        vec3 horn = pale ? vec3(0.80f, 0.72f, 0.58f) : c.hoof;
        float ang = std::atan2(p.x - m_skel.legs[leg].toe.x, p.z - m_skel.legs[leg].toe.z);
        float stripes = 0.5f + 0.5f * Noise3(vec3(ang * 9.0f, q.y * 3.0f, 0.5f), m_seed + 61u);
        horn *= 0.85f + 0.25f * stripes;
        // Fine grain down the wall, a soft sheen on its front, the sole darker.
        horn *= 1.0f + 0.06f * Noise3(vec3(ang * 40.0f, q.y * 6.0f, 0.5f), m_seed + 62u);
        float front = Saturate(glm::dot(glm::normalize(vec3(n.x, 0, n.z)), vec3(0, 0, 1)));
        horn = glm::mix(horn, glm::min(vec3(1), horn * 1.6f + 0.05f), 0.25f * front * Smooth(0.0f, 0.04f, q.y));
        if (n.y < -0.7f) horn = glm::mix(horn, vec3(0.35f, 0.3f, 0.25f), 0.6f);
        col = glm::mix(col, horn, Smooth(0.3f, 0.7f, t.hoof));
        // The coronet: a lighter band of short hair where hoof and skin meet.
        float coronet = Smooth(0.25f, 0.5f, t.hoof) * Smooth(0.8f, 0.55f, t.hoof);
        col = glm::mix(col, glm::min(vec3(1), col * 1.35f + vec3(0.04f)), 0.5f * coronet);
    }

    // Hair grain along the lie of the coat: back along the body, down the legs.
    vec3 grainQ = glm::mix(q * vec3(140.0f, 140.0f, 35.0f), q * vec3(140.0f, 35.0f, 140.0f), legAll);
    float grain = Noise3(grainQ, m_seed + 71u) * 0.5f + Noise3(grainQ * 2.3f, m_seed + 72u) * 0.25f;
    col *= 1.0f + 0.06f * c.grain * grain * (1 - t.hoof);

    // Pearly sheen (unicorn): soft pastel drift over the coat.
    if (c.shimmer > 0) {
        vec3 tint(0.5f + 0.5f * std::sin(q.z * 3.0f + q.y * 2.0f), 0.5f + 0.5f * std::sin(q.z * 3.0f + 2.1f),
                  0.5f + 0.5f * std::sin(q.y * 3.0f + 4.2f));
        // The tint runs from 0 to 1, so each channel is scaled by 0.9 to 1.1 and the coat keeps
        // its brightness on average.
        col = glm::mix(col, col * (vec3(0.9f) + 0.2f * tint), c.shimmer * body);
    }

    // Creases darker.
    col *= Mix(0.72f, 1.0f, t.ao);
    return glm::clamp(col, vec3(0), vec3(1));
}

} // namespace hg
