#include "engine/physics/sphere_collider.h"

#include "engine/data/reflect.h"

namespace engine {

ShapeDesc SphereCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

STALLORA_REFLECT(SphereCollider) {
    t.Base<Collider>();
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

} // namespace engine
