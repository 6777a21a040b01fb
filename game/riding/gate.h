#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/audio/e_sound.h"
#include "game/riding/walk_type.h"

namespace engine {
class Animation;
class AudioSource;
class BoxCollider;
class GameObject;
} // namespace engine
class RidingHorse;

// One gate of a course: the horse must pass its box in an allowed gait and heading.
class Gate : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider> triggerBox;
    bool passedCorrectly = false;
    bool passedWrong = false;
    std::vector<WalkType> allowedWalkTypes;
    std::string messageLocaId;
    ESound soundPassedGate = ESound::RidingGatePassed;
    ESound soundFailedGate = ESound::RidingGateFailed;
    engine::Ref<engine::GameObject> arrowsToGate;
    float angleRange = 90;

    void SetArrowsVisible(bool visible);
    bool IsInTrigger() const;
    bool IsAngleCorrect() const;
    bool IsCurrentRunModeAllowed() const;
    // Whether a point lies in a box collider (its own pose and scale).
    static bool InBox(const engine::BoxCollider* box, const engine::Vector3& point);

    void Awake() override;
    void Update() override;

protected:
    RidingHorse* Horse() const;
    mutable engine::Ref<RidingHorse> m_horse;
    bool enteredTrigger = false;
};

// A part of a jump that falls when the jump is knocked.
struct TumbleAnimObject {
    engine::Ref<engine::Animation> animObject;
    std::string animName;
};

// A jump: judged by where the horse lands. A horse that runs into it without jumping knocks it
// down.
class JumpGate : public Gate {
public:
    engine::Ref<engine::BoxCollider> landingZone;
    bool hasLanded = false;
    std::vector<TumbleAnimObject> tumbleObjects;
    engine::Ref<engine::AudioSource> tumbleSound;
    // The solid parts of the jump (poles and stands); they go on the horse's jump layer, and
    // fallen poles stop being solid.
    engine::Ref<engine::GameObject> obstacle;

    bool CanJumpNow() const;
    void EndJump();
    bool knockedDown() const { return m_fallen; }

    void Awake() override;
    void Update() override;

private:
    void Tumble();
    // The knocked poles drop off their cups to the ground.
    engine::Routine FallPoles();
    bool m_fallen = false;
};

// A marker that a course builder places: replaced by a gate template when the course is made.
class GateWrapper : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gateTemplate;

    void Apply();
    Gate* CreateGate();
};
