#pragma once

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// Outdoor ground: a grid of `resolution` x `resolution` heights (0..1, rows along z, then x)
// spanning size.x by size.z from the object's position, scaled to size.y in height. Changes of
// size, resolution or the number of heights rebuild the ground; after editing heights in place,
// disable and enable the collider.
class HeightFieldCollider : public Collider {
public:
    Vector3 size{100, 10, 100};
    int resolution = 2;
    std::vector<float> heights;

    ShapeDesc Describe() const override;
    // Ground height (world y) under a world point; the object's own y outside the field.
    float SampleHeight(const Vector3& worldPoint) const;
};

} // namespace engine
