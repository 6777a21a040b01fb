/*
 * Walks an object to its target and takes it through the in, loop and out animations, one state at
 * a time. SetTarget and Start put the wish in nextState; Update sees it differ from state and
 * calls ApplyChange, which waits for the running animation set unless the object is leaving the
 * approach. Follow does the walking and asks for IdleIn on arrival. The cycle ends in
 * WaitingForTarget, ready for another target.
 */
#include "game/framework/target_follower.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/framework/animation_queue.h"

using engine::Log;

STALLORA_ENUM_NAMES(FollowerState, STALLORA_FOLLOWER_STATES);

STALLORA_REFLECT(TargetObject) {
    t.Field("stopDistance", &TargetObject::stopDistance);
    t.Field("moveSpeed", &TargetObject::moveSpeed);
    t.Field("loopCount", &TargetObject::loopCount);
    t.Field("useRotation", &TargetObject::useRotation);
    t.Field("rotation", &TargetObject::rotation);
    t.Field("animQueueSetIdApproach", &TargetObject::animQueueSetIdApproach);
    t.Field("animQueueSetIdIn", &TargetObject::animQueueSetIdIn);
    t.Field("animQueueSetIdLoop", &TargetObject::animQueueSetIdLoop);
    t.Field("animQueueSetIdOut", &TargetObject::animQueueSetIdOut);
}

STALLORA_REFLECT(TargetFollower) {
    t.Field("DEBUG", &TargetFollower::DEBUG);
    t.Field("moveOnPlane", &TargetFollower::moveOnPlane);
    t.Field("target", &TargetFollower::m_target);
    t.Field("lastTarget", &TargetFollower::lastTarget);
    t.Op("Reset", &TargetFollower::Reset);
}

AnimationQueue* TargetFollower::Queue() {
    return gameObject()->GetComponent<AnimationQueue>();
}

void TargetFollower::SetTarget(TargetObject* target) {
    if (!target) {
        // Both states change at once, past ApplyChange, so the queue is not touched here and
        // lastTarget keeps its value.
        state = nextState = FollowerState::WaitingForTarget;
        Log::Info("setting target to NULL");
        m_target = nullptr;
        return;
    }
    lastTarget = m_target;
    m_target = target;
    // During an approach the states stay equal, so the walk just bends to the new target, whose
    // approach set starts when the present one completes. During an idle state this replaces the
    // pending step, and the rest of the old cycle is dropped.
    nextState = FollowerState::Approaching;
    if (DEBUG) Log::Infof("setting target: {}", target->gameObject()->name);
}

void TargetFollower::Reset() {
    state = nextState = FollowerState::WaitingForTarget;
}

bool TargetFollower::NeedsNewTarget() const {
    // Both are tested because state still says WaitingForTarget between SetTarget and the
    // ApplyChange that follows it.
    return state == FollowerState::WaitingForTarget && nextState == FollowerState::WaitingForTarget;
}

bool TargetFollower::AtTarget() const {
    TargetObject* t = m_target.get();
    if (!t) return false;
    engine::Vector3 to = t->transform().position();
    const engine::Vector3 me = transform().position();
    // Levelling the heights makes stopDistance a distance along the ground; otherwise a target
    // higher up might never count as reached.
    if (moveOnPlane) to.y = me.y;
    return glm::length(to - me) <= t->stopDistance;
}

void TargetFollower::FaceTarget() {
    TargetObject* t = m_target.get();
    if (!t) return;
    engine::Vector3 d = t->transform().position() - transform().position();
    d.y = 0;
    // With no level offset there is no heading to take, so the present rotation stays.
    if (glm::length(d) < 1e-5f) return;
    // Yaw in degrees, measured from +z towards +x: a target straight along +x gives 90.
    transform().SetRotation(engine::Euler({0, std::atan2(d.x, d.z) * 57.29578f, 0}));
}

void TargetFollower::Start() {
    FaceTarget();
    // Starts the walk to a target that content has set without SetTarget; a state already under
    // way is left alone.
    if (m_target && NeedsNewTarget()) nextState = FollowerState::Approaching;
}

void TargetFollower::Follow(float maxStep) {
    TargetObject* t = m_target.get();
    if (!t || !t->gameObject()->activeInHierarchy()) {
        Log::Info("no target to follow");
        return;
    }
    if (!AtTarget()) {
        FaceTarget();
        engine::Vector3 to = t->transform().position();
        const engine::Vector3 me = transform().position();
        if (moveOnPlane) to.y = me.y;
        const engine::Vector3 d = to - me;
        const float len = glm::length(d);
        // With 5 units left and a maxStep of 2, it goes 2/5 of the way, then has 3 and 1 left; the
        // last step lands on the target instead of passing it.
        transform().SetPosition(len <= maxStep ? to : me + d / len * maxStep);
    }
    // Tested again after the move, so an arrival is noted in the same frame.
    if (AtTarget()) {
        if (DEBUG) Log::Info("reached target");
        nextState = FollowerState::IdleIn;
    }
}

