#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/reflect.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane };

// Vertex colour: rgb tints the surface, alpha is baked ambient occlusion (1 = open to the sky).
struct Vertex {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0};
    Color color{1, 1, 1, 1};
};

// Triangles with smooth normals. Primitives are unit sized and centred on the origin (the cone
// and plane sit on y = 0): box 1 x 1 x 1, sphere of diameter 1, capsule and cylinder 2 high and
// 1 across, cone 1 high, plane 1 x 1 facing up.
class Mesh {
public:
    ~Mesh();

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::string name;

    // Centre and half size of the vertices' box.
    Vector3 boundsCenter{0}, boundsExtents{0};
    void RecalculateBounds();
    void Changed() { ++m_version; }
    uint64_t version() const { return m_version; }

    // Shared primitive meshes (segments: detail of round shapes, 0 = default).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type, int segments = 0);
    static std::shared_ptr<Mesh> Build(PrimitiveType type, int segments);

    // Backend data, owned by the renderer.
    mutable uint32_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;
    mutable const void* gpuOwner = nullptr;
    static inline void (*releaseGpu)(const void* owner, uint32_t handle) = nullptr;

private:
    uint64_t m_version = 1;
};

// Content fields that name a mesh: "box", "sphere", ... or {"shape": "sphere", "segments": 32}.
template <> struct Codec<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& v, LoadContext& c);
    static void Remap(std::shared_ptr<Mesh>&, const RemapContext&) {}
};

} // namespace engine
