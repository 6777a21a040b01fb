#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "game/framework/camera_target.h"

// Drives the main camera: it rests on one CameraTarget (following its position) or fades from the
// current target to the next. A fade lasts sqrt(distance between the targets' objects) / speed
// seconds. Lives on the main camera's object; there is one.
class CameraControl : public engine::Component {
public:
    float defaultFadeSpeed = 6;
    // When both targets of a fade name a speed: true takes the smaller, false the larger.
    bool useSlowerFadeSpeedIfAmbiguous = false;

    // Created at start: the freely movable overview pose, and a scratch pose that freezes the
    // camera where it is.
    engine::Ref<CameraTarget> moveTarget;
    engine::Ref<CameraTarget> tempTarget;
    // What the camera rests on or fades away from, and what it fades to (none while resting).
    engine::Ref<CameraTarget> currentTarget;
    engine::Ref<CameraTarget> nextTarget;

    static inline engine::Single<CameraControl> instance;
    static CameraControl* GetInstance();

    // Starts a fade to the CameraTarget on the object.
    void SetTarget(engine::GameObject* target);
    // Fades back to the move target.
    void Overview();
    void InstantlySetTarget(CameraTarget* target);
    bool IsAtTarget(const CameraTarget* target) const;
    bool IsInOverview() const;
    // 1 in the overview, 0 at any other target, in between while fading into or out of it.
    float GetOverviewFactor() const;
    bool IsFading() const;
    void SkipFade();
    // Freezes the present pose into the temp target and makes it the current target.
    void UseTempTargetNow();
    void ResetMoveTarget();
    void MoveMoveTargetTo(CameraTarget* target);

    // The speed of the fade under way (or of a fade between these targets).
    float FadeSpeed() const;
    float fadeCurrent() const { return m_fadeCurrent; }
    CameraTarget* defaultTarget() const { return m_defaultTarget.get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    CameraTarget* CreateTarget(const char* name);
    void ApplyTarget(CameraTarget* target);
    static void Tell(CameraTarget* target, const char* message);

    engine::Ref<CameraTarget> m_defaultTarget;
    float m_distanceMultiplier = 0;
    float m_fadeCurrent = 0;
};
