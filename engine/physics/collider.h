#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/ray.h"

namespace engine {

class PhysicsWorld;

// The shape a collider asks the physics world for, in the object's own (unscaled) space.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, HeightField };
    Kind kind = Kind::Box;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1}; // box: full size; height field: width, height range, depth
    float radius = 0.5f;   // sphere, capsule
    float height = 2;      // capsule, end to end
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
    int resolution = 0;    // height field samples per side
    const std::vector<float>* heights = nullptr;
    size_t heightCount = 0;
    bool operator==(const ShapeDesc& o) const;

    static ShapeDesc Box(const Vector3& center, const Vector3& size);
    static ShapeDesc Sphere(const Vector3& center, float radius);
    static ShapeDesc Capsule(const Vector3& center, float radius, float height, int direction);
};

// Base of every collider. Enabled colliders on active objects take part in queries, triggers
// and rigid-body contacts; the object's layer decides which queries see it. World poses follow
// the transform (moved and scaled objects included).
class Collider : public Component {
public:
    ~Collider() override;

    // Touching volume only: reports OnTriggerEnter instead of blocking.
    bool isTrigger = false;

    // World-space box around the collider as it stands now.
    Bounds bounds() const;
    // The rigid body that moves this collider, or none.
    Rigidbody* attachedRigidbody() const;
    // Casts a ray against this collider only.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    virtual ShapeDesc Describe() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_physics = nullptr;
    void* m_body = nullptr;
};

} // namespace engine
