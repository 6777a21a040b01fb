/*
 * Keeps colliders registered with the physics world and supplies the small geometry types they
 * share. Enabling a collider adds it to the world, and disabling or destroying it takes it out; in
 * between, m_physics points at that world, and ray casts and bounds go through it. The world asks
 * Describe for the shape and compares descriptions to learn when to rebuild.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// direction ends up with unit length, so distances along the ray are world units; a zero vector
// falls back to +z.
Ray::Ray(const Vector3& o, const Vector3& d) : origin(o) {
    float len = glm::length(d);
    direction = len > 0 ? d / len : Vector3(0, 0, 1);
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Overshoot per axis, zero inside: extents of 1 around the origin and p = (4, 5, 0) leave (3, 4,
// 0), so 25.
float Bounds::SqrDistance(const Vector3& p) const {
    Vector3 d = glm::max(glm::abs(p - center) - extents, Vector3(0));
    return glm::dot(d, d);
}

void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// heights is compared by address and count, not by content, so samples edited in place look
// unchanged.
bool ShapeDesc::operator==(const ShapeDesc& o) const {
    return kind == o.kind && center == o.center && size == o.size && radius == o.radius &&
           height == o.height && direction == o.direction && resolution == o.resolution &&
           heights == o.heights && heightCount == o.heightCount;
}

ShapeDesc ShapeDesc::Box(const Vector3& center, const Vector3& size) {
    ShapeDesc d;
    d.kind = Kind::Box;
    d.center = center;
    d.size = size;
    return d;
}

ShapeDesc ShapeDesc::Sphere(const Vector3& center, float radius) {
    ShapeDesc d;
    d.kind = Kind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

ShapeDesc ShapeDesc::Capsule(const Vector3& center, float radius, float height, int direction) {
    ShapeDesc d;
    d.kind = Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

Collider::~Collider() {
    if (m_physics) m_physics->Remove(this);
}

void Collider::OnEnable() {
    if (!m_physics)
        if (PhysicsWorld* p = PhysicsWorld::Of(gameObject() ? World::current() : nullptr)) p->Add(this);
}

void Collider::OnDisable() {
    if (m_physics) m_physics->Remove(this);
    m_physics = nullptr;
}

// An inactive body counts as none, and the search does not go on above it.
Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = gameObject()->GetComponentInParent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return m_physics && m_physics->RaycastOne(this, ray, hit, maxDistance);
}

Bounds Collider::bounds() const {
    if (m_physics) return m_physics->BoundsOf(this);
    // Not in the physics world (disabled): the local box of the shape, carried into the world.
    ShapeDesc d = Describe();
    Vector3 lo, hi;
    switch (d.kind) {
    case ShapeDesc::Kind::Box:
        lo = d.center - d.size * 0.5f, hi = d.center + d.size * 0.5f;
        break;
    case ShapeDesc::Kind::Sphere:
        lo = d.center - Vector3(d.radius), hi = d.center + Vector3(d.radius);
        break;
    case ShapeDesc::Kind::Capsule: {
        Vector3 e(d.radius);
        // Half the end-to-end height, but at least the radius: radius 0.5 and height 2 give 1
        // along the axis, while height 0.6 gives 0.5.
        e[std::clamp(d.direction, 0, 2)] = std::max(d.height * 0.5f, d.radius);
        lo = d.center - e, hi = d.center + e;
        break;
    }
    case ShapeDesc::Kind::HeightField:
        lo = Vector3(0), hi = d.size;
        break;
    }
    const Matrix4& m = transform().localToWorldMatrix();
    Bounds b;
    // Starts at a real corner, so the box does not stretch to take in the world origin.
    b.center = Vector3(m * Vector4(lo, 1));
    // Bits 0, 1 and 2 of i pick hi or lo for x, y and z, so i = 5 is (hi.x, lo.y, hi.z). All eight
    // are needed, since after a turn any corner can be the outermost.
    for (int i = 0; i < 8; ++i) {
        Vector3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        b.Encapsulate(Vector3(m * Vector4(c, 1)));
    }
    return b;
}

STALLORA_REFLECT(Collider) {
    t.Field("isTrigger", &Collider::isTrigger);
}

} // namespace engine
