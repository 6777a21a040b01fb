/*
 * Builds the shape description from the current center and radius, and reflects both on top of
 * Collider's reflection.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/data/reflect.h"

namespace engine {

ShapeDesc SphereCollider::Describe() const {
    return ShapeDesc::Sphere(center, radius);
}

STALLORA_REFLECT(SphereCollider) {
    t.Base<Collider>();
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

} // namespace engine
