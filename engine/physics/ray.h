#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider;
class Transform;
class Rigidbody;

// A half-line: an origin and a direction (kept normalised).
struct Ray {
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d);
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// What a ray or line test hit.
struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;

    // The hit collider's transform / rigid body, or none.
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    // Squared distance from a point to the box (0 inside).
    float SqrDistance(const Vector3& p) const;
    // The point of the box nearest to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }
    void Encapsulate(const Vector3& p);
};

} // namespace engine
