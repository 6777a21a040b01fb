#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// Draws a skinned mesh bent by a skeleton: each vertex follows up to four bones (linear blend on
// the GPU). The renderer computes the joint matrices once per frame, after animation and late
// updates, and culls by bounds that follow the pose.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    // The objects that move the mesh's joints, in the order of the mesh's bind poses. A missing
    // bone leaves its vertices in the bind pose. Left empty, the bones are found by the mesh's
    // bone names below `rootBone` (or below the top of this object's tree) on the first pose:
    // that is how gear from its own file follows a horse's skeleton.
    std::vector<Ref<GameObject>> bones;
    Ref<GameObject> rootBone;

    // Computes the joint matrices (from mesh space into this object's space) and the pose
    // bounds from the bones' present poses.
    void UpdatePose();
    const std::vector<Matrix4>& jointMatrices() const { return m_joints; }
    // World-space box around the posed mesh (valid after UpdatePose on a skinned mesh).
    bool hasPose() const { return m_hasPose; }
    Vector3 poseMin() const { return m_min; }
    Vector3 poseMax() const { return m_max; }

    Vector3 WorldCenter() const override;
    float WorldRadius() const override;
    int jointBase() const override { return m_jointBase; }
    // Where this renderer's joints start in the frame's joint palette (set by the renderer).
    void SetJointBase(int base) { m_jointBase = base; }

private:
    void FindBonesByName();

    std::vector<Matrix4> m_joints;
    bool m_searched = false;
    Vector3 m_min{0}, m_max{0};
    bool m_hasPose = false;
    int m_jointBase = -1;
};

} // namespace engine
