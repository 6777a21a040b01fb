/*
 * Builds unit-sized primitive shapes from a few generators that append vertices and indices to a
 * mesh, and turns a JSON value into one of those shapes or a model's mesh. A shape name goes from
 * Read to Primitive, which looks in a cache and calls Build on a miss. The other methods work on a
 * mesh's arrays: bounds for the whole mesh and per joint, and dropping the CPU copies. Bounds are
 * computed from those arrays, so compute them before the copies are dropped.
 */
#include "engine/render/mesh.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include "engine/core/world.h"
#include "engine/model/model.h"

namespace engine {

STALLORA_ENUM(PrimitiveType, {{"Box", PrimitiveType::Box},
                              {"Sphere", PrimitiveType::Sphere},
                              {"Capsule", PrimitiveType::Capsule},
                              {"Cylinder", PrimitiveType::Cylinder},
                              {"Cone", PrimitiveType::Cone},
                              {"Plane", PrimitiveType::Plane}});

namespace {

constexpr float kPi = 3.14159265358979f;

std::map<std::pair<int, int>, std::shared_ptr<Mesh>>& Cache() {
    static std::map<std::pair<int, int>, std::shared_ptr<Mesh>> c;
    return c;
}

// Stores n as given, while the triangles wind counter-clockwise seen from the side u × v points
// to. Callers must therefore pass edges whose cross product points along n.
void Quad(Mesh& m, Vector3 o, Vector3 u, Vector3 v, Vector3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({o, n, {0, 0}});
    m.vertices.push_back({o + u, n, {1, 0}});
    m.vertices.push_back({o + u + v, n, {1, 1}});
    m.vertices.push_back({o + v, n, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

void BuildBox(Mesh& m) {
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            Vector3 n = axes[a] * s;
            Vector3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            // Taken in cyclic order, u × v points along the positive axis; swapping the edges
            // turns the winding outward on the negative faces.
            if (s < 0) std::swap(u, v);
            Quad(m, n * 0.5f - (u + v) * 0.5f, u, v, n);
        }
}

// A surface of revolution about y: profile points (radius, height) with their normals.
struct ProfilePoint {
    float r, y;
    Vector2 n; // (radial, vertical)
};

// Faces wind outward only if the profile runs from high y to low y. It needs at least two points,
// because the v coordinate divides by size - 1.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (size_t i = 0; i < profile.size(); ++i) {
        // The extra vertex at s == segments repeats the first position with u = 1, so the last
        // strip does not run the texture backwards to 0.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float cx = std::sin(a), cz = std::cos(a);
            const auto& p = profile[i];
            // The tiny upward nudge keeps normalize from dividing by zero if a profile normal is
            // zero.
            Vector3 n = glm::normalize(Vector3(cx * p.n.x, p.n.y, cz * p.n.x) + Vector3(0, 1e-6f, 0));
            m.vertices.push_back({{cx * p.r, p.y, cz * p.r},
                                  n,
                                  {static_cast<float>(s) / segments,
                                   static_cast<float>(i) / static_cast<float>(profile.size() - 1)}});
        }
    }
    auto ring = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < profile.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 16 segments a ring has 17 vertices, so from base 0 the quad at i = 1, s = 2
            // uses 19, 20 and, one ring further down, 36, 37.
            uint32_t a = base + i * ring + s, b = a + 1, c = a + ring, d = c + 1;
            for (uint32_t k : {a, c, b, b, c, d})
                m.indices.push_back(k);
        }
}

void Disc(Mesh& m, float y, float r, bool up, int segments) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    Vector3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        m.vertices.push_back({{std::sin(a) * r, y, std::cos(a) * r},
                              n,
                              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        uint32_t a = centre + 1 + s, b = a + 1;
        if (up)
            m.indices.insert(m.indices.end(), {centre, a, b});
        else
            m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

// Half sphere rings from the pole down (top) or up (bottom), shifted by `offset` in y.
void Hemisphere(std::vector<ProfilePoint>& out, float radius, float offset, bool top, int rings) {
    // Both halves come out from high y to low y, as Revolve needs: the top from pole to equator,
    // the bottom from equator to pole.
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / rings * (kPi / 2); // 0 at the pole
        float ang = top ? t : (kPi / 2 - t);
        float r = std::sin(ang) * radius, y = std::cos(ang) * radius * (top ? 1.0f : -1.0f);
        Vector2 n(std::sin(ang), std::cos(ang) * (top ? 1.0f : -1.0f));
        out.push_back({r, y + offset, n});
    }
}

} // namespace

Mesh::~Mesh() {
    if (gpuHandle && releaseGpu) releaseGpu(gpuOwner, gpuHandle);
}

