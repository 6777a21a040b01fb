#include "engine/physics/box_collider.h"

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"

namespace engine {

ShapeDesc BoxCollider::Describe() const {
    return ShapeDesc::Box(center, size);
}

bool BoxCollider::ContainsPoint(const Vector3& worldPoint) const {
    // In the object's own space the box is axis-aligned, whatever the turn and scale.
    Vector3 local = transform().InverseTransformPoint(worldPoint) - center;
    Vector3 half = glm::abs(size) * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

STALLORA_REFLECT(BoxCollider) {
    t.Base<Collider>();
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

} // namespace engine
