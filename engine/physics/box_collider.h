#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A box around `center` of `size`, in the object's space (turned and scaled with it).
class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    ShapeDesc Describe() const override;
    // Whether a world point lies inside the box with its object's position, rotation and scale.
    bool ContainsPoint(const Vector3& worldPoint) const;
};

} // namespace engine
