/*
 * Scatters grass, flowers and small plants over a rectangle, patch by patch, and builds the little
 * meshes they are copies of. The first Patches call runs Scatter, which fills m_patches; later
 * calls return the same list until Rebuild empties it. A candidate gets its random place and turn
 * first, then has to pass the noise, the mask, the clear areas and the slope of the ground before
 * it becomes an instance. Each patch ends up with one batch per kind and a bounding sphere shared
 * by its batches.
 */
#include "engine/render/ground_cover.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/noise_texture.h"

namespace engine {

// Fields are registered as plain member pointers, so writing one leaves the present scatter
// standing; the Rebuild op is what makes a change show.
STALLORA_REFLECT(GroundCover) {
    t.Field("area", &GroundCover::area);
    t.Field("density", &GroundCover::density);
    t.Field("flowerDensity", &GroundCover::flowerDensity);
    t.Field("plantDensity", &GroundCover::plantDensity);
    t.Field("size", &GroundCover::size);
    t.Field("seed", &GroundCover::seed);
    t.Field("clearAreas", &GroundCover::clearAreas);
    t.Field("mask", &GroundCover::mask);
    t.Field("maskArea", &GroundCover::maskArea);
    t.Field("groundLayers", &GroundCover::groundLayers);
    t.Field("baseHeight", &GroundCover::baseHeight);
    t.Field("grassColor", &GroundCover::grassColor);
    t.Field("dryGrassColor", &GroundCover::dryGrassColor);
    t.Field("flowerColors", &GroundCover::flowerColors);
    t.Op("Rebuild", &GroundCover::Rebuild);
}

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPatchSize = 10; // metres: one draw call per kind and patch
// Densities are capped so that a huge area cannot ask for unbounded memory.
constexpr double kMaxInstances = 400000;

// A small deterministic generator (the scatter must not depend on the library's).
struct Rng {
    uint64_t s;
    // A xorshift state of zero would stay zero for ever; the added constant keeps seed 0 away from
    // it.
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    uint32_t Next() {
        s ^= s >> 12, s ^= s << 25, s ^= s >> 27;
        return static_cast<uint32_t>((s * 0x2545F4914F6CDD1DULL) >> 32);
    }
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and 1 is not reached.
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
};

void AddVertex(Mesh& m, Vertex v, Color c) {
    m.vertices.push_back(v);
    m.colors.push_back(c);
}

// Vertex colour alpha is the ambient occlusion, uv.y the height share (how much the wind bends
// it), uv.x whether the instance's tint applies (1) or the vertex's own colour stands (0).
void Blade(Mesh& m, Rng& r, Vector3 root, float height, float width, Vector2 lean, Color colour, float tinted) {
    // Five vertices are added: a pair at the root, a pair at 0.55 of the height and a single tip.
    // Indices are offset by the vertices already in the mesh, so many blades can share one. `lean`
    // must not be zero, as its perpendicular is normalised.
    auto base = static_cast<uint32_t>(m.vertices.size());
    Vector3 side = glm::normalize(Vector3(-lean.y, 0, lean.x));
    Vector3 face = glm::normalize(glm::cross(side, Vector3(lean.x, 1, lean.y)));
    // Lit mostly as the ground under it, so a meadow reads as one soft surface.
    Vector3 n = glm::normalize(face * 0.35f + Vector3(0, 1, 0));
    float bend = r.Range(0.15f, 0.45f);
    const float hs[3] = {0, 0.55f, 1};
    for (int i = 0; i < 3; ++i) {
        float h = hs[i];
        Vector3 c = root + Vector3(lean.x * bend * h * h, h, lean.y * bend * h * h) * height;
        // The half width shrinks with height: 0.5 of `width` at the root, about 0.27 at h = 0.55.
        // The sideways offset above grows with h squared, so the blade leaves the ground upright
        // and curves towards its tip.
        float w = width * (1 - h * 0.85f) * 0.5f;
        Color k = {colour.r * (0.8f + 0.22f * h), colour.g * (0.8f + 0.22f * h), colour.b * (0.8f + 0.2f * h),
                   0.7f + 0.3f * h};
        if (i < 2) {
            AddVertex(m, {c - side * w, n, {tinted, h}}, k);
            AddVertex(m, {c + side * w, n, {tinted, h}}, k);
        } else {
            AddVertex(m, {c, n, {tinted, h}}, k);
        }
    }
    // The first two triangles fill the quad between the pairs, the third closes the tip.
    for (uint32_t i : {0u, 1u, 3u, 0u, 3u, 2u, 2u, 3u, 4u})
        m.indices.push_back(base + i);
}

void Petal(Mesh& m, Vector3 centre, float angle, float length, float width, float lift, Color colour) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    // `out` is not unit length: `lift` is the rise per unit of length, so a petal of 0.075 with
    // lift 0.25 ends about 0.019 higher than it starts.
    Vector3 out(std::cos(angle), lift, std::sin(angle));
    Vector3 side(-std::sin(angle), 0, std::cos(angle));
    Vector3 n = glm::normalize(glm::cross(side, out)) * -1.0f;
    // The normal is turned upwards whatever the sign of the cross product, then blended with
    // straight up for soft lighting.
    if (n.y < 0) n = -n;
    n = glm::normalize(n + Vector3(0, 1, 0));
    // All four corners get the full height share, so a petal moves as one piece with the top of
    // its stem.
    float h = 1;
    AddVertex(m, {centre, n, {1, h}}, colour);
    AddVertex(m, {centre + out * (length * 0.5f) + side * (width * 0.5f), n, {1, h}}, colour);
    AddVertex(m, {centre + out * length, n, {1, h}}, colour);
    AddVertex(m, {centre + out * (length * 0.5f) - side * (width * 0.5f), n, {1, h}}, colour);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

std::shared_ptr<Mesh> BuildKind(CoverKind kind) {
    auto m = std::make_shared<Mesh>();
    // A fixed seed per kind: building a kind again repeats the same random sequence. Adding or
    // removing a draw changes every shape built after it.
    Rng r(static_cast<uint64_t>(kind) + 7);
    const Color green{0.45f, 0.62f, 0.3f, 1};
    switch (kind) {
    case CoverKind::Grass: {
        m->name = "grass tuft";
        for (int i = 0; i < 11; ++i) {
            float a = r.Range(0, 2 * kPi), d = r.Range(0, 0.09f);
            // The same direction places the blade's root and sets its lean, so the tuft opens
            // outwards from its centre.
            Vector2 lean(std::cos(a), std::sin(a));
            Color k{r.Range(0.9f, 1.1f), r.Range(0.92f, 1.08f), r.Range(0.9f, 1.05f), 1};
            Blade(*m, r, {lean.x * d, 0, lean.y * d}, r.Range(0.12f, 0.26f), r.Range(0.025f, 0.04f), lean, k, 1);
        }
        break;
    }
    case CoverKind::Flower: {
        m->name = "flower";
        float h = r.Range(0.26f, 0.32f);
        // Stem and leaves pass 0 for `tinted` and stay green, while the white petals below take
        // the instance's flower colour.
        Blade(*m, r, {0, 0, 0}, h, 0.018f, {0.2f, 0.1f}, green, 0);
        for (int i = 0; i < 2; ++i) {
            float a = r.Range(0, 2 * kPi);
            Blade(*m, r, {0, 0, 0}, h * 0.45f, 0.05f, {std::cos(a), std::sin(a)}, green, 0);
        }
        // The head sits where the stem's tip leans (see Blade: bend at the top).
        Vector3 head(0.2f * 0.3f * h, h, 0.1f * 0.3f * h);
        for (int p = 0; p < 6; ++p)
            Petal(*m, head, static_cast<float>(p) * kPi / 3, 0.075f, 0.055f, 0.25f, {1, 1, 1, 1});
        // The eye is a flat pentagon just above the head, filled as a fan of three triangles from
        // its first corner. Its uv.x of 0 keeps it yellow under any tint.
        auto base = static_cast<uint32_t>(m->vertices.size());
        const Color eye{1, 0.78f, 0.2f, 1};
        for (int p = 0; p < 5; ++p) {
            float a = static_cast<float>(p) * 2 * kPi / 5;
            AddVertex(*m, {head + Vector3(std::cos(a) * 0.022f, 0.014f, std::sin(a) * 0.022f), {0, 1, 0}, {0, 1}}, eye);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 3u, 4u})
            m->indices.push_back(base + i);
        break;
    }
    case CoverKind::Plant: {
        m->name = "clover";
        for (int i = 0; i < 4; ++i) {
            float a = r.Range(0, 2 * kPi), d = r.Range(0.02f, 0.08f);
            Vector3 c(std::cos(a) * d, r.Range(0.05f, 0.1f), std::sin(a) * d);
            // The stem starts at 0.3 of the leaf head's distance from the centre, so the four
            // stems spread as they rise; three leaflets, 120 degrees apart, sit on each.
            Blade(*m, r, {c.x * 0.3f, 0, c.z * 0.3f}, c.y, 0.012f, {std::cos(a), std::sin(a)}, green, 1);
            for (int l = 0; l < 3; ++l)
                Petal(*m, c, a + static_cast<float>(l) * 2 * kPi / 3, 0.05f, 0.045f, 0.15f,
                      {0.8f, 0.95f, 0.75f, 1});
        }
        break;
    }
    }
    m->RecalculateBounds();
    return m;
}

} // namespace

