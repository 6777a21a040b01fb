#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// Outdoor ground from a height map: the heights of the object's HeightFieldCollider and, unless
// its MeshRenderer already has a mesh (a simplified one made with the map by the scenery tool),
// the mesh it draws come from the same samples, so what the player sees is what horses walk on. The map is square; each pixel holds a height in red (high byte) and green (low byte),
// 0..65535 over 0..size.y, and the ground's baked occlusion in blue. Its first row lies at the far
// (high z) edge, as a map seen from above; the ground spans size.x by size.z from the object's
// position.
class Terrain : public Component {
public:
    std::shared_ptr<Texture> heightMap;
    Vector3 size{100, 10, 100};

    void Awake() override { Build(); }
    // Builds the collider's heights and the full mesh from the map (again after fields changed);
    // the full mesh goes to a MeshRenderer that has none. A missing or unusable map gives flat
    // ground with an error in the log.
    void Build();
    // Ground height (world y) under a world point, and the ground's normal there; outside the
    // ground: the object's own height, straight up.
    float SampleHeight(const Vector3& worldPoint) const;
    Vector3 SampleNormal(const Vector3& worldPoint) const;
    bool Contains(const Vector3& worldPoint) const;
    int resolution() const { return m_res; }
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }

    // The largest map side taken (1M samples).
    static constexpr int kMaxResolution = 1025;

private:
    float Local(float x, float z) const; // height in the object's space at local x, z
    int m_res = 0;
    std::vector<float> m_heights; // 0..1, rows along z (from low z), then x
    std::shared_ptr<Mesh> m_mesh;
    std::shared_ptr<Mesh> m_built; // the mesh this gave its renderer, replaced on a rebuild
};

// Puts its object on the ground at start: on the first Terrain under it, `offset` metres above.
// `tilt` (0..1) leans the object with the slope, for rocks and props on hillsides.
class SnapToGround : public Component {
public:
    float offset = 0;
    float tilt = 0;
    void Start() override;
};

} // namespace engine
