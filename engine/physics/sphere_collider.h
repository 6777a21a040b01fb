#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A sphere; a non-uniform scale stretches it by the largest axis.
class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

    ShapeDesc Describe() const override;
};

} // namespace engine
