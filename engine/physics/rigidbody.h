#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A body moved by the physics step: gravity, forces, drag and contacts with colliders. It moves
// with the first collider on its object (a small point body without one).
class Rigidbody : public Component {
public:
    float mass = 1;
    // Linear and angular damping: velocity shrinks by 1 / (1 + drag * dt) per step.
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by its transform; pushes others but feels no forces.
    bool isKinematic = false;
    bool freezeRotation = false;

    // Adds a force for the next step (Force, Acceleration) or changes velocity now (Impulse,
    // VelocityChange).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque);
    Vector3 velocity() const { return m_velocity; }
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(const Vector3& v);

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    Vector3 m_force{0, 0, 0};
    Vector3 m_torque{0, 0, 0};
    Vector3 m_velocity{0, 0, 0};
    Vector3 m_angularVelocity{0, 0, 0};
    Vector3 m_deltaV{0, 0, 0};
    bool m_velocitySet = false, m_angularSet = false;
    class PhysicsWorld* m_physics = nullptr;
};

} // namespace engine
