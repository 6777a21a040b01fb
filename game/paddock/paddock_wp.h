#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class PaddockHorse;

// A place in the paddock a horse can walk to. Plain waypoints (empty `m_PlayAnimationOnReach`)
// are where horses wander; "hayrack" and "drink" mark the places at the racks and the trough.
class PaddockWP : public engine::Behaviour {
public:
    std::string m_PlayAnimationOnReach;
    // A walk here ends once the squared distance to the horse is below this.
    float m_StopDistanceSqr = 0.5f;
    engine::Ref<PaddockHorse> m_OccupiedHorse;

    // Layers that block a walk's straight line (the horses' tap boxes).
    static inline int blockingLayers = 1 << 8;
    // Half the width of a walking horse: a walk needs a clear lane this wide, not only a clear
    // centre line, or horses brush through each other.
    static inline float laneHalfWidth = 0.45f;
    // Height of the lane above the ground (through the horses' bodies, clear of the grass).
    static inline float laneHeight = 0.9f;

    void OnDestroy() override;

    // The waypoints of the running paddock. Built per scene, so that no visit walks to the
    // waypoints of an earlier one.
    static std::vector<engine::Ref<PaddockWP>>& Connections();
    // Collects the waypoints below a parent (the paddock calls it at start).
    static void CollectConnections(engine::GameObject* parent);

    // A random free waypoint of that kind in clear sight of this one, or none.
    PaddockWP* GetRandomTarget(const std::string& targetAni);
    // A random free waypoint of that kind in clear sight of the horse, or none.
    static PaddockWP* GetRandomTargetFromHorse(PaddockHorse* horse, const std::string& targetAni);
    // Whether the lane from one point to another is clear of horses.
    static bool LaneClear(engine::Vector3 from, engine::Vector3 to);

    bool IsOccupied() const { return static_cast<bool>(m_OccupiedHorse); }
    void SetOccupied(PaddockHorse* horse);

private:
    static PaddockWP* RandomFrom(engine::Vector3 from, const PaddockWP* self, PaddockHorse* ignore,
                                 const std::string& targetAni);
};
