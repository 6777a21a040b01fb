#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// Draws a mesh with a material at its object's pose.
class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // A soft round shadow on the ground (y = 0 below the object), as wide as the object.
    // Drawn at the quality levels without a shadow map; where the sun casts real shadows
    // `castShadows` (on by default) decides instead.
    bool blobShadow = false;
    bool castShadows = true;

    // The material of this renderer alone: copies a shared one on first use, so changes made
    // through it stay here (sharedMaterial changes every user).
    Material* GetMaterial();
    Material* sharedMaterial() const { return material.get(); }

    // World-space centre and radius of the mesh's bounding sphere.
    virtual Vector3 WorldCenter() const;
    virtual float WorldRadius() const;
    // First joint of a skinned renderer in the frame's joint palette; -1 for rigid meshes.
    virtual int jointBase() const { return -1; }

private:
    bool m_ownMaterial = false;
};

} // namespace engine
