#include "engine/physics/character_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

ShapeDesc CharacterController::Describe() const {
    // Always upright.
    return ShapeDesc::Capsule(center, radius, height, 1);
}

int CharacterController::Move(const Vector3& delta) {
    PhysicsWorld* p = PhysicsWorld::Current();
    if (!p || !isActiveAndEnabled()) {
        Log::Warningf("Move called on the inactive character controller of '{}'", name());
        return CollisionNone;
    }
    Vector3 before = transform().position();
    PhysicsWorld::MoveResult r = p->MoveCharacter(this, delta);
    m_flags =
        (r.below ? CollisionBelow : 0) | (r.sides ? CollisionSides : 0) | (r.above ? CollisionAbove : 0);
    m_grounded = r.below;
    // Speed comes from the distance really covered: asked for 0.1 but stopped after 0.04 with a
    // deltaTime of 0.02, it is 2, not 5.
    m_velocity = Time::deltaTime > 0 ? (r.position - before) / Time::deltaTime : Vector3(0);
    return m_flags;
}

// speed.y is ignored. The drop is at least 0.05: a skin of 0.02 gives 0.04 and so 0.05, a skin of
// 0.05 gives 0.1.
bool CharacterController::SimpleMove(const Vector3& speed) {
    // Horizontal speed for this frame, plus a small push down so slopes and steps keep contact.
    Vector3 d(speed.x * Time::deltaTime, -std::max(skinWidth * 2, 0.05f), speed.z * Time::deltaTime);
    Move(d);
    return m_grounded;
}

int CharacterController::MoveOnGround(const Vector3& horizontal, float dt) {
    const Vector3 start = transform().position();
    const Vector3 flat(horizontal.x, 0, horizontal.z);
    const float len = glm::length(flat);
    // The most a step of this length can climb or drop on walkable ground.
    const float rise = len * std::tan(std::clamp(slopeLimit, 0.0f, 80.0f) * Deg2Rad) + skinWidth * 2 + 0.01f;
    int flags = 0;
    if (len > 1e-6f) {
        // Lifted first so the step goes over the slope instead of being cut short by it.
        flags |= Move({0, rise, 0}) & CollisionAbove;
        const float lifted = transform().position().y - start.y;
        flags |= Move(flat);
        const int down = Move({0, -(lifted + rise), 0});
        flags |= down;
        if (down & CollisionBelow) {
            m_fallSpeed = 0;
            m_grounded = true;
        } else {
            // Nothing walkable within reach: over an edge, it falls from here.
            m_grounded = false;
        }
    } else {
        flags |= Move({0, -(skinWidth * 2 + 0.01f), 0});
        if (flags & CollisionBelow) m_fallSpeed = 0;
    }
    if (!m_grounded && dt > 0) {
        m_fallSpeed += -Physics::gravity.y * dt;
        const int fall = Move({0, -m_fallSpeed * dt, 0});
        flags |= fall;
        if (fall & CollisionBelow) {
            m_fallSpeed = 0;
            m_grounded = true;
        }
    }
    m_flags = flags;
    m_velocity = dt > 0 ? (transform().position() - start) / dt : Vector3(0);
    m_groundGap = 0;
    if (m_grounded) {
        // The ground under the axis, found by a ray from the capsule's middle.
        const Vector3 mid = transform().TransformPoint(center);
        const float toBottom = std::max(height * 0.5f, radius);
        for (const RaycastHit& hit : Physics::RaycastAll(Ray{mid, Vector3(0, -1, 0)}, toBottom + radius,
                                                         collisionMask, QueryTriggerInteraction::Ignore)) {
            if (hit.collider == this) continue;
            m_groundGap = std::clamp(hit.distance - toBottom, 0.0f, radius);
            break;
        }
    }
    return flags;
}

STALLORA_REFLECT(CharacterController) {
    t.Base<Collider>();
    t.Field("center", &CharacterController::center);
    t.Field("radius", &CharacterController::radius);
    t.Field("height", &CharacterController::height);
    t.Field("slopeLimit", &CharacterController::slopeLimit);
    t.Field("skinWidth", &CharacterController::skinWidth);
    t.Field("collisionMask", &CharacterController::collisionMask);
}

} // namespace engine
