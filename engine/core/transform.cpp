/*
 * Keeps a local pose for every node and works out its world matrix when somebody asks. The local
 * setters mark the node and its subtree dirty; localToWorldMatrix then rebuilds through the parent
 * chain and caches the result until the next change. World setters convert the wanted pose into
 * the parent's space and go through the local setters, so there is one path by which a pose change
 * reaches the cache. World rotation and scale are folded from the parents' local values and never
 * read back from the matrix.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/platform/log.h"

namespace engine {

// The stamp rises before the dirty check, so a second move of an already dirty node still shows in
// changeStamp.
void Transform::MarkDirty() {
    ++s_changeStamp;
    // A clean node has clean ancestors, so a dirty one has only dirty descendants.
    if (m_dirty) return;
    m_dirty = true;
    for (Transform* c : m_children) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    m_localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    m_localScale = s;
    MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (m_dirty) {
        Matrix4 local = glm::translate(Matrix4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                        glm::scale(Matrix4(1.0f), m_localScale);
        // Asking the parent first cleans every ancestor, which keeps the rule that a clean node
        // has clean ancestors.
        m_world = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_dirty = false;
    }
    return m_world;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    for (Transform* p = m_parent; p; p = p->m_parent) q = p->m_localRotation * q;
    return q;
}

// A product per axis: it ignores any skew that a rotated child of an unevenly scaled parent has in
// its matrix.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& v, bool relativeToSelf) {
    SetPosition(position() + (relativeToSelf ? TransformDirection(v) : v));
}

void Transform::Rotate(const Vector3& e, bool relativeToSelf) {
    Quaternion r = Euler(e);
    // Multiplying on the right turns about the node's own axes, on the left about the world axes.
    if (relativeToSelf) SetLocalRotation(m_localRotation * r);
    else SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Errorf("child index {} out of range for '{}'", index, m_gameObject->name);
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& v = m_parent->m_children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& v = m_parent->m_children;
    // The node leaves the list first, so index counts the siblings without it: moving A to 1 in A
    // B C gives B A C.
    v.erase(std::find(v.begin(), v.end(), this));
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

// Walks the path one part at a time from this node; an empty path gives the node itself. Empty
// parts and "." are skipped, so "a//b" equals "a/b", and ".." climbs, failing above the root.
// Among children of the same name the first in sibling order wins, with no return to try the
// others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            t = t->m_parent;
            if (!t) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : t->m_children)
            if (c->m_gameObject->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // IsChildOf also counts the node itself, so this refuses self-parenting too; a loop would make
    // the walks up the parents endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Errorf("cannot make '{}' a child of its own descendant '{}'", m_gameObject->name,
                    parent->m_gameObject->name);
        return;
    }
    // The world pose has to be read before the links change, since it is derived from the old
    // parents.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (m_parent) {
        auto& v = m_parent->m_children;
        v.erase(std::find(v.begin(), v.end(), this));
    }
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1);
        // World scale 6 under a parent scale of 2 becomes local 3; on an axis where the parent's
        // scale is 0 the world value is kept, avoiding a division by zero.
        m_localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
        m_localRotation = parent ? glm::normalize(glm::inverse(parent->rotation()) * wr) : wr;
        m_localPosition = parent ? parent->InverseTransformPoint(wp) : wp;
    }
    m_dirty = false; // force the walk below
    MarkDirty();
    m_gameObject->RefreshActive();
}

} // namespace engine
