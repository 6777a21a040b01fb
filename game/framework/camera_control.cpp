/*
 * Moves the camera between target poses, with m_fadeCurrent as the shared progress from 0 (resting
 * or not yet started) to 1 (arrived). SetTarget only records the next target and a length factor;
 * Update then advances the progress, blends the two poses and has ApplyTarget make the next target
 * the current one. Instant jumps and skipped fades also end in ApplyTarget, so current target,
 * next target and progress change together. Awake has to create the helper targets first, since
 * the overview and the freezing of a pose work on them.
 */
#include "game/framework/camera_control.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

STALLORA_REFLECT(CameraControl) {
    t.Field("defaultFadeSpeed", &CameraControl::defaultFadeSpeed);
    t.Field("useSlowerFadeSpeedIfAmbiguous", &CameraControl::useSlowerFadeSpeedIfAmbiguous);
    t.Op("Overview", &CameraControl::Overview);
    t.Op("SkipFade", &CameraControl::SkipFade);
    t.Op("UseTempTargetNow", &CameraControl::UseTempTargetNow);
    t.Op("ResetMoveTarget", &CameraControl::ResetMoveTarget);
    // Before the components that hand it targets, so a target asked for during Update starts
    // fading in the next frame.
    t.Order(-100);
}

CameraControl* CameraControl::GetInstance() {
    return instance.get();
}

CameraTarget* CameraControl::CreateTarget(const char* name) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(transform().position());
    if (engine::Transform* parent = transform().parent()) {
        g->transform().SetParent(parent, true);
    } else if (gameObject()->dontDestroyOnLoad()) {
        // A root camera that survives scene loads keeps its targets too.
        if (engine::World* w = engine::World::current()) w->DontDestroyOnLoad(g);
    }
    auto* t = g->AddComponent<CameraTarget>();
    t->rotation = transform().eulerAngles();
    // A new CameraTarget has a non-zero offset, which would shift this one away from the camera's
    // own position.
    t->offset = Vector3(0);
    return t;
}

void CameraControl::Awake() {
    // An instance that fails the claim creates no targets, and OnDestroy leaves early for it in
    // the same way.
    if (!instance.Claim(this)) return;
    m_defaultTarget = CreateTarget("CameraDefaultTarget");
    moveTarget = CreateTarget("CameraMoveTarget");
    tempTarget = CreateTarget("TempTarget");
    ApplyTarget(moveTarget.get());
}

void CameraControl::OnDestroy() {
    if (!instance.Release(this)) return;
    engine::World* w = engine::World::current();
    for (auto* t : {m_defaultTarget.get(), moveTarget.get(), tempTarget.get()})
        if (t && w) w->Destroy(t->gameObject());
}

void CameraControl::Tell(CameraTarget* target, const char* message) {
    if (target && target->gameObject()) target->gameObject()->SendMessage(message);
}

// Ends any fade and snaps to the pose. The message goes out last, so its receiver finds the target
// already current and the camera in place.
void CameraControl::ApplyTarget(CameraTarget* target) {
    if (!target) return;
    currentTarget = target;
    nextTarget.reset();
    m_fadeCurrent = 0;
    transform().SetPositionAndRotation(target->GetPosition(), engine::Euler(target->GetRotation()));
    Tell(target, "OnIsTarget");
}

void CameraControl::SetTarget(GameObject* target) {
    if ((nextTarget && nextTarget->gameObject() == target) ||
        (currentTarget && currentTarget->gameObject() == target))
        return;
    // Sent before the temp target can take over below; afterwards currentTarget would no longer be
    // the one that is losing the camera.
    Tell(currentTarget.get(), "OnTargetLost");
    if (m_fadeCurrent > 0) {
        // Continue from wherever the camera is now, not from the old start.
        UseTempTargetNow();
        m_fadeCurrent = 0;
    }
    CameraTarget* next = target ? target->GetComponent<CameraTarget>() : nullptr;
    if (!next) return;
    nextTarget = next;
    const Vector3 from = currentTarget ? currentTarget->transform().position() : transform().position();
    // The root keeps long trips from taking proportionally longer: 16 units give a factor of 4,
    // which at speed 6 lasts 4 / 6, about 0.67 s, while 64 units take only twice that.
    m_distanceMultiplier = std::sqrt(glm::length(next->transform().position() - from));
}

void CameraControl::Overview() {
    if (moveTarget) SetTarget(moveTarget->gameObject());
}

void CameraControl::InstantlySetTarget(CameraTarget* target) {
    if (!target) {
        engine::Log::Warning("instantly set target without a target");
        return;
    }
    Tell(currentTarget.get(), "OnTargetLost");
    ApplyTarget(target);
}

