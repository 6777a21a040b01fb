/*
 * Turns a square height map into a grid of heights, a triangle mesh and the data of a height field
 * collider, then answers height and normal queries from that grid. Build fills m_res and
 * m_heights, so it has to run before a query is of use; until then Contains is false. Queries take
 * world points, work in the object's space and interpolate over the mesh's own triangles.
 * SnapToGround asks them once, at start, to place and lean its object.
 */
#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/height_field_collider.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

STALLORA_REFLECT(Terrain) {
    t.Field("heightMap", &Terrain::heightMap);
    t.Field("size", &Terrain::size);
    t.Op("Build", &Terrain::Build);
}

STALLORA_REFLECT(SnapToGround) {
    t.Field("offset", &SnapToGround::offset);
    t.Field("tilt", &SnapToGround::tilt);
}

void Terrain::Build() {
    const Texture* map = heightMap.get();
    std::vector<float> occlusion;
    if (map && map->width() == map->height() && map->width() >= 2 && map->width() <= kMaxResolution &&
        size.x > 0 && size.z > 0) {
        m_res = map->width();
        m_heights.assign(size_t(m_res) * size_t(m_res), 0);
        occlusion.assign(m_heights.size(), 1);
        const auto& px = map->pixels();
        for (int z = 0; z < m_res; ++z)
            for (int x = 0; x < m_res; ++x) {
                // Row 0 of the picture is the far edge.
                size_t p = (size_t(m_res - 1 - z) * size_t(m_res) + size_t(x)) * 4;
                size_t i = size_t(z) * size_t(m_res) + size_t(x);
                // Red and green form one 16-bit number: red 128 and green 0 give 32768 / 65535,
                // about 0.5, which a size.y of 10 later turns into 5 m.
                m_heights[i] = float(px[p] * 256 + px[p + 1]) / 65535.0f;
                occlusion[i] = float(px[p + 2]) / 255.0f;
            }
    } else {
        Log::Errorf("terrain '{}': {} is not a square height map of 2 to {} pixels a side; the ground is flat",
                    gameObject() ? gameObject()->name : "", heightMap ? heightMap->name : "none", kMaxResolution);
        // The smallest grid that still has a cell: m_res - 1 is 1, so the steps below run
        // unchanged.
        m_res = 2;
        m_heights.assign(4, 0);
        occlusion.assign(4, 1);
    }
    const float dx = size.x / float(m_res - 1), dz = size.z / float(m_res - 1);
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, m_res - 1), z = std::clamp(z, 0, m_res - 1);
        return m_heights[size_t(z) * size_t(m_res) + size_t(x)] * size.y;
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "terrain";
    mesh->vertices.resize(m_heights.size());
    mesh->colors.resize(m_heights.size());
    for (int z = 0; z < m_res; ++z)
        for (int x = 0; x < m_res; ++x) {
            size_t i = size_t(z) * size_t(m_res) + size_t(x);
            Vertex& v = mesh->vertices[i];
            v.position = {float(x) * dx, h(x, z), float(z) * dz};
            // The slope comes from the neighbours on both sides, two cells apart: 2 m at x - 1 and
            // 4 m at x + 1 with dx = 1 give -1, so the normal leans away from the rise.
            v.normal = glm::normalize(Vector3((h(x - 1, z) - h(x + 1, z)) / (2 * dx), 1, (h(x, z - 1) - h(x, z + 1)) / (2 * dz)));
            v.uv = {float(x) / float(m_res - 1), float(z) / float(m_res - 1)};
            mesh->colors[i] = {1, 1, 1, occlusion[i]};
        }
    mesh->indices.reserve(size_t(m_res - 1) * size_t(m_res - 1) * 6);
    for (int z = 0; z + 1 < m_res; ++z)
        for (int x = 0; x + 1 < m_res; ++x) {
            // With m_res = 3 the cell at x = 1, z = 0 has a = 1, b = 2, c = 4, d = 5. Both
            // triangles are wound to face up.
            uint32_t a = uint32_t(z * m_res + x), b = a + 1, c = a + uint32_t(m_res), d = c + 1;
            // Split each cell along the diagonal the height field collider uses too.
            mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
        }
    mesh->RecalculateBounds();
    m_mesh = mesh;
    if (!gameObject()) {
        m_built = m_mesh;
        return;
    }
    // The test needs the mesh of the previous Build, so m_built must not be updated before it.
    if (auto* mr = gameObject()->GetComponent<MeshRenderer>())
        if (!mr->mesh || mr->mesh == m_built) mr->mesh = m_mesh;
    m_built = m_mesh;
    if (auto* hf = gameObject()->GetComponent<HeightFieldCollider>()) {
        hf->size = size;
        hf->resolution = m_res;
        hf->heights = m_heights;
    }
}

