/*
 * Passes the capsule's fields on as a ShapeDesc in unscaled object space and lists them for
 * reflection; scale comes in when the physics world builds its shape.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/data/reflect.h"

namespace engine {

ShapeDesc CapsuleCollider::Describe() const {
    return ShapeDesc::Capsule(center, radius, height, direction);
}

STALLORA_REFLECT(CapsuleCollider) {
    t.Base<Collider>();
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

} // namespace engine
