#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// One copy of a cover mesh: where it stands, how it is turned and tinted.
struct CoverInstance {
    Vector4 placement{0, 0, 0, 1}; // x, y, z, size
    Vector4 turn{1, 0, 0, 0};      // cos and sin of the turn about y, sway phase, unused
    Vector4 tint{1, 1, 1, 1};      // multiplies the mesh's colour where the mesh asks for it
};

// Instances of one mesh in one patch of ground, drawn in one call. The backend keeps a copy of
// `instances` while `version` stays the same.
class CoverBatch {
public:
    CoverBatch() = default;
    CoverBatch(CoverBatch&& o) noexcept;
    CoverBatch& operator=(CoverBatch&&) = delete;
    ~CoverBatch();
    std::vector<CoverInstance> instances;
    Vector3 centre{0};
    float radius = 0;
    void Changed() { ++m_version; }
    uint64_t version() const { return m_version; }

    mutable uint32_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;
    mutable const void* gpuOwner = nullptr;
    static inline void (*releaseGpu)(const void* owner, uint32_t handle) = nullptr;

private:
    uint64_t m_version = 1;
};

enum class CoverKind { Grass, Flower, Plant };
constexpr int kCoverKinds = 3;

// Grass tufts, flowers and small plants scattered over a rectangle of ground and drawn
// instanced, shrinking into the ground with distance. The quality level decides how many are
// drawn and how far (none at "low"). The scatter is the same on every run for the same seed.
class GroundCover : public Component {
public:
    Rect area{-50, -50, 100, 100}; // x, z of the lower corner, width and depth, in metres
    float density = 14;            // grass tufts per square metre at the highest quality
    float flowerDensity = 0.6f;    // flowers per square metre, in drifts
    float plantDensity = 0.3f;     // clover and leafy plants per square metre
    float size = 1;                // scales every tuft, flower and plant
    int seed = 1;
    // No cover inside these rectangles (x, z, width, depth): paths, arenas, buildings.
    std::vector<Rect> clearAreas;
    // Optional picture spread over `maskArea`: the cover thins where its red, green or blue is
    // strong, so a terrain's splat map keeps paths and sand bare.
    std::shared_ptr<Texture> mask;
    // The ground the mask covers (a terrain's whole splat map usually spans more than the cover);
    // zero width: `area`.
    Rect maskArea{0, 0, 0, 0};
    // Colliders on these layers are the ground the cover stands on (the height found by a ray
    // from above); where none is hit, or with no layers, it stands at `baseHeight`.
    int groundLayers = 0;
    float baseHeight = 0;
    // Tufts are tinted between these by the same soft patches as a varied ground material.
    Color grassColor{0.34f, 0.54f, 0.18f, 1};
    Color dryGrassColor{0.52f, 0.54f, 0.22f, 1};
    std::vector<Color> flowerColors{{1, 1, 1, 1}, {1, 0.84f, 0.22f, 1}, {0.72f, 0.5f, 0.95f, 1},
                                    {1, 0.5f, 0.58f, 1}};

    // Scatters again after fields changed (otherwise done once, the first time it is drawn).
    void Rebuild();
    // The patches of each kind, scattered on first use.
    const std::vector<std::array<CoverBatch, kCoverKinds>>& Patches();
    // The shared mesh of a kind (unit sized: a tuft about 0.35 m high).
    static std::shared_ptr<Mesh> KindMesh(CoverKind kind);

private:
    void Scatter();
    float MaskAt(float x, float z) const;
    bool Cleared(float x, float z) const;

    std::vector<std::array<CoverBatch, kCoverKinds>> m_patches;
    bool m_built = false;
};

} // namespace engine