// Lets m_patches move its batches when it grows. The version travels with the handle and
// gpuVersion, so an existing backend copy still matches after the move.
CoverBatch::CoverBatch(CoverBatch&& o) noexcept
    : instances(std::move(o.instances)), centre(o.centre), radius(o.radius), gpuHandle(o.gpuHandle),
      gpuVersion(o.gpuVersion), gpuOwner(o.gpuOwner), m_version(o.m_version) {
    o.gpuHandle = 0; // the moved-to batch frees the backend's copy
}

CoverBatch::~CoverBatch() {
    // Nothing is released for a batch that has no backend copy or while no hook is set.
    if (gpuHandle && releaseGpu) releaseGpu(gpuOwner, gpuHandle);
}

std::shared_ptr<Mesh> GroundCover::KindMesh(CoverKind kind) {
    static std::map<int, std::shared_ptr<Mesh>> meshes;
    // The lookup creates an empty entry on first use, which is then filled; every GroundCover
    // shares the resulting mesh.
    auto& m = meshes[static_cast<int>(kind)];
    if (!m) m = BuildKind(kind);
    return m;
}

void GroundCover::Rebuild() {
    m_built = false;
    // Destroying the batches releases their backend copies. It also ends the life of whatever was
    // reached through an earlier Patches result; the new scatter waits for the next Patches call.
    m_patches.clear();
}

