#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/enum_list.h"

// A place an animal walks to, with what it plays there: the approach while walking, then "in",
// the loop (`loopCount` times) and "out" (each an animation set of its queue; empty skips it).
class TargetObject : public engine::Behaviour {
public:
    float stopDistance = 0;
    float moveSpeed = 0.1f;
    int loopCount = 1;
    bool useRotation = false;
    engine::Vector3 rotation{0};
    std::string animQueueSetIdApproach, animQueueSetIdIn, animQueueSetIdLoop, animQueueSetIdOut;
};

#define STALLORA_FOLLOWER_STATES(X, R)                                                                       \
    X(Approaching, 0)                                                                                        \
    X(IdleIn, 1)                                                                                             \
    X(IdleLoop, 2)                                                                                           \
    X(IdleOut, 3)                                                                                            \
    X(WaitingForTarget, 4)
STALLORA_ENUM_CLASS(FollowerState, STALLORA_FOLLOWER_STATES);

class AnimationQueue;

// An animal (with an animation queue) that walks to target places and plays their animations
// there; give it the next target once NeedsNewTarget() says it is done.
class TargetFollower : public engine::Behaviour {
public:
    bool DEBUG = false;
    // Keep its own height (walk on the level).
    bool moveOnPlane = true;
    engine::Ref<TargetObject> lastTarget;
    FollowerState state = FollowerState::WaitingForTarget;
    FollowerState nextState = FollowerState::WaitingForTarget;

    // Where it walks; set it with SetTarget (content may name the first).
    engine::Ref<TargetObject> m_target;

    TargetObject* target() const { return m_target.get(); }
    void SetTarget(TargetObject* target);
    void Reset();
    bool NeedsNewTarget() const;
    bool AtTarget() const;
    // One follow step, then straight onto the target.
    void TeleportNow();

    void Start() override;
    void Update() override;

private:
    void Follow(float maxStep);
    void ApplyChange();
    void FaceTarget();
    AnimationQueue* Queue();
};
