#pragma once

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;

// The world's physics: keeps the colliders' shapes and poses, steps rigid bodies, finds trigger
// entries after each step and delivers them once the step is over.
class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The physics of a world (made on first use when the runtime did not install one).
    static PhysicsWorld* Of(World* world);
    static PhysicsWorld* Current() { return Of(World::current()); }

    void FixedStep() override;
    void AfterFixedStep() override;

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                       QueryTriggerInteraction q);
    bool RaycastOne(const Collider* c, const Ray& ray, RaycastHit& hit, float maxDistance);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                         QueryTriggerInteraction q);
    Bounds BoundsOf(const Collider* c);
    // Moves a character capsule with sliding; returns the new position of its object.
    struct MoveResult {
        Vector3 position{0, 0, 0};
        bool below = false, sides = false, above = false;
    };
    MoveResult MoveCharacter(CharacterController* cc, const Vector3& delta);
    void SyncTransforms(bool force = false);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace engine
