/*
 * Static front for scene queries: calls go to the current physics world, and without one they
 * report no hit or an empty list. The overloads taking an origin and direction, and the line
 * casts, first turn their arguments into a Ray and a maximum distance. gravity and
 * queriesHitTriggers are shared settings that the physics world reads.
 */
#include "engine/physics/physics.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

// hit is written only when this returns true.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    PhysicsWorld* p = PhysicsWorld::Current();
    return p && p->Raycast(ray, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    // A ray without a direction points nowhere; Ray would otherwise pick +z for it.
    if (!(glm::length(direction) > 0)) return false;
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    PhysicsWorld* p = PhysicsWorld::Current();
    return p ? p->RaycastAll(ray, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction q) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction q) {
    float len = glm::length(end - start);
    // A segment of no length has no direction and hits nothing, even inside a collider.
    if (len <= 0) return false;
    // Ray normalizes end - start, and len as the maximum distance brings the end point back. The
    // world caps distances at kMaxRayDistance, so a longer segment is tested only that far.
    return Raycast(Ray(start, end - start), hit, len, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    PhysicsWorld* p = PhysicsWorld::Current();
    return p ? p->OverlapSphere(center, radius, layerMask, q) : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
    // Forced, so shape changes made since this frame's last sync are picked up even if no
    // transform moved.
    if (PhysicsWorld* p = PhysicsWorld::Current()) p->SyncTransforms(true);
}

// Same values as the initializers in physics.h; change both together.
STALLORA_STATIC_RESET({
    Physics::gravity = Vector3(0, -9.81f, 0);
    Physics::queriesHitTriggers = true;
});

} // namespace engine