void Mesh::ReleaseCpuData() {
    // The flags must be taken before the arrays are emptied; the || keeps them true when this is
    // called a second time.
    m_releasedSkin = m_releasedSkin || !boneWeights.empty();
    m_releasedCoarse = m_releasedCoarse || !coarseIndices.empty();
    m_released = true;
    // Swapping with an empty temporary gives the memory back, which clear() would not do.
    std::vector<Vertex>().swap(vertices);
    std::vector<uint32_t>().swap(indices);
    std::vector<uint32_t>().swap(coarseIndices);
    std::vector<Color>().swap(colors);
    std::vector<BoneWeight>().swap(boneWeights);
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsCenter = boundsExtents = Vector3(0);
        return;
    }
    Vector3 lo = vertices[0].position, hi = lo;
    for (auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    boundsCenter = (lo + hi) * 0.5f;
    boundsExtents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateJointBounds() {
    // Radius -1 marks a joint that moves no vertices, distinct from radius 0 for a single point.
    // Every joint keeps it when the weights do not match the vertices one to one.
    jointBounds.assign(bindposes.size(), Vector4(0, 0, 0, -1));
    if (boneWeights.size() != vertices.size()) return;
    // Box of the vertices each joint moves noticeably, in that joint's bind space.
    std::vector<Vector3> lo(bindposes.size(), Vector3(1e30f)), hi(bindposes.size(), Vector3(-1e30f));
    for (size_t v = 0; v < vertices.size(); ++v)
        for (int k = 0; k < 4; ++k) {
            const size_t j = boneWeights[v].joints[static_cast<size_t>(k)];
            if (boneWeights[v].weights[k] <= 0.01f || j >= bindposes.size()) continue;
            const Vector3 p = Vector3(bindposes[j] * Vector4(vertices[v].position, 1));
            lo[j] = glm::min(lo[j], p);
            hi[j] = glm::max(hi[j], p);
        }
    // A joint without vertices still has lo above hi and is skipped. For others the sphere
    // encloses the box: sides 2, 2 and 1 have a diagonal of 3, so radius 1.5.
    for (size_t j = 0; j < bindposes.size(); ++j)
        if (lo[j].x <= hi[j].x) jointBounds[j] = Vector4((lo[j] + hi[j]) * 0.5f, glm::length(hi[j] - lo[j]) * 0.5f);
}

std::shared_ptr<Mesh> Mesh::Build(PrimitiveType type, int segments) {
    auto m = std::make_shared<Mesh>();
    // Fewer than 3 segments cannot enclose a volume, so they mean the default 16, which gives 5
    // rings per half sphere.
    int seg = segments > 2 ? segments : 16;
    int rings = std::max(3, seg / 3);
    switch (type) {
    case PrimitiveType::Box:
        BuildBox(*m);
        break;
    case PrimitiveType::Plane:
        Quad(*m, {-0.5f, 0, -0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
        break;
    case PrimitiveType::Sphere: {
        std::vector<ProfilePoint> p;
        Hemisphere(p, 0.5f, 0, true, rings);
        // Both halves contain the equator; dropping one copy avoids a strip of zero height.
        p.pop_back();
        Hemisphere(p, 0.5f, 0, false, rings);
        Revolve(*m, p, seg);
        break;
    }
    case PrimitiveType::Capsule: {
        std::vector<ProfilePoint> p;
        // Here both equators stay, 1 apart in y, and the strip between them becomes the straight
        // wall; the capsule is 2 high.
        Hemisphere(p, 0.5f, 0.5f, true, rings);
        Hemisphere(p, 0.5f, -0.5f, false, rings);
        Revolve(*m, p, seg);
        break;
    }
    case PrimitiveType::Cylinder:
        Revolve(*m, {{0.5f, 1, {1, 0}}, {0.5f, -1, {1, 0}}}, seg);
        Disc(*m, 1, 0.5f, true, seg);
        Disc(*m, -1, 0.5f, false, seg);
        break;
    case PrimitiveType::Cone: {
        // Slope normal of a cone 1 high with radius 0.5.
        Vector2 n = glm::normalize(Vector2(1, 0.5f));
        Revolve(*m, {{0, 1, n}, {0.5f, 0, n}}, seg);
        Disc(*m, 0, 0.5f, false, seg);
        break;
    }
    }
    m->name = EnumToString(type);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type, int segments) {
    // The key is the requested count, so 0 and 16 give equal but separate meshes. Callers share
    // the cached mesh, so changing it changes it for all of them; Build returns one of its own.
    auto& slot = Cache()[{static_cast<int>(type), segments}];
    if (!slot) slot = Build(type, segments);
    return slot;
}

// Null clears v, while the error paths here report and leave it as it was.
void Codec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<Mesh>& v, LoadContext& c) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (j.is_object() && j.contains("model")) {
        v = Model::MeshFromJson(j, c);
        return;
    }
    std::string shape;
    int segments = 0;
    if (j.is_string()) {
        shape = j.get<std::string>();
    } else if (j.is_object() && j.contains("shape") && j["shape"].is_string()) {
        shape = j["shape"].get<std::string>();
        if (j.contains("segments")) {
            LoadContext::Scope s(c, "segments");
            ReadValue(j["segments"], segments, c);
        }
    } else {
        c.Error("expected a shape name (box, sphere, capsule, cylinder, cone, plane)");
        return;
    }
    // Only the first letter is capitalised, so "box" and "Box" both match but "BOX" does not.
    if (!shape.empty()) shape[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shape[0])));
    if (auto* members = TypeRegistry::Get().EnumMembers(typeid(PrimitiveType)))
        for (auto& [name, value] : *members)
            if (name == shape) {
                // Clamping bounds the vertex count and the number of cache entries: 500 becomes
                // 128, and -5 becomes 0, which Build treats as 16.
                v = Mesh::Primitive(static_cast<PrimitiveType>(value), std::clamp(segments, 0, 128));
                return;
            }
    c.Error("unknown shape \"" + shape + "\"");
}

} // namespace engine