const std::vector<std::array<CoverBatch, kCoverKinds>>& GroundCover::Patches() {
    if (!m_built) Scatter();
    return m_patches;
}

float GroundCover::MaskAt(float x, float z) const {
    const Rect& m = maskArea.width > 0 && maskArea.height > 0 ? maskArea : area;
    // 0 means full cover, so a missing or empty mask thins nothing.
    if (!mask || mask->width() == 0 || m.width <= 0 || m.height <= 0) return 0;
    // The mask's first row lies at the far (high z) edge, as a map seen from above.
    int px = std::clamp(static_cast<int>((x - m.x) / m.width * static_cast<float>(mask->width())), 0,
                        mask->width() - 1);
    // With a mask 256 pixels high over z from -50 to 50, z = 50 gives row 0 and z = -50 gives 256,
    // which is clamped to 255. Points outside the mask's ground take the nearest edge pixel.
    int py = std::clamp(static_cast<int>((1 - (z - m.y) / m.height) * static_cast<float>(mask->height())), 0,
                        mask->height() - 1);
    Color c = mask->GetPixel(px, py);
    return std::max({c.r, c.g, c.b});
}

bool GroundCover::Cleared(float x, float z) const {
    for (const Rect& r : clearAreas)
        if (r.Contains({x, z})) return true;
    return false;
}

