/*
 * Gives a renderer its own copy of a shared material on demand and places the mesh's bounds in the
 * world.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"

namespace engine {

STALLORA_REFLECT(MeshRenderer) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::material);
    t.Field("blobShadow", &MeshRenderer::blobShadow);
    t.Field("castShadows", &MeshRenderer::castShadows);
}

Material* MeshRenderer::GetMaterial() {
    if (!m_ownMaterial) {
        // Without a material, a default one is created.
        material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        m_ownMaterial = true;
    }
    return material.get();
}

Vector3 MeshRenderer::WorldCenter() const {
    return mesh ? transform().TransformPoint(mesh->boundsCenter) : transform().position();
}

// Scales the half extents before taking their length: a unit box scaled by (2, 2, 1) gives (1, 1,
// 0.5), so radius 1.5.
float MeshRenderer::WorldRadius() const {
    if (!mesh) return 0;
    Vector3 s = glm::abs(transform().lossyScale());
    return glm::length(mesh->boundsExtents * s);
}

} // namespace engine
