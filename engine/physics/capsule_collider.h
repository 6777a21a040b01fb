#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A capsule along one local axis (`direction`: 0 x, 1 y, 2 z); `height` is end to end.
class CapsuleCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    ShapeDesc Describe() const override;
};

} // namespace engine
