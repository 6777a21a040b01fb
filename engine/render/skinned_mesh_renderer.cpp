/*
 * Bends a mesh by a skeleton: UpdatePose turns the bones' present transforms into joint matrices
 * and a world-space box, which the centre and radius used for culling then follow. Bones that were
 * not assigned are looked up by name on the first pose.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"

namespace engine {

STALLORA_REFLECT(SkinnedMeshRenderer) {
    t.Base<MeshRenderer>();
    t.Field("bones", &SkinnedMeshRenderer::bones);
    t.Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

namespace {
Transform* FindByName(Transform& t, const std::string& name) {
    if (t.gameObject()->name == name) return &t;
    for (Transform* c : t.children())
        if (Transform* f = FindByName(*c, name)) return f;
    return nullptr;
}

float MaxScale(const Matrix4& m) {
    // The columns' lengths are the scales along each axis. Taking the largest keeps a bounding
    // sphere big enough under uneven scale.
    return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}
} // namespace

void SkinnedMeshRenderer::FindBonesByName() {
    // Set before the search, so the tree walk and its warning happen at most once per renderer.
    m_searched = true;
    Transform* top = rootBone ? &rootBone->transform() : transform().root();
    int missing = 0;
    for (const std::string& name : mesh->boneNames) {
        Transform* t = FindByName(*top, name);
        // Missing bones still get an empty entry, because position in the list is what ties a bone
        // to its bind pose.
        bones.emplace_back(t ? t->gameObject() : nullptr);
        missing += t ? 0 : 1;
    }
    if (missing)
        Log::Warningf("skinned mesh '{}' on '{}': {} of {} bones not found below '{}'", mesh->name, name(),
                      missing, mesh->boneNames.size(), top->gameObject()->name);
}

void SkinnedMeshRenderer::UpdatePose() {
    m_hasPose = false;
    if (!mesh || !mesh->skinned()) {
        m_joints.clear();
        return;
    }
    if (bones.empty() && !m_searched && !mesh->boneNames.empty()) FindBonesByName();
    const Matrix4& self = transform().localToWorldMatrix();
    const Matrix4 toLocal = glm::inverse(self);
    const size_t n = mesh->bindposes.size();
    m_joints.resize(n);
    Vector3 lo(1e30f), hi(-1e30f);
    for (size_t j = 0; j < n; ++j) {
        GameObject* bone = j < bones.size() ? bones[j].get() : nullptr;
        // A lost bone holds its vertices where they were bound.
        const Matrix4 world =
            bone ? bone->transform().localToWorldMatrix() : self * glm::inverse(mesh->bindposes[j]);
        // Read from the right: mesh to bone, bone to world, world to this object. A lost bone gets
        // the identity; its world matrix above serves only the bounds.
        m_joints[j] = bone ? toLocal * world * mesh->bindposes[j] : Matrix4(1);
        // A negative radius marks a joint that adds nothing to the box.
        if (j >= mesh->jointBounds.size() || mesh->jointBounds[j].w < 0) continue;
        const Vector4& b = mesh->jointBounds[j];
        const Vector3 c = Vector3(world * Vector4(Vector3(b), 1));
        const float r = b.w * MaxScale(world);
        lo = glm::min(lo, c - Vector3(r));
        hi = glm::max(hi, c + Vector3(r));
    }
    // If no joint had bounds, lo is still above hi and the mesh's own bounds are used instead.
    if (lo.x <= hi.x) {
        m_min = lo;
        m_max = hi;
        m_hasPose = true;
    }
}

Vector3 SkinnedMeshRenderer::WorldCenter() const {
    return m_hasPose ? (m_min + m_max) * 0.5f : MeshRenderer::WorldCenter();
}

float SkinnedMeshRenderer::WorldRadius() const {
    return m_hasPose ? glm::length(m_max - m_min) * 0.5f : MeshRenderer::WorldRadius();
}

} // namespace engine
