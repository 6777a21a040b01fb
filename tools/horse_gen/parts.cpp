/*
 * Builds the eyeballs and the horn as grids of vertices assigned to the head bone, and paints the
 * picture the eyes wear. Both builders lay rings of `segs + 1` vertices, join neighbouring rings
 * with two triangles per cell and then turn round triangles whose winding disagrees with the
 * vertex normals. The eye's texture coordinates and the painter share one disc layout, with the
 * pupil in the middle and up at the top, so they have to change together.
 */
#include "tools/horse_gen/parts.h"

#include <cmath>

#include "tools/horse_gen/body.h"

namespace hg {

Mesh BuildEyes(const Skeleton& skel) {
    Mesh m;
    const int rings = 10, segs = 14;
    int head = skel.Need("Head");
    for (int side = 0; side < 2; ++side) {
        vec3 out = EyeOut(skel, side);
        // Keeps the part of world up that is at right angles to `out`, which gives the sphere its
        // frame. `out` must have unit length and must not be vertical, or a zero vector would be
        // normalised.
        vec3 up = glm::normalize(vec3(0, 1, 0) - out * out.y);
        vec3 right = glm::cross(up, out);
        uint32_t base = uint32_t(m.pos.size());
        for (int r = 0; r <= rings; ++r) {
            float th = kPi * float(r) / float(rings);  // 0 at the pupil
            for (int s = 0; s <= segs; ++s) {
                float ph = 2 * kPi * float(s) / float(segs);
                vec3 n = out * std::cos(th) + (right * std::cos(ph) + up * std::sin(ph)) * std::sin(th);
                m.pos.push_back(skel.eye[side] + n * skel.eyeRadius);
                m.nrm.push_back(n);
                // The texture holds the front half as a disc: polar angle outwards from its centre.
                float rad = 0.5f * std::min(1.0f, th / (kPi * 0.5f));
                // `rad` grows from 0 at the pupil to 0.5 at the equator: ring 2 of 10 has th = 0.2
                // pi and rad = 0.2, while rings 5 to 10 all land on the disc's rim. The minus sign
                // sends `up` to small v, where the painter has its top rows.
                m.uv.push_back(vec2(0.5f + rad * std::cos(ph), 0.5f - rad * std::sin(ph)));
                Skin4 sk;
                sk.bone[0] = uint16_t(head);
                m.skin.push_back(sk);
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segs; ++s) {
                // A row is segs + 1 = 15 vertices wide because the last column repeats the first;
                // `base` moves the second eye past the first one's 165 vertices.
                uint32_t a = base + uint32_t(r * (segs + 1) + s), b = a + 1, c = a + uint32_t(segs + 1), d = c + 1;
                if (side == 0) m.idx.insert(m.idx.end(), {a, c, b, b, c, d});
                else m.idx.insert(m.idx.end(), {a, c, b, b, c, d});
            }
    }
    // Keep the triangles facing out (the frame's handedness differs per side).
    for (size_t t = 0; t < m.idx.size(); t += 3) {
        vec3 a = m.pos[m.idx[t]], b = m.pos[m.idx[t + 1]], c = m.pos[m.idx[t + 2]];
        vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, m.nrm[m.idx[t]] + m.nrm[m.idx[t + 1]] + m.nrm[m.idx[t + 2]]) < 0) std::swap(m.idx[t + 1], m.idx[t + 2]);
    }
    return m;
}

