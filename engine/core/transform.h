#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of an object relative to its parent; world pose derived on demand.
class Transform {
public:
    explicit Transform(GameObject* owner) : m_gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return m_gameObject; }

    const Vector3& localPosition() const { return m_localPosition; }
    const Quaternion& localRotation() const { return m_localRotation; }
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return EulerAngles(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Euler(deg)); }

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& deg) { SetRotation(Euler(deg)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    // Moves by a vector, in local axes by default (relativeToSelf) or in world axes.
    void Translate(const Vector3& v, bool relativeToSelf = true);
    // Rotates by Euler angles in degrees, about local axes by default.
    void Rotate(const Vector3& eulerDegrees, bool relativeToSelf = true);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    Transform* root();
    // Reparents; with worldPositionStays the world pose is kept, otherwise the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Finds a descendant by a path of names separated by '/', inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    // Grows whenever any transform in the program changes; lets caches of world poses (physics)
    // skip their check when nothing moved.
    static uint64_t changeStamp() { return s_changeStamp; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();

    static inline uint64_t s_changeStamp = 0;

    GameObject* m_gameObject;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{0, 0, 0};
    Quaternion m_localRotation{1, 0, 0, 0};
    Vector3 m_localScale{1, 1, 1};
    mutable Matrix4 m_world{1.0f};
    mutable bool m_dirty = true;
};

} // namespace engine
