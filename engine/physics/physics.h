#pragma once

#include <limits>
#include <vector>

#include "engine/physics/ray.h"

namespace engine {

class Collider;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Scene queries against the current world's colliders. Layer masks have bit n for layer n.
class Physics {
public:
    // Every layer except 2 ("Ignore Raycast").
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr int AllLayers = ~0;
    // An "unlimited" ray: longer than any scene, short enough for float precision.
    static constexpr float kMaxRayDistance = 10000.0f;

    static inline Vector3 gravity{0, -9.81f, 0};
    // Whether queries with UseGlobal see triggers.
    static inline bool queriesHitTriggers = true;

    // Nearest hit along the ray within maxDistance on the masked layers.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kMaxRayDistance,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kMaxRayDistance, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kMaxRayDistance,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kMaxRayDistance,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Whether anything lies on the segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders touching a sphere.
    static std::vector<Collider*>
    OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Brings collider poses in line with their transforms now (queries do this themselves).
    static void SyncTransforms();
};

} // namespace engine