bool CameraControl::IsAtTarget(const CameraTarget* target) const {
    // A fade that was asked for but not yet advanced by Update still counts as being at the old
    // target.
    return target && currentTarget.get() == target && m_fadeCurrent <= 0;
}

bool CameraControl::IsInOverview() const {
    return IsAtTarget(moveTarget.get());
}

float CameraControl::GetOverviewFactor() const {
    if (!moveTarget) return 0;
    if (IsAtTarget(moveTarget.get())) return 1;
    // Fading in, the progress is the factor itself; fading out it is the remainder, so 0.25 of the
    // way out gives 0.75.
    if (nextTarget && nextTarget == moveTarget) return m_fadeCurrent;
    if (currentTarget == moveTarget) return 1 - m_fadeCurrent;
    return 0;
}

bool CameraControl::IsFading() const {
    return m_fadeCurrent != 0;
}

void CameraControl::SkipFade() {
    if (nextTarget)
        ApplyTarget(nextTarget.get());
    else
        engine::Log::Warning("skip fade cannot be done without next target");
}

void CameraControl::UseTempTargetNow() {
    if (!tempTarget) return;
    tempTarget->transform().SetPosition(transform().position());
    tempTarget->rotation = transform().eulerAngles();
    tempTarget->offset = Vector3(0);
    if (currentTarget && currentTarget != tempTarget) {
        tempTarget->fadeSpeedTo = currentTarget->fadeSpeedTo;
        tempTarget->fadeSpeedFrom = currentTarget->fadeSpeedFrom;
    }
    currentTarget = tempTarget;
}

void CameraControl::ResetMoveTarget() {
    MoveMoveTargetTo(m_defaultTarget.get());
}

// Copies the pose and its window fit but not the fade speeds. If the camera is resting on the move
// target, the next Update takes over the position only, not the rotation.
void CameraControl::MoveMoveTargetTo(CameraTarget* target) {
    if (!moveTarget || !target) return;
    moveTarget->rotation = target->rotation;
    moveTarget->offset = target->offset;
    moveTarget->fitAspect = target->fitAspect;
    moveTarget->fitDepth = target->fitDepth;
    moveTarget->transform().SetPosition(target->transform().position());
}

// -1 means that a side has no wish. With from = 2 and to = 5 the result is 5, or 2 when
// useSlowerFadeSpeedIfAmbiguous is set; with from = -1 it is 5 either way.
float CameraControl::FadeSpeed() const {
    const float from = currentTarget ? currentTarget->fadeSpeedFrom : -1;
    const float to = nextTarget ? nextTarget->fadeSpeedTo : -1;
    if (from == -1 && to == -1) return defaultFadeSpeed;
    if (from == -1) return to;
    if (to == -1) return from;
    return useSlowerFadeSpeedIfAmbiguous ? std::min(from, to) : std::max(from, to);
}

void CameraControl::Update() {
    if (!nextTarget) {
        // Resting: follow a moving target's position; the orientation stays.
        if (currentTarget) transform().SetPosition(currentTarget->GetPosition());
        return;
    }
    // Progress 1 has already been shown as a blend in the frame before; this frame makes the
    // arrival official. Without a current target there is nothing to blend from, so the camera
    // jumps.
    if (m_fadeCurrent >= 1 || !currentTarget) {
        ApplyTarget(nextTarget.get());
        return;
    }
    const float step = FadeSpeed() * engine::Time::deltaTime;
    if (step > 0) {
        // Two targets at the same spot: the rate is unbounded, the fade completes at once.
        m_fadeCurrent += m_distanceMultiplier > 0 ? step / m_distanceMultiplier : 1.0f;
        m_fadeCurrent = std::clamp(m_fadeCurrent, 0.0f, 1.0f);
    }
    const float t = m_fadeCurrent;
    // Both poses are read anew in each frame, so the fade stays right when either target moves,
    // and goes on tracking them even while the step is zero.
    const Vector3 pos = glm::mix(currentTarget->GetPosition(), nextTarget->GetPosition(), t);
    const Quaternion a = engine::Euler(currentTarget->GetRotation());
    Quaternion b = engine::Euler(nextTarget->GetRotation());
    if (glm::dot(a, b) < 0) b = -b; // the shortest way round
    // A weighted sum of two unit quaternions is shorter than one and has to be normalized to be a
    // rotation again. The sign flip above also keeps the sum away from zero length.
    const Quaternion rot = glm::normalize(Quaternion(a * (1 - t) + b * t));
    transform().SetPositionAndRotation(pos, rot);
}
