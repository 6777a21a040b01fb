/*
 * Hands each requested move to the physics world, which sweeps the capsule and places the object,
 * then keeps what was touched and how fast it really went. SimpleMove goes through Move and adds a
 * downward push.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"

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

STALLORA_REFLECT(CharacterController) {
    t.Base<Collider>();
    t.Field("center", &CharacterController::center);
    t.Field("radius", &CharacterController::radius);
    t.Field("height", &CharacterController::height);
    t.Field("slopeLimit", &CharacterController::slopeLimit);
    t.Field("skinWidth", &CharacterController::skinWidth);
}

} // namespace engine
