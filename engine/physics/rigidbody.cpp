/*
 * Forces, torques and velocity changes add up in the body's fields, which PhysicsWorld reaches as
 * a friend; nothing here moves the transform. Enabling hands the body to the current world's
 * physics, and disabling or destroying it takes it out through m_physics. Reflection covers the
 * settings, not the pending motion.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Zero or negative mass counts as 1, which keeps the impulse division finite.
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force:
        m_force += force;
        break;
    case ForceMode::Acceleration:
        m_force += force * m;
        break;
    case ForceMode::Impulse:
        // With mass 2, an impulse of 6 adds 3 here; velocity() does not show it yet.
        m_deltaV += force / m;
        break;
    case ForceMode::VelocityChange:
        m_deltaV += force;
        break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque) {
    m_torque += torque;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    m_velocity = v;
    m_velocitySet = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    m_angularVelocity = v;
    m_angularSet = true;
}

void Rigidbody::OnEnable() {
    if (!m_physics)
        if (PhysicsWorld* p = PhysicsWorld::Current()) p->Add(this);
}

void Rigidbody::OnDisable() {
    if (m_physics) m_physics->Remove(this);
    // Cleared so that the destructor does not remove the body again.
    m_physics = nullptr;
}

Rigidbody::~Rigidbody() {
    if (m_physics) m_physics->Remove(this);
}

STALLORA_ENUM(ForceMode, {{"Force", ForceMode::Force},
                          {"Acceleration", ForceMode::Acceleration},
                          {"Impulse", ForceMode::Impulse},
                          {"VelocityChange", ForceMode::VelocityChange}});

STALLORA_REFLECT(Rigidbody) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("freezeRotation", &Rigidbody::freezeRotation);
}

} // namespace engine
