/*
 * Paints the surface pictures in memory and hands them back as encoded PNG bytes. PaintAll walks a
 * table of paint functions; a painter makes a Canvas, colours it from noise and cell patterns
 * evaluated at each pixel's u, v, and in some cases lays strokes or leaves on top, and PaintAll
 * then encodes the result with Canvas::Png. Repetition across the edges rests on two habits: noise
 * lattices wrap at a whole number of cells, and Canvas wraps pixel coordinates. Randomness comes
 * from fixed seeds passed through Hash, with no state shared between painters, so one can change
 * without altering another's picture.
 */
#include "tools/texpaint/texpaint.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/hash.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
// t is not clamped here: a value outside 0..1 runs past the two colours, so callers whose sums can
// exceed 1 clamp first, as Bark does.
Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
// Channels are only divided by 255, with no gamma step, and Png multiplies by 255 again, so an
// untouched 0x5f comes out as 0x5f.
Rgb Hex(uint32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
            static_cast<float>(v & 255) / 255.0f};
}
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The bounds may be given in falling order to get a falling ramp: Smooth(0.05, 0, x) is 1 at x =
// 0, 0.5 at 0.025 and 0 from 0.05 up. Many masks below use this. Equal bounds would divide by
// zero.
float Smooth(float a, float b, float x) {
    float t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

uint32_t Hash(uint32_t x) {
    return engine::Hash32(x);
}
// The casts to unsigned make negative coordinates and overflowing products well defined, which the
// same result on every run depends on.
uint32_t Hash2(int x, int y, uint32_t seed) {
    return Hash(static_cast<uint32_t>(x) * 0x8da6b343U ^ static_cast<uint32_t>(y) * 0xd8163841U ^ seed * 0xcb1ab31fU);
}
// Keeps the low 24 bits, which a float holds exactly. Both ends are reachable, so a result of
// exactly 1 must be expected.
float Unit(uint32_t h) { return static_cast<float>(h & 0xffffff) / 16777215.0f; }

// A seeded sequence of numbers (strokes, leaves, knots).
struct Rng {
    // The state is also the last hash returned, so each number depends on how many were drawn
    // before it. Adding, removing or reordering a draw in a painter changes everything it paints
    // afterwards.
    uint32_t s;
    explicit Rng(uint32_t seed) : s(Hash(seed + 0x9e3779b9U)) {}
    float Next() {
        s = Hash(s + 0x6d2b79f5U);
        return Unit(s);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// The remainder of a negative number is negative in C++, hence the second step: Wrap(-1, 8) gives
// (-1 + 8) % 8 = 7. n must be above zero.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Value noise on a lattice that repeats every `period` cells: tiles exactly when the picture
// spans whole periods.
float Lattice(float x, float y, int px, int py, uint32_t seed) {
    // floor rather than a plain cast, which would round negative positions towards zero and put
    // them in the wrong cell.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Wrapping the corner before hashing is what makes the noise repeat: with px = 8, the corner
    // at 8 reads the same value as the corner at 0.
    auto at = [&](int ix, int iy) { return Unit(Hash2(Wrap(ix, px), Wrap(iy, py), seed)); };
    // This fade has zero slope and zero curvature at 0 and 1, so neighbouring cells join without
    // visible creases.
    auto q = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    float sx = q(fx), sy = q(fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Octaves of lattice noise over the unit square (u, v in 0..1), `cx` x `cy` features at the
// first octave; 0..1.
float Fbm(float u, float v, int cx, int cy, int octaves, uint32_t seed, float gain = 0.5f) {
    float sum = 0, amp = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the feature count and passes the same count as the period, so every
        // octave closes on itself at u = 1 and v = 1. Unequal cx and cy stretch the features: 32
        // by 4 gives streaks running along v.
        int fx = cx << o, fy = cy << o;
        // A different seed per octave keeps the finer layers from repeating the coarse layer's
        // lattice values.
        sum += amp * Lattice(u * static_cast<float>(fx), v * static_cast<float>(fy), fx, fy, seed + static_cast<uint32_t>(o) * 977);
        total += amp;
        amp *= gain;
    }
    // Dividing by the summed weights keeps the result in 0..1 for any gain: three octaves at 0.5
    // weigh 1 + 0.5 + 0.25 = 1.75. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

// Distances to the nearest and second-nearest feature point of a repeating cell grid, and the
// nearest cell's id (stones, cobbles, pebbles).
struct Cells {
    float f1 = 1e9f, f2 = 1e9f;
    uint32_t id = 0;
    // Not wrapped, so near an edge it can lie outside 0..n. That lets a caller subtract it from
    // its own position and get a short offset, as Dirt does for its pebble shading.
    float cx = 0, cy = 0; // the nearest point, in cell units
};
Cells Worley(float u, float v, int n, uint32_t seed, float jitter = 0.8f) {
    float x = u * static_cast<float>(n), y = v * static_cast<float>(n);
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    Cells c;
    // Two cells each way are needed for f2 to be right. With jitter up to 0.9 a point stays at
    // least 0.05 inside its cell, so points beyond this block are over 2 cells away, farther than
    // the two nearest can be.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int gx = ix + dx, gy = iy + dy;
            // The hash uses the wrapped cell while the position below uses the unwrapped one: a
            // cell across the edge has the same point and id as its twin, yet is measured from the
            // near side.
            uint32_t h = Hash2(Wrap(gx, n), Wrap(gy, n), seed);
            float px = static_cast<float>(gx) + 0.5f + (Unit(h) - 0.5f) * jitter;
            // Hashing again gives y its own number; reusing Unit(h) would put every point on its
            // cell's diagonal.
            float py = static_cast<float>(gy) + 0.5f + (Unit(Hash(h)) - 0.5f) * jitter;
            float d = std::hypot(px - x, py - y);
            if (d < c.f1) {
                // The old nearest becomes the second nearest, and must be saved before f1 is
                // overwritten.
                c.f2 = c.f1;
                c.f1 = d;
                c.id = h;
                c.cx = px, c.cy = py;
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

// A picture being painted: linear floats, written as 8-bit sRGB-as-authored values.
struct Canvas {
    int w, h;
    // Only decides whether Png writes three or four channels; px holds four floats per pixel
    // either way.
    bool alpha;
    std::vector<float> px; // r, g, b, a
    // Starts as transparent black, which the leaf cut-out relies on for the pixels no leaf
    // reaches.
    Canvas(int width, int height, bool withAlpha) : w(width), h(height), alpha(withAlpha), px(size_t(width) * height * 4, 0) {}
    // Wrapping here lets strokes and ellipses run off one side and come in at the other: on a
    // canvas 256 wide, x = -1 lands on 255.
    float* At(int x, int y) { return &px[(size_t(Wrap(y, h)) * w + size_t(Wrap(x, w))) * 4]; }
    void Set(int x, int y, Rgb c, float a = 1) {
        float* p = At(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
    }
    Rgb Get(int x, int y) {
        float* p = At(x, y);
        return {p[0], p[1], p[2]};
    }
    // Paints every pixel from its uv centre.
    void Fill(const std::function<Rgb(float, float)>& f) {
        // Sampling at pixel centres keeps u and v strictly between 0 and 1, so a painter may cut u
        // * 8 to an int and get 0..7, never 8. Set leaves alpha at 1.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Set(x, y, f((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h)));
    }
    // Blends a colour over a pixel (coverage 0..1), wrapping at the edges.
    void Blend(int x, int y, Rgb c, float cover, float a = 1) {
        float* p = At(x, y);
        cover = Clamp01(cover);
        p[0] += (c.r - p[0]) * cover;
        p[1] += (c.g - p[1]) * cover;
        p[2] += (c.b - p[2]) * cover;
        // Alpha can only grow: the soft rim of a new leaf over a solid one leaves the pixel solid.
        p[3] = std::max(p[3], a * cover);
    }
    // A tapered stroke from (x0, y0) to (x1, y1) in pixels, anti-aliased.
    void Stroke(float x0, float y0, float x1, float y1, float w0, float w1, Rgb c0, Rgb c1) {
        float len = std::hypot(x1 - x0, y1 - y0);
        // Two discs per pixel of length overlap enough to leave no gaps. The minimum of 2 also
        // keeps the division below valid for a stroke of no length.
        int steps = std::max(2, static_cast<int>(len * 2));
        for (int i = 0; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            float cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
            float r = (w0 + (w1 - w0) * t) * 0.5f;
            Rgb c = Mix(c0, c1, t);
            // One pixel beyond the radius takes in the soft edge, which ends half a pixel outside
            // it, wherever the centre falls within its pixel.
            int ext = static_cast<int>(std::ceil(r + 1));
            for (int dy = -ext; dy <= ext; ++dy)
                for (int dx = -ext; dx <= ext; ++dx) {
                    int px = static_cast<int>(std::floor(cx)) + dx, py = static_cast<int>(std::floor(cy)) + dy;
                    float d = std::hypot(static_cast<float>(px) + 0.5f - cx, static_cast<float>(py) + 0.5f - cy);
                    // Full cover up to r - 0.5, fading to none at r + 0.5. With r = 1, a pixel
                    // centre 1 away gets 0.5.
                    float cover = Clamp01(r + 0.5f - d);
                    // Successive discs hit the same pixel, so the cover builds up: after two full
                    // hits only 0.15 * 0.15, about 2%, of the ground shows through.
                    if (cover > 0) Blend(px, py, c, cover * 0.85f);
                }
        }
    }
    // A filled ellipse turned by `angle`, anti-aliased.
    void Ellipse(float cx, float cy, float rx, float ry, float angle, Rgb c, float shade = 0) {
        int ext = static_cast<int>(std::ceil(std::max(rx, ry) + 1));
        float ca = std::cos(angle), sa = std::sin(angle);
        for (int dy = -ext; dy <= ext; ++dy)
            for (int dx = -ext; dx <= ext; ++dx) {
                int px = static_cast<int>(std::floor(cx)) + dx, py = static_cast<int>(std::floor(cy)) + dy;
                float ox = static_cast<float>(px) + 0.5f - cx, oy = static_cast<float>(py) + 0.5f - cy;
                // Turns the offset back by the angle and divides by the radii, so the rim lies at
                // d = 1 whichever way the ellipse points. Both radii must be above zero.
                float lx = (ox * ca + oy * sa) / rx, ly = (-ox * sa + oy * ca) / ry;
                float d = std::sqrt(lx * lx + ly * ly);
                // Scaling by the shorter radius turns 1 - d into roughly pixels from the rim,
                // where the cover is 0.5. The edge is one pixel wide across the short axis and
                // softer along the long one.
                float cover = Clamp01((1 - d) * std::min(rx, ry) + 0.5f);
                if (cover <= 0) continue;
                // Lighter along the middle vein, darker to the rim.
                Rgb k = c * (1 + shade * (0.5f - d) - 0.12f * std::abs(ly) * shade);
                Blend(px, py, k, cover);
            }
    }
    std::string Png() const {
        int n = alpha ? 4 : 3;
        std::vector<uint8_t> rows(size_t(w) * h * n);
        for (size_t i = 0; i < size_t(w) * h; ++i)
            for (int c = 0; c < n; ++c)
                rows[i * n + c] = static_cast<uint8_t>(Clamp01(px[i * 4 + c]) * 255.0f + 0.5f);
        std::string out;
        // The encoder takes a plain function pointer, so the lambda captures nothing and the
        // string reaches it through ctx. Bytes are appended, which works however many pieces they
        // come in.
        auto append = [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        };
        // An empty string is the only sign of failure; PaintAll passes it on and the main program
        // stops on it.
        if (!stbi_write_png_to_func(append, &out, w, h, n, rows.data(), w * n)) out.clear();
        return out;
    }
};

// Keeps a picture's average at `target` luminance, so materials tint it predictably.
void Normalize(Canvas& c, float target) {
    // Summed in double because adding hundreds of thousands of small floats would lose precision.
    double sum = 0;
    for (size_t i = 0; i < size_t(c.w) * c.h; ++i)
        sum += 0.299 * c.px[i * 4] + 0.587 * c.px[i * 4 + 1] + 0.114 * c.px[i * 4 + 2];
    float mean = static_cast<float>(sum / (double(c.w) * c.h));
    // A black picture has no brightness to scale and would divide by zero, so it stays as it is.
    if (mean <= 0) return;
    // One factor for all three channels keeps the hue: a mean of 0.3 with a target of 0.42 scales
    // by 1.4. Pixels pushed above 1 are clipped later, so the written mean can fall a little below
    // the target.
    float k = target / mean;
    for (size_t i = 0; i < size_t(c.w) * c.h; ++i)
        for (int ch = 0; ch < 3; ++ch)
            c.px[i * 4 + ch] *= k;
}

Canvas Grass() {
    Canvas c(512, 512, false);
    Rgb soil = Hex(0x4f5a2a), dark = Hex(0x3f6d27), mid = Hex(0x5f9136), light = Hex(0x86b04a), dry = Hex(0xa5a653);
    c.Fill([&](float u, float v) {
        float n = Fbm(u, v, 8, 8, 4, 11);
        return Mix(soil, dark, Smooth(0.2f, 0.7f, n));
    });
    // Blades seen from above and a little aslant: thousands of short tapered strokes.
    Rng r(21);
    for (int i = 0; i < 26000; ++i) {
        float x = r.Next() * 512, y = r.Next() * 512;
        float clump = Fbm(x / 512, y / 512, 16, 16, 2, 5);
        // y grows down the picture, so -kPi / 2 points up and blades lean up to 0.9 radians to
        // either side.
        float a = -kPi / 2 + r.Range(-0.9f, 0.9f);
        // Lengths run from 5 * 0.7 = 3.5 to 13 * 1.3 = 16.9 pixels, longer where the clump noise
        // is high, so the meadow looks tufted.
        float len = r.Range(5, 13) * (0.7f + 0.6f * clump);
        float t = r.Next();
        Rgb base = Mix(dark, mid, t), tip = Mix(mid, light, t);
        float patch = Fbm(x / 512, y / 512, 4, 4, 3, 9);
        // This draw happens only inside dry patches, so changing the threshold or the patch noise
        // also shifts the random numbers of all later blades.
        if (patch > 0.62f) tip = Mix(tip, dry, (patch - 0.62f) * 2.5f * r.Next());
        c.Stroke(x, y, x + std::cos(a) * len, y + std::sin(a) * len, r.Range(1.6f, 2.6f), 0.4f, base * 0.9f, tip);
    }
    Normalize(c, 0.42f);
    return c;
}

Canvas Dirt() {
    Canvas c(512, 512, false);
    Rgb deep = Hex(0x5e4632), base = Hex(0x8a6a4b), pale = Hex(0xb0916c);
    c.Fill([&](float u, float v) {
        float n = Fbm(u, v, 6, 6, 5, 31);
        float fine = Fbm(u, v, 64, 64, 2, 37);
        Rgb k = Mix(deep, base, Smooth(0.25f, 0.65f, n));
        k = Mix(k, pale, Smooth(0.6f, 0.85f, n) * 0.6f);
        k = k * (0.85f + 0.3f * fine);
        // Pebbles of different sizes, half sunk into the dirt, and darker clods.
        Cells p = Worley(u, v, 28, 41, 0.9f);
        // In cell units: 0.12 to 0.42 of a cell, and a cell is 512 / 28, about 18 pixels, so radii
        // run from about 2 to 8 pixels.
        float size = 0.12f + 0.3f * Unit(p.id);
        // Hashed again so that the kind does not follow the size. About 22% of cells hold a
        // pebble, 20% a clod, and the rest stay bare.
        float pick = Unit(Hash(p.id));
        if (pick < 0.22f && p.f1 < size) {
            float edge = Smooth(size, size * 0.55f, p.f1);
            Rgb stone = Mix(Hex(0x7f7364), Hex(0xa39583), Unit(Hash(p.id + 3)));
            // Light from the upper left: the offset from the pebble's centre is negative there,
            // which lifts the factor above 1. The 28 must match the cell count given to Worley.
            float lit = 1 - 0.25f * ((u * 28 - p.cx) + (v * 28 - p.cy)) / size;
            k = Mix(k * 0.8f, stone * lit, edge * 0.9f);
        } else if (pick > 0.8f && p.f1 < size * 0.7f) {
            k = k * (1 - 0.25f * Smooth(size * 0.7f, size * 0.3f, p.f1));
        }
        return k;
    });
    Normalize(c, 0.42f);
    return c;
}

Canvas Sand() {
    Canvas c(256, 256, false);
    Rgb a = Hex(0xc9ae82), b = Hex(0xe0cba1), d = Hex(0xa88d64);
    c.Fill([&](float u, float v) {
        float n = Fbm(u, v, 4, 4, 4, 51);
        // u * 256 gives back the pixel's column because the canvas is 256 wide, so each pixel has
        // its own grain. Another canvas size needs the same number here.
        float grain = Unit(Hash2(static_cast<int>(u * 256), static_cast<int>(v * 256), 53));
        // Soft ripples raked by hooves and tools, bent by noise.
        float ripple = std::sin((v * 6 + (Fbm(u, v, 3, 3, 3, 57) - 0.5f) * 1.2f) * 2 * kPi * 2) * 0.5f + 0.5f;
        Rgb k = Mix(a, b, Smooth(0.3f, 0.75f, n));
        // The ripple makes twelve waves down the picture (v * 6, doubled). Keep that count whole,
        // or the waves break at the top and bottom edges.
        k = k * (0.93f + 0.1f * ripple) * (0.92f + 0.16f * grain);
        if (grain > 0.985f) k = Mix(k, d, 0.7f);
        return k;
    });
    Normalize(c, 0.68f);
    return c;
}

// Grain along v: rings warped by noise, with a few knots.
float Grain(float u, float v, float rings, uint32_t seed, float* knotOut = nullptr) {
    // Dividing by rings limits the bend to 1.5 rings either way, however fine the grain: at 40
    // rings that is 0.0375 of the width.
    float warp = (Fbm(u, v, 8, 2, 4, seed) - 0.5f) * (3.0f / rings);
    float x = u + warp;
    // Grain runs once per pixel, so the generator is restarted from the same seed each time; that
    // is what keeps the three knots in one place across the picture.
    Rng r(seed);
    float knot = 0;
    for (int k = 0; k < 3; ++k) {
        float kx = r.Next(), ky = r.Next(), kr = r.Range(0.02f, 0.05f);
        // remainder gives the shortest way round, -0.5 to 0.5, so a knot near an edge carries on
        // at the opposite one. The 0.4 stretches knots to two and a half times their width along
        // v.
        float dx = std::remainder(u - kx, 1.0f), dy = std::remainder(v - ky, 1.0f) * 0.4f;
        float d = std::hypot(dx, dy);
        // Pushes the grain lines aside around a knot, by up to 0.05 near its centre and fading
        // with distance, on both sides.
        x += kr * kr / (d * d + kr * kr) * 0.05f * (dx > 0 ? 1 : -1);
        knot = std::max(knot, Smooth(kr, kr * 0.3f, d));
    }
    if (knotOut) *knotOut = knot;
    // rings must be whole for the lines to meet when u goes from 1 back to 0.
    float g = std::sin(x * rings * 2 * kPi) * 0.5f + 0.5f;
    // Cubing narrows the peaks, from 0.5 down to 0.125, which leaves thin dark lines between wide
    // light bands.
    return std::pow(g, 3.0f);
}

Canvas Wood() {
    Canvas c(256, 256, false);
    Rgb light = Hex(0xb5895a), dark = Hex(0x7d5633);
    c.Fill([&](float u, float v) {
        float knot = 0;
        float g = Grain(u, v, 40, 61, &knot);
        float fine = Fbm(u, v, 32, 4, 2, 67);
        Rgb k = Mix(light, dark, g * 0.55f + fine * 0.2f);
        k = Mix(k, dark * 0.7f, knot * 0.8f);
        return k * (0.9f + 0.15f * Fbm(u, v, 2, 2, 3, 69));
    });
    Normalize(c, 0.45f);
    return c;
}

Canvas Planks() {
    Canvas c(256, 256, false);
    // Near-neutral boards that take a material's colour: barn red, white trim, stained wood.
    constexpr int kBoards = 8;
    c.Fill([&](float u, float v) {
        int board = static_cast<int>(u * kBoards);
        float bu = u * kBoards - static_cast<float>(board);
        uint32_t id = Hash(static_cast<uint32_t>(board) * 7 + 71);
        float shift = Unit(id);
        float knot = 0;
        // Each board reads its own stretch of grain with its own seed, so neighbours do not match.
        // The jump at a board's side falls under the seam, while along v the grain still repeats.
        // At 96 rings a board shows about 12.
        float g = Grain(bu / kBoards + shift, v + shift, 96, 73 + board, &knot);
        float tone = 0.82f + 0.18f * Unit(Hash(id));
        float k = tone * (0.93f - 0.1f * g) * (0.94f + 0.08f * Fbm(u, v, 16, 2, 2, 79));
        k *= 1 - knot * 0.35f;
        // Seams between boards, lit on one side.
        float seam = Smooth(0.05f, 0.0f, bu) * 0.55f + Smooth(0.95f, 1.0f, bu) * 0.3f;
        // Darkens the left side of a board to 0.45 and the right side to 0.7, within 5% of its
        // width.
        k *= 1 - seam;
        // Board ends where boards are joined.
        float end = std::abs(std::remainder(v - shift, 1.0f));
        // One joint per board, at v = shift, so joints sit at different heights. The distance goes
        // round the edge, and the line fades out 0.006 * 256, about 1.5 pixels, to each side.
        k *= 1 - Smooth(0.006f, 0.0f, end) * 0.5f;
        // Nails at the rails.
        for (float nv : {0.2f, 0.7f}) {
            // Dividing by kBoards turns the board position back into u units, so the nail is round
            // rather than stretched: 0.008 is about 2 pixels.
            float d = std::hypot((bu - 0.5f) / kBoards, v - nv);
            if (d < 0.008f) k *= 0.45f;
        }
        return Rgb{k * 1.0f, k * 0.97f, k * 0.93f};
    });
    Normalize(c, 0.78f);
    return c;
}

Canvas Shingles() {
    Canvas c(256, 256, false);
    constexpr int kRows = 8, kCols = 6;
    c.Fill([&](float u, float v) {
        float rv = v * kRows;
        int row = static_cast<int>(rv);
        float fy = rv - static_cast<float>(row);
        // Every second row moves by half a shingle. kRows has to stay even, or the last row and
        // the first would line up where copies of the picture meet.
        float off = (row % 2) * 0.5f;
        float cu = u * kCols + off;
        int col = static_cast<int>(std::floor(cu));
        float fx = cu - static_cast<float>(col);
        // In shifted rows cu passes 6 at the right edge, so column 6 wraps to 0 and the half
        // shingle there gets the same tone as its other half on the left.
        uint32_t id = Hash2(Wrap(col, kCols), row, 81);
        // The lower edge of each shingle is rounded; the row above overlaps with a shadow.
        float bottom = 0.8f + 0.2f * (1 - std::pow(std::abs(fx - 0.5f) * 2, 2.0f));
        float k = 0.78f + 0.22f * Unit(id);
        k *= 0.9f + 0.12f * Fbm(u, v, 24, 4, 2, 83);
        // bottom is 1 in the middle of a shingle and 0.8 at its sides, so only the corners fall
        // into the gap.
        if (fy > bottom) k *= 0.5f; // the gap under the shingle's rounded edge
        k *= 0.75f + 0.25f * Smooth(0.0f, 0.35f, fy); // the shadow of the row above
        float side = std::min(fx, 1 - fx);
        k *= 1 - Smooth(0.04f, 0.0f, side) * 0.5f;
        return Rgb{k, k * 0.96f, k * 0.94f};
    });
    Normalize(c, 0.6f);
    return c;
}

Canvas Stone() {
    Canvas c(256, 256, false);
    Rgb mortar = Hex(0x8b8376), warm = Hex(0xa89b88), cool = Hex(0x8e9196), pale = Hex(0xc4bcae);
    c.Fill([&](float u, float v) {
        Cells s = Worley(u, v, 6, 91, 0.85f);
        float edge = s.f2 - s.f1; // 0 at the border between two stones
        // Tone comes from the cell's id, so a stone has one colour throughout; the second hash
        // below picks its paleness separately.
        float t = Unit(s.id);
        Rgb k = Mix(Mix(warm, cool, t), pale, Unit(Hash(s.id)) * 0.5f);
        k = k * (0.85f + 0.25f * Fbm(u, v, 16, 16, 3, 93));
        // Rounded stones: darker towards their rims, mortar between them.
        float bevel = Smooth(0.0f, 0.35f, edge);
        k = k * (0.7f + 0.3f * bevel);
        // Mortar alone up to an edge distance of 0.04, stone alone from 0.1, and a blend between,
        // so joints have soft borders.
        return Mix(mortar * (0.8f + 0.2f * Fbm(u, v, 32, 32, 2, 95)), k, Smooth(0.04f, 0.1f, edge));
    });
    Normalize(c, 0.52f);
    return c;
}

Canvas Bark() {
    Canvas c(256, 256, false);
    Rgb deep = Hex(0x35281d), mid = Hex(0x6b5643), light = Hex(0x9a8670);
    c.Fill([&](float u, float v) {
        float warp = (Fbm(u, v, 6, 2, 3, 101) - 0.5f) * 0.12f;
        // The absolute sine gives 14 whole ridges across, with sharp furrows where it touches
        // zero.
        float ridges = std::abs(std::sin((u + warp) * 14 * kPi));
        float plates = Fbm(u, v, 12, 3, 4, 103);
        float fine = Fbm(u, v, 48, 12, 2, 105);
        // The second factor opens cracks only where its noise is high, so a furrow deepens in
        // stretches and not along its full length.
        float cracks = Smooth(0.3f, 0.0f, ridges) * Smooth(0.35f, 0.55f, Fbm(u, v, 10, 3, 2, 107));
        // Horizontal breaks across the plates.
        float breaks = Smooth(0.08f, 0.0f, std::abs(std::remainder(v * 6 + Fbm(u, v, 8, 2, 2, 109) * 2, 1.0f)));
        Rgb k = Mix(mid, light, Smooth(0.3f, 0.8f, plates) * ridges);
        k = k * (0.8f + 0.35f * fine);
        // In a fully cracked furrow the terms add up to 1.35, so the clamp is needed to keep Mix
        // from going darker than deep.
        k = Mix(k, deep, Clamp01(cracks + breaks * ridges * 0.6f + (1 - ridges) * 0.35f));
        return k;
    });
    Normalize(c, 0.34f);
    return c;
}

// Overlapping leaves, dense (opaque crowns and hedges) or as a cut-out cluster with alpha.
Canvas Leaves(bool cutout) {
    Canvas c(256, 256, cutout);
    Rgb deep = Hex(0x24461f), mid = Hex(0x3f7a2e), light = Hex(0x74a743), sun = Hex(0x9cc05a);
    if (!cutout) c.Fill([&](float u, float v) { return Mix(deep * 0.7f, deep, Fbm(u, v, 8, 8, 3, 111)); });
    Rng r(cutout ? 131 : 121);
    // For the cut-out this counts tries, not leaves: the circle below covers about half the
    // square, so roughly 220 of 420 are drawn.
    int count = cutout ? 420 : 1500;
    for (int i = 0; i < count; ++i) {
        float x = r.Next() * 256, y = r.Next() * 256;
        if (cutout) {
            // A round cluster that stays clear of the edges, so the card shows no seams.
            float dx = x - 128, dy = y - 128;
            // The farthest centre plus the longest leaf reaches 104 + 9 = 113 of the 128 pixels to
            // the edge, with room for the soft rim. Raising either number has to respect that,
            // since drawing wraps round.
            if (std::hypot(dx, dy) > 104) continue;
        }
        float t = r.Next();
        // Two ramps that meet at mid: t = 0.4 gives 0.4 * 2.5 = 1 in the first and 0 in the
        // second.
        Rgb k = t < 0.4f ? Mix(deep, mid, t * 2.5f) : Mix(mid, light, (t - 0.4f) / 0.6f);
        if (r.Next() < 0.12f) k = Mix(k, sun, 0.6f);
        float s = r.Range(5, 9);
        c.Ellipse(x, y, s, s * 0.45f, r.Range(0, kPi), k, 0.5f);
    }
    return c;
}

Canvas Plaster() {
    Canvas c(256, 256, false);
    c.Fill([&](float u, float v) {
        float n = Fbm(u, v, 4, 4, 5, 141);
        float fine = Fbm(u, v, 64, 64, 2, 143);
        float stain = Smooth(0.55f, 0.8f, Fbm(u, v, 2, 3, 4, 147)) * Smooth(0.3f, 1.0f, v);
        // Without a stain k stays between 0.86 and 1.02, so the wall keeps a low contrast.
        float k = 0.86f + 0.1f * n + 0.06f * fine - 0.1f * stain;
        return Rgb{k, k * 0.97f, k * 0.91f};
    });
    Normalize(c, 0.85f);
    return c;
}

Canvas Straw() {
    Canvas c(256, 256, false);
    Rgb dark = Hex(0xa07a35), mid = Hex(0xd4ac55), light = Hex(0xf0d68a);
    c.Fill([&](float u, float v) { return Mix(dark * 0.8f, dark, Fbm(u, v, 8, 8, 3, 151)); });
    Rng r(153);
    // Later stalks cover earlier ones, so the dark fill shows only in the gaps left between them.
    for (int i = 0; i < 5200; ++i) {
        float x = r.Next() * 256, y = r.Next() * 256;
        // Mostly along the bale's wrap, some criss-cross.
        float a = (r.Next() < 0.75f ? 0.0f : kPi / 2) + r.Range(-0.5f, 0.5f);
        float len = r.Range(10, 30);
        Rgb k = Mix(mid, light, r.Next());
        // Stalks darken to 85% at their starting end, which sets crossing ones apart.
        c.Stroke(x, y, x + std::cos(a) * len, y + std::sin(a) * len, r.Range(1.2f, 2.2f), 1.0f, k * 0.85f, k);
    }
    Normalize(c, 0.62f);
    return c;
}

// A sample splat map for the terrain material: red a winding dirt path across the meadow, green
// a patch of arena sand, blue a few stony spots; soft edges.
Canvas SplatSample() {
    Canvas c(128, 128, false);
    c.Fill([&](float u, float v) {
        // A whole sine wave across u joins the path's ends at the left and right edges. The centre
        // stays within 0.27 to 0.73, so the path never touches the top or bottom.
        float pathCentre = 0.5f + 0.18f * std::sin(u * 2 * kPi) + (Fbm(u, v, 2, 2, 3, 161) - 0.5f) * 0.1f;
        float path = Smooth(0.07f, 0.03f, std::abs(v - pathCentre));
        // With a radius of 0.2 the patch reaches v = 0.02 and u = 0.95 at most, so it lies wholly
        // inside the picture.
        float sand = Smooth(0.2f, 0.14f, std::hypot(u - 0.75f, v - 0.22f));
        // Stones give way wherever path or sand is present, so blue does not compete with the
        // other two.
        float stones = Smooth(0.7f, 0.78f, Fbm(u, v, 6, 6, 2, 163)) * (1 - path) * (1 - sand);
        return Rgb{path, sand, stones};
    });
    // Left without Normalize because the channels are weights, not colours; scaling would change
    // how strongly each one counts.
    return c;
}

struct Entry {
    const char* file;
    const char* what;
    // A plain function pointer, so a painter that takes an argument, such as Leaves, is wrapped in
    // a lambda that captures nothing.
    Canvas (*paint)();
};

} // namespace

namespace texpaint {

std::vector<Painted> PaintAll() {
    // The order here is the order of the returned list, and so of the rows in the sources table.
    const Entry entries[] = {
        {"grass.png", "meadow grass: soil and blade strokes, drier patches", Grass},
        {"dirt.png", "path dirt: brown noise with pebbles", Dirt},
        {"sand.png", "arena sand: fine grain and raked ripples", Sand},
        {"wood.png", "natural wood with warped grain and knots (posts, rails, barrels)", Wood},
        {"planks.png", "eight near-white boards with seams, grain and nails, tinted by materials", Planks},
        {"shingles.png", "staggered rounded roof shingles, neutral, tinted by materials", Shingles},
        {"stone.png", "rounded field stones in mortar", Stone},
        {"bark.png", "tree bark with furrows and cracks", Bark},
        {"leaves.png", "dense foliage of overlapping leaves (opaque crowns, hedges)", [] { return Leaves(false); }},
        {"leaf_card.png", "a round cluster of leaves with alpha, for cut-out cards", [] { return Leaves(true); }},
        {"plaster.png", "off-white rough wall plaster with faint stains", Plaster},
        {"straw.png", "straw and hay: criss-cross stalks", Straw},
        {"splat_sample.png", "a sample splat map for the terrain material (red path, green sand, blue stones)",
         SplatSample},
    };
    std::vector<Painted> out;
    for (const Entry& e : entries) {
        // The canvas lives for one turn of the loop, so only one picture's floats are in memory at
        // a time.
        Canvas c = e.paint();
        out.push_back({e.file, e.what, c.w, c.h, c.Png()});
    }
    return out;
}

std::string SourcesText(const std::vector<Painted>& pictures) {
    std::string s =
        "# Surface textures\n\n"
        "Painted by `tools/texpaint` (stallora_texpaint) from seeded noise, strokes and cells; no outside\n"
        "sources. Run `build/tools/stallora_texpaint content/textures/surfaces` to paint them again (the\n"
        "same bytes every time). Every picture tiles in both directions.\n\n"
        "| File | Size | Contents |\n| --- | --- | --- |\n";
    // Each text goes into a Markdown table cell as it is, so a file name or description must not
    // hold a vertical bar or a line break.
    for (const Painted& p : pictures)
        s += "| " + p.file + " | " + std::to_string(p.width) + " x " + std::to_string(p.height) + " | " + p.what + " |\n";
    return s;
}

} // namespace texpaint
