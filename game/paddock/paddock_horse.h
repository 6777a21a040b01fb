#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/input/gestures.h"

namespace engine {
class Animation;
class AudioClip;
class AudioSource;
class BoxCollider;
class GameObject;
} // namespace engine
class CameraTarget;
class HorseTemplate;
class Paddock;
class PaddockWP;

// One horse out on the paddock: it walks between waypoints with a smooth start and turn, grazes,
// drinks and shakes while it stands, and plays the care actions the paddock's menu starts. The
// paddock decides when and where it walks; the horse carries the walk out and reports back.
class PaddockHorse : public engine::Behaviour {
public:
    using Report = std::function<void()>;

    engine::Ref<Paddock> m_Paddock;
    engine::Ref<HorseTemplate> m_HorseTemplate;
    engine::Ref<engine::Animation> m_HorseAni;
    engine::Ref<engine::BoxCollider> m_HorseCollider;
    engine::Ref<engine::AudioSource> m_Audio;
    std::shared_ptr<engine::AudioClip> m_SfxAppleEat;
    engine::Ref<CameraTarget> m_HorseCamera, m_FeedCamera, m_StrokeCamera, m_HayrackCamera, m_RollCamera;
    engine::Ref<engine::GameObject> m_HeadBone;
    engine::Ref<engine::GameObject> m_HeartsParticle;
    engine::Ref<PaddockWP> m_CurrentWp, m_TargetWp;
    bool m_Move = false;
    bool m_Rotate = false;
    bool m_Pause = false;
    float m_WalkAcceleration = 1, m_WalkSpeedMax = 1.15f, m_CurrentWalkSpeed = 0;
    float m_RotateAcceleration = 1, m_RotateSpeed = 1.15f, m_CurrentRotateSpeed = 0;
    // Beyond this angle to the target (degrees) the horse turns on the spot before it steps on:
    // walking on while turning would circle a target close behind it for ever.
    float m_TurnOnSpotAngle = 60;
    Report m_ReportReached, m_SavedReportReached;
    std::string m_HorseAction;
    int m_StrokeState = 0;
    float m_CurrentCurrentStroke = 0;
    float m_MaxStrokeTime = 2;
    // Seconds a standing horse rests between grazing, shaking and looking about.
    float m_MinIdleTime = 1.5f, m_MaxIdleTime = 3.5f;

    void Init(Paddock* paddock);
    void SetCameraOffset(engine::Vector3 offset);
    void SetTo(PaddockWP* waypoint);
    PaddockWP* GetCurrentWP() const { return m_CurrentWp.get(); }
    bool IsMoving() const { return m_Move; }
    void MoveTo(PaddockWP* waypoint, Report report);
    void PauseMove(bool pause);
    void StartAction(const std::string& action);
    void EatApple();
    // Clears the action and its pending end, so no late end reaches the paddock.
    void CancelAction();
    // The tap message the paddock sends to the touched collider.
    void OnMouseUp();
    // Whether it is walking, playing an action or grazing, drinking or shaking: a horse that is
    // none of these stands idle.
    bool IsBusy() const;
    // What it does while standing ("graze", "drink", "shake", "idle").
    const std::string& idleActivity() const { return m_idleClip; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void UpdateWalk(float dt);
    void UpdateStroke();
    void UpdateIdle(float dt);
    void Arrive();
    void GoToHayrack();
    void PlayOnce(const std::string& clip, float extra);
    void EndAfter(float seconds);
    engine::Routine EndActionIn(float seconds);
    float ClipLength(const std::string& clip) const;
    void CrossFade(const std::string& clip, float fade = 0.3f);
    void StartIdle(const std::string& clip, float seconds);
    void ParkHearts();

    struct TargetPose {
        engine::Ref<CameraTarget> target;
        engine::Vector3 offset{0}, rotation{0};
    };
    std::array<TargetPose, 5> m_poses{};
    engine::Coroutine m_endRoutine;
    engine::GestureSubscription m_fingers;
    bool m_fingerDown = false, m_fingerMoved = false, m_fingerUp = false;
    engine::Vector2 m_fingerPos{0};
    std::string m_idleClip = "idle";
    // At a hay rack or the trough the horse turns to face it.
    bool m_turnToFace = false;
    float m_faceYaw = 0;
    float m_idleLeft = 0;
};