void TargetFollower::TeleportNow() {
    // This step turns the object to the target while there is still an offset to take the heading
    // from; after the jump there is none.
    Follow(m_target ? m_target->moveSpeed * engine::Time::timeScale * engine::Time::deltaTime * 30 : 0);
    if (TargetObject* t = m_target.get()) {
        engine::Vector3 to = t->transform().position();
        if (moveOnPlane) to.y = transform().position().y;
        transform().SetPosition(to);
    }
    nextState = FollowerState::IdleIn;
}

void TargetFollower::ApplyChange() {
    AnimationQueue* queue = Queue();
    TargetObject* t = m_target.get();
    FollowerState want = nextState;
    // A target already within stopDistance needs no walk, so its approach set is not queued.
    if (want == FollowerState::Approaching && AtTarget()) want = FollowerState::IdleIn;
    // The approach lasts as long as the walk, not the clip, so it is cut short. Other sets play
    // out: the early return leaves nextState as it is, and the next Update tries again.
    const bool leaving = state == FollowerState::Approaching;
    if (leaving) {
        if (queue) queue->SkipAnimation();
    } else if (queue && !queue->IsAnimationComplete()) {
        return; // the running set ends first
    }
    if (DEBUG) Log::Infof("applying follower state: {} -> {}", engine::EnumToString(state), engine::EnumToString(want));
    const FollowerState from = state;
    state = want;
    // Equal states mean nothing is pending, which is where Approaching and WaitingForTarget rest;
    // the idle cases below set nextState again to keep the chain going.
    nextState = want;
    auto queueSet = [&](const std::string& id, int times = 1) {
        if (!queue || id.empty()) return;
        for (int i = 0; i < times; ++i) queue->QueueAnimationSet(id);
    };
    switch (want) {
    case FollowerState::Approaching:
        if (t) queueSet(t->animQueueSetIdApproach);
        break;
    case FollowerState::IdleIn:
        if (t && !t->animQueueSetIdIn.empty()) {
            queueSet(t->animQueueSetIdIn);
            nextState = FollowerState::IdleLoop;
        } else {
            state = FollowerState::IdleIn;
            nextState = FollowerState::IdleLoop;
        }
        break;
    case FollowerState::IdleLoop:
        if (from != FollowerState::IdleIn) Log::Warning("can only go to idle-loop from idle-in");
        if (t && !t->animQueueSetIdLoop.empty()) {
            // A loopCount of 3 queues the set three times; 0 or less still plays it once.
            queueSet(t->animQueueSetIdLoop, std::max(1, t->loopCount));
            nextState = FollowerState::IdleOut;
        } else {
            state = nextState = FollowerState::WaitingForTarget;
        }
        break;
    case FollowerState::IdleOut:
        if (from != FollowerState::IdleLoop) Log::Warning("not in loop state (cannot enter idle-out state)");
        if (t && !t->animQueueSetIdOut.empty()) queueSet(t->animQueueSetIdOut);
        nextState = FollowerState::WaitingForTarget;
        // With nothing to play, state moves on now, so NeedsNewTarget is true in this frame and
        // not the next.
        if (!t || t->animQueueSetIdOut.empty()) state = FollowerState::WaitingForTarget;
        break;
    case FollowerState::WaitingForTarget:
        break;
    }
}

void TargetFollower::Update() {
    if (nextState != state) ApplyChange();
    TargetObject* t = m_target.get();
    if (state == FollowerState::Approaching) {
        if (AnimationQueue* queue = Queue(); queue && queue->IsAnimationComplete() && t) {
            // The approach loops while it walks.
            queue->ClearQueue();
            queue->StopAnimation();
            if (!t->animQueueSetIdApproach.empty()) queue->QueueAnimationSet(t->animQueueSetIdApproach);
        }
        // moveSpeed is the step per frame at 30 frames a second: 0.1 with a deltaTime of 1/30 and
        // a timeScale of 1 moves 0.1 units.
        Follow(t ? t->moveSpeed * engine::Time::timeScale * engine::Time::deltaTime * 30 : 0);
    }
    // Set anew each frame of these two states, replacing the heading that FaceTarget left from the
    // walk.
    if ((state == FollowerState::IdleIn || state == FollowerState::IdleLoop) && t && t->useRotation)
        transform().SetEulerAngles(t->rotation);
}