float Terrain::Local(float x, float z) const {
    if (m_res < 2) return 0;
    float fx = std::clamp(x / size.x, 0.0f, 1.0f) * float(m_res - 1), fz = std::clamp(z / size.z, 0.0f, 1.0f) * float(m_res - 1);
    // The far edge belongs to the last cell: with m_res = 3 and x = size.x, fx is 2, x0 stays 1
    // and tx becomes 1.
    int x0 = std::min(int(fx), m_res - 2), z0 = std::min(int(fz), m_res - 2);
    float tx = fx - float(x0), tz = fz - float(z0);
    auto h = [&](int ix, int iz) { return m_heights[size_t(iz) * size_t(m_res) + size_t(ix)] * size.y; };
    // The same two triangles as the mesh: a (x0, z0), b (x0 + 1, z0), c (x0, z0 + 1), d (x0 + 1, z0 + 1).
    if (tx + tz <= 1) return h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx + (h(x0, z0 + 1) - h(x0, z0)) * tz;
    // Beyond the diagonal the plane is measured back from d: b = 2, c = 4, d = 6 at tx = 0.75, tz
    // = 0.5 gives 6 - 0.5 - 2 = 3.5.
    return h(x0 + 1, z0 + 1) + (h(x0, z0 + 1) - h(x0 + 1, z0 + 1)) * (1 - tx) + (h(x0 + 1, z0) - h(x0 + 1, z0 + 1)) * (1 - tz);
}

bool Terrain::Contains(const Vector3& worldPoint) const {
    Vector3 p = transform().InverseTransformPoint(worldPoint);
    return m_res >= 2 && p.x >= 0 && p.z >= 0 && p.x <= size.x && p.z <= size.z;
}

float Terrain::SampleHeight(const Vector3& worldPoint) const {
    if (!Contains(worldPoint)) return transform().position().y;
    Vector3 p = transform().InverseTransformPoint(worldPoint);
    return transform().TransformPoint(Vector3(p.x, Local(p.x, p.z), p.z)).y;
}

Vector3 Terrain::SampleNormal(const Vector3& worldPoint) const {
    if (!Contains(worldPoint)) return {0, 1, 0};
    Vector3 p = transform().InverseTransformPoint(worldPoint);
    // Half a cell to each side. Contains has ensured m_res >= 2, so the divisor is not zero, and
    // Local clamps a step past the border.
    const float e = 0.5f * size.x / float(m_res - 1);
    Vector3 n(Local(p.x - e, p.z) - Local(p.x + e, p.z), 2 * e, Local(p.x, p.z - e) - Local(p.x, p.z + e));
    return glm::normalize(transform().TransformDirection(glm::normalize(n)));
}

void SnapToGround::Start() {
    World* w = World::current();
    if (!w) return;
    Vector3 at = transform().position();
    for (Terrain* t : w->FindObjectsOfType<Terrain>()) {
        if (!t->Contains(at)) continue;
        at.y = t->SampleHeight(at) + offset;
        transform().SetPosition(at);
        if (tilt > 0) {
            // The normal is blended with straight up: a tilt of 0.5 on a 45 degree slope leans the
            // object 22.5 degrees.
            Vector3 n = glm::normalize(glm::mix(Vector3(0, 1, 0), t->SampleNormal(at), std::clamp(tilt, 0.0f, 1.0f)));
            Quaternion lean = glm::rotation(Vector3(0, 1, 0), n);
            // Multiplied from the left, the lean acts in world axes on top of the rotation the
            // object already has.
            transform().SetRotation(lean * transform().rotation());
        }
        return;
    }
}

} // namespace engine
