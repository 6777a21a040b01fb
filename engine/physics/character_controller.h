#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace engine {

// What a Move touched.
enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

// An upright capsule moved by Move(): it stops at non-trigger colliders, slides along walls and
// floors, and knows whether its last move ended on the ground. Rigid bodies are not pushed.
class CharacterController : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    // Surfaces steeper than this (degrees) are walls, not ground.
    float slopeLimit = 45;
    // Gap kept to what it touches.
    float skinWidth = 0.02f;
    // Layers whose colliders stop it (a jumping horse leaves the jumps' layer out).
    int collisionMask = Physics::AllLayers;

    // Moves by a world-space delta; returns what was touched (CollisionFlags bits).
    int Move(const Vector3& delta);
    // Move by speed x deltaTime plus gravity-free grounding.
    bool SimpleMove(const Vector3& speed);
    // Walks a horizontal step over the ground: it climbs and descends any slope up to
    // slopeLimit and keeps its feet on it, whatever the step's length; off an edge it falls
    // with gravity over `dt` seconds. Returns what was touched (CollisionFlags bits).
    int MoveOnGround(const Vector3& horizontal, float dt);
    // How far the ground right under the capsule's axis lies below its bottom after the last
    // MoveOnGround: on a slope a round bottom rests on the uphill side, so feet drawn at the
    // axis belong this much lower (0 on flat ground or in the air).
    float groundGap() const { return m_groundGap; }
    // Touched ground during the last Move.
    bool isGrounded() const { return m_grounded; }
    int collisionFlags() const { return m_flags; }
    Vector3 velocity() const { return m_velocity; }

    ShapeDesc Describe() const override;

private:
    bool m_grounded = false;
    int m_flags = 0;
    Vector3 m_velocity{0, 0, 0};
    float m_fallSpeed = 0;
    float m_groundGap = 0;
};

} // namespace engine
