#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/reflect.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane };

struct Vertex {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0};
};

// Up to four joints moving one vertex, with weights that sum to 1 (indexes into the bind poses).
struct BoneWeight {
    std::array<uint8_t, 4> joints{0, 0, 0, 0};
    Vector4 weights{1, 0, 0, 0};
};

// Triangles with smooth normals. Primitives are unit sized and centred on the origin (the cone
// and plane sit on y = 0): box 1 x 1 x 1, sphere of diameter 1, capsule and cylinder 2 high and
// 1 across, cone 1 high, plane 1 x 1 facing up.
class Mesh {
public:
    ~Mesh();

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // A coarser set of triangles over the same vertices (empty: none), drawn where the mesh is
    // too small on screen for its full detail to show (see QualityLevel::coarseMeshShare).
    std::vector<uint32_t> coarseIndices;
    // False where the backs of the triangles never show (closed surfaces, wound as models are
    // read): they are not drawn, which halves what a closed mesh costs software GL.
    bool doubleSided = true;
    std::string name;
    // Per-vertex colours, empty for white: rgb multiplies the material's colour, alpha is baked
    // ambient occlusion (1 = open to the sky, lower in creases and under eaves).
    std::vector<Color> colors;
    // Skinning, empty for rigid meshes: per-vertex joints and weights, per joint the matrix from
    // mesh space into the joint's space at bind time, and a sphere (centre xyz in joint space,
    // radius w; w < 0 when the joint moves no vertex) around the vertices the joint moves.
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4> bindposes;
    std::vector<Vector4> jointBounds;
    // Names of the joints' objects, for renderers that find their bones by name.
    std::vector<std::string> boneNames;
    bool skinned() const { return (!boneWeights.empty() || m_releasedSkin) && !bindposes.empty(); }
    // Whether there are coarse triangles (also after the data went to the renderer).
    bool hasCoarse() const { return !coarseIndices.empty() || m_releasedCoarse; }
    // Meshes only the renderer reads (a model's): vertices, colours, weights and triangles are
    // let go once the graphics library holds its own copy (software GL keeps it in main memory
    // too). Bounds, bind poses, joint bounds and bone names stay.
    bool releaseAfterUpload = false;
    void ReleaseCpuData();
    bool cpuDataReleased() const { return m_released; }
    // Fills jointBounds from the vertices, weights and bind poses.
    void RecalculateJointBounds();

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
    bool m_released = false, m_releasedSkin = false, m_releasedCoarse = false;
};

// Content fields that name a mesh: "box", "sphere", ... or {"shape": "sphere", "segments": 32}, or
// a mesh of a model: {"model": "models/horse.glb", "mesh": 0 or "Body"}.
template <> struct Codec<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& v, LoadContext& c);
    static void Remap(std::shared_ptr<Mesh>&, const RemapContext&) {}
};

} // namespace engine