void GroundCover::Scatter() {
    // Set before the early return, so an empty area counts as scattered and is not tried again on
    // every Patches call.
    m_built = true;
    m_patches.clear();
    if (area.width <= 0 || area.height <= 0) return;
    // Negative densities count as zero here and again when the tries are computed.
    double total = static_cast<double>(area.width) * area.height *
                   (std::max(0.0f, density) + std::max(0.0f, flowerDensity) + std::max(0.0f, plantDensity));
    float thin = 1;
    if (total > kMaxInstances) {
        // All kinds are thinned by one factor, which keeps their mix. The default densities add up
        // to 14.9, so 200 by 200 metres asks for 596000; thin is about 0.67 and grass drops from
        // 14 to about 9.4 per square metre.
        thin = static_cast<float>(kMaxInstances / total);
        Log::Warningf("ground cover {}: {} instances asked for, thinned to {}", gameObject()->name,
                      static_cast<long long>(total), static_cast<long long>(kMaxInstances));
    }
    int cols = std::max(1, static_cast<int>(std::ceil(area.width / kPatchSize)));
    int rows = std::max(1, static_cast<int>(std::ceil(area.height / kPatchSize)));
    const float densities[kCoverKinds] = {density * thin, flowerDensity * thin, plantDensity * thin};
    Physics::SyncTransforms();
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            float x0 = area.x + static_cast<float>(col) * kPatchSize, z0 = area.y + static_cast<float>(row) * kPatchSize;
            // The last column and row are cut to the area's edge: a width of 25 gives three
            // columns, the last one 5 metres wide.
            float w = std::min(kPatchSize, area.x + area.width - x0), d = std::min(kPatchSize, area.y + area.height - z0);
            std::array<CoverBatch, kCoverKinds> patch;
            // Start values the wrong way round, so that lo > hi still holds after the loop if the
            // patch got no instance.
            float lo = 1e9f, hi = -1e9f;
            for (int k = 0; k < kCoverKinds; ++k) {
                // Each patch and kind has its own sequence, so rejections in one do not shift
                // another. As 31 is larger than kCoverKinds, no two pairs of patch and kind in a
                // scatter share a seed.
                Rng r(static_cast<uint64_t>(seed) * 1000003ULL + static_cast<uint64_t>(row * cols + col) * 31 +
                      static_cast<uint64_t>(k));
                // The density sets the number of candidates, not of survivors: 14 on a full patch
                // means 1400 tries, and the tests below only reduce that.
                int tries = static_cast<int>(std::round(std::max(0.0f, densities[k]) * w * d));
                auto& out = patch[k].instances;
                out.reserve(static_cast<size_t>(tries));
                for (int i = 0; i < tries; ++i) {
                    float x = x0 + r.Unit() * w, z = z0 + r.Unit() * d;
                    float u = r.Unit(), turn = r.Range(0, 2 * kPi), phase = r.Unit(), pick = r.Unit();
                    float s = r.Range(0.75f, 1.25f);
                    float patches = NoiseTexture::GroundPatches(x, z);
                    // Grass grows in clumps, flowers in drifts, clover in the damper hollows.
                    float keep = k == 0   ? 0.55f + 0.45f * NoiseTexture::Sample({x / 7.0f, z / 7.0f}, 2)
                                 : k == 1 ? std::clamp((NoiseTexture::Sample({x / 23.0f, z / 23.0f}, 1) - 0.45f) * 3.5f, 0.0f, 1.0f)
                                          : 1.0f - patches;
                    // The mask scales the chance rather than cutting hard: a value of 0.75 leaves
                    // a quarter of it. The ray cast comes after this test, so rejected spots cost
                    // none.
                    keep *= 1 - MaskAt(x, z);
                    if (u > keep || Cleared(x, z)) continue;
                    float y = baseHeight;
                    if (groundLayers != 0) {
                        RaycastHit hit;
                        // Starting 200 above baseHeight and reaching 400 down, the ray finds
                        // ground up to 200 above or below it.
                        if (Physics::Raycast(Vector3(x, baseHeight + 200, z), Vector3(0, -1, 0), hit, 400,
                                             groundLayers, QueryTriggerInteraction::Ignore)) {
                            // A normal with y = 0.6 belongs to a slope of about 53 degrees.
                            if (hit.normal.y < 0.6f) continue; // too steep: banks, walls
                            y = hit.point.y;
                        }
                    }
                    lo = std::min(lo, y), hi = std::max(hi, y);
                    CoverInstance inst;
                    inst.placement = {x, y, z, s * size};
                    inst.turn = {std::cos(turn), std::sin(turn), phase, 0};
                    if (k == 0) {
                        Color g = Color::Lerp(grassColor, dryGrassColor, std::clamp(patches * 1.3f - 0.3f, 0.0f, 1.0f));
                        // Drawn only for tufts that are kept, so a change to the mask or clear
                        // areas also moves later tufts in the same patch.
                        float v = r.Range(0.88f, 1.1f);
                        inst.tint = {g.r * v, g.g * v, g.b * v, 1};
                    } else if (k == 1 && !flowerColors.empty()) {
                        // Neighbouring flowers mostly share a colour, as in a real meadow.
                        float n = NoiseTexture::Sample({x / 13.0f + 0.5f, z / 13.0f}, 0);
                        // With four colours and n = 0.5 the product is 5.8, giving index 5 % 4 =
                        // 1; one flower in five takes the next colour, 2. The test for an empty
                        // list above keeps the modulo from dividing by zero.
                        size_t idx = static_cast<size_t>(n * 2.9f * static_cast<float>(flowerColors.size()) +
                                                         (pick < 0.2f ? 1 : 0)) %
                                     flowerColors.size();
                        const Color& f = flowerColors[idx];
                        inst.tint = {f.r, f.g, f.b, 1};
                        inst.placement.w *= 0.9f;
                    } else {
                        // Plants come here, and so do flowers when flowerColors is empty.
                        Color g = Color::Lerp(grassColor, {0.3f, 0.5f, 0.24f, 1}, 0.5f);
                        inst.tint = {g.r, g.g, g.b, 1};
                    }
                    out.push_back(inst);
                }
            }
            if (lo > hi) lo = hi = baseHeight;
            for (auto& b : patch) {
                b.centre = {x0 + w * 0.5f, (lo + hi) * 0.5f, z0 + d * 0.5f};
                // Half the patch's diagonal plus half its height range encloses all the roots; the
                // extra 0.5 leaves room for the plants themselves. A full flat patch gets about
                // 7.57.
                b.radius = std::sqrt(w * w + d * d) * 0.5f + (hi - lo) * 0.5f + 0.5f;
            }
            // Patches without instances are stored too, so patch (row, col) is at row * cols +
            // col.
            m_patches.push_back(std::move(patch));
        }
}

} // namespace engine