Image PaintEyeTexture(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres in a square from -1 to 1 with y upwards: at size 64, column 0
            // gives x = -0.984 and row 0 gives y = 0.984.
            vec2 p((float(x) + 0.5f) / float(size) * 2 - 1, 1 - (float(y) + 0.5f) / float(size) * 2);
            float r = glm::length(p);
            float ang = std::atan2(p.y, p.x);
            vec3 sclera(0.16f, 0.11f, 0.08f);
            vec3 iris(0.30f, 0.17f, 0.08f);
            float streak = 0.5f + 0.5f * Noise3(vec3(ang * 6.0f, r * 4.0f, 0.3f), 77u);
            vec3 c = glm::mix(iris * (0.75f + 0.5f * streak), sclera, Smooth(0.55f, 0.75f, r));
            // Horizontal pupil.
            float pupil = (p.x / 0.34f) * (p.x / 0.34f) + (p.y / 0.16f) * (p.y / 0.16f);
            // `pupil` is 1 on an ellipse reaching 0.34 sideways and 0.16 up and down, and the edge
            // is softened around that value. Layers go from back to front, so the catch lights
            // have to come after this.
            c = glm::mix(c, vec3(0.02f, 0.015f, 0.01f), Smooth(1.1f, 0.9f, pupil));
            // Catch lights of the sky, up and to the front.
            float hl = glm::length(p - vec2(0.22f, 0.24f));
            c = glm::mix(c, vec3(0.95f, 0.97f, 1.0f), Smooth(0.14f, 0.08f, hl));
            float hl2 = glm::length(p - vec2(-0.2f, -0.18f));
            c = glm::mix(c, vec3(0.6f, 0.62f, 0.66f), 0.6f * Smooth(0.07f, 0.03f, hl2));
            img.Set(x, y, vec4(c, 1));
        }
    return img;
}

Mesh BuildHorn(const Breed& breed, const Skeleton& skel) {
    Mesh m;
    if (breed.horn.length <= 0) return m;
    int head = skel.Need("Head");
    vec3 base = skel.hornBase, tip = skel.hornTip;
    vec3 axis = glm::normalize(tip - base);
    // The helper axis must not be parallel to the horn, or the cross product below would vanish; a
    // steep horn therefore uses x instead of y.
    vec3 ref = std::fabs(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    vec3 e1 = glm::normalize(glm::cross(axis, ref)), e2 = glm::cross(axis, e1);
    float len = glm::length(tip - base);
    // Thickness grows with the square root of length: a 0.35 horn gets 0.032 times the scale, and
    // one twice as long only about 0.045.
    float r0 = 0.032f * skel.scale * std::sqrt(breed.horn.length / 0.35f);
    const int rings = 28, segs = 12;
    vec3 c1 = SrgbToLinear(breed.horn.color), c2 = SrgbToLinear(breed.horn.color2);
    for (int r = 0; r <= rings; ++r) {
        float s = float(r) / float(rings);
        for (int k = 0; k <= segs; ++k) {
            float ph = 2 * kPi * float(k) / float(segs);
            // Spiral grooves twisting up the horn.
            float twist = ph + s * 5.5f * kPi;
            // Doubling the angle gives two ridges around the horn and lets the pattern close at
            // the seam. Going straight from base to tip crosses 5.5 of them.
            float groove = 0.5f + 0.5f * std::cos(twist * 2);
            float rad = r0 * (1 - s) * (0.9f + 0.14f * groove) + 0.0015f * skel.scale * (1 - s);
            vec3 dir = e1 * std::cos(ph) + e2 * std::sin(ph);
            // The whole horn is shifted back along its axis by 0.01 times the scale, so its open
            // base starts behind `hornBase`. The radius reaches 0 at the last ring, which closes
            // the tip.
            m.pos.push_back(base - axis * (0.01f * skel.scale) + axis * (s * len) + dir * rad);
            m.nrm.push_back(glm::normalize(dir + axis * (r0 / len)));
            m.uv.push_back(vec2(float(k) / float(segs), s));
            m.color.push_back(vec4(glm::mix(c2, c1, groove), 1));
            Skin4 sk;
            sk.bone[0] = uint16_t(head);
            m.skin.push_back(sk);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < segs; ++k) {
            uint32_t a = uint32_t(r * (segs + 1) + k), b = a + 1, c = a + uint32_t(segs + 1), d = c + 1;
            m.idx.insert(m.idx.end(), {a, b, c, b, d, c});
        }
    for (size_t t = 0; t < m.idx.size(); t += 3) {
        vec3 a = m.pos[m.idx[t]], b = m.pos[m.idx[t + 1]], c = m.pos[m.idx[t + 2]];
        if (glm::dot(glm::cross(b - a, c - a), m.nrm[m.idx[t]]) < 0) std::swap(m.idx[t + 1], m.idx[t + 2]);
    }
    return m;
}

} // namespace hg
