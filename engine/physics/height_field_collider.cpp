/*
 * Describes a grid of heights to the physics world and answers height queries straight from the
 * samples, without a ray cast.
 */
#include "engine/physics/height_field_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"

namespace engine {

ShapeDesc HeightFieldCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::HeightField;
    d.size = size;
    d.resolution = resolution;
    // Only the address is passed on, so the description must not outlive this collider.
    d.heights = &heights;
    d.heightCount = heights.size();
    return d;
}

float HeightFieldCollider::SampleHeight(const Vector3& worldPoint) const {
    Vector3 p = transform().InverseTransformPoint(worldPoint);
    const int res = resolution;
    if (res < 2 || heights.size() != size_t(res) * res || size.x <= 0 || size.z <= 0 || p.x < 0 || p.z < 0 ||
        p.x > size.x || p.z > size.z)
        return transform().position().y;
    float fx = p.x / size.x * float(res - 1), fz = p.z / size.z * float(res - 1);
    // Capping at res - 2 keeps x0 + 1 inside the grid at the far edge: with 3 samples over 100, x
    // = 75 gives fx 1.5, cell 1, tx 0.5, and x = 100 gives cell 1, tx 1.
    int x0 = std::min(int(fx), res - 2), z0 = std::min(int(fz), res - 2);
    float tx = fx - float(x0), tz = fz - float(z0);
    auto h = [&](int x, int z) { return heights[size_t(z) * res + x]; };
    float a = Lerp(h(x0, z0), h(x0 + 1, z0), tx), b = Lerp(h(x0, z0 + 1), h(x0 + 1, z0 + 1), tx);
    Vector3 local(p.x, Lerp(a, b, tz) * size.y, p.z);
    return transform().TransformPoint(local).y;
}

STALLORA_REFLECT(HeightFieldCollider) {
    t.Base<Collider>();
    t.Field("size", &HeightFieldCollider::size);
    t.Field("resolution", &HeightFieldCollider::resolution);
    t.Field("heights", &HeightFieldCollider::heights);
}

} // namespace engine
