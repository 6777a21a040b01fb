#include "engine/physics/capsule_collider.h"

#include "engine/data/reflect.h"

namespace engine {

ShapeDesc CapsuleCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

STALLORA_REFLECT(CapsuleCollider) {
    t.Base<Collider>();
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

} // namespace engine
