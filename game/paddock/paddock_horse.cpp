/*
 * Runs one horse on the paddock: walking between waypoints, idling on its own, and the actions
 * started from the menu. A walk goes from MoveTo through UpdateWalk each frame to Arrive, which
 * settles the horse and then calls the report passed in with the walk. An action starts in
 * StartAction or EatApple, and a timed coroutine later tells the Paddock that it is over. m_Move,
 * m_Pause and m_HorseAction together decide in Update which of walking, stroking and idling runs.
 * Init must come first, because without a Paddock Update does nothing.
 */
#include "game/paddock/paddock_horse.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/event_system.h"
#include "game/core/game.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_target.h"
#include "game/horses/horse_template.h"
#include "game/paddock/paddock.h"
#include "game/paddock/paddock_wp.h"

using engine::Log;
using engine::Vector3;

// Binds scene data and the tap event to members by string name. The paddock reference and the
// walking and action state are absent here because Init and the methods below fill them at run
// time.
STALLORA_REFLECT(PaddockHorse) {
    t.Field("m_SfxAppleEat", &PaddockHorse::m_SfxAppleEat);
    t.Field("m_HorseCamera", &PaddockHorse::m_HorseCamera);
    t.Field("m_FeedCamera", &PaddockHorse::m_FeedCamera);
    t.Field("m_StrokeCamera", &PaddockHorse::m_StrokeCamera);
    t.Field("m_HayrackCamera", &PaddockHorse::m_HayrackCamera);
    t.Field("m_RollCamera", &PaddockHorse::m_RollCamera);
    t.Field("m_HeadBone", &PaddockHorse::m_HeadBone);
    t.Field("m_HeartsParticle", &PaddockHorse::m_HeartsParticle);
    t.Field("m_WalkAcceleration", &PaddockHorse::m_WalkAcceleration);
    t.Field("m_WalkSpeedMax", &PaddockHorse::m_WalkSpeedMax);
    t.Field("m_RotateAcceleration", &PaddockHorse::m_RotateAcceleration);
    t.Field("m_RotateSpeed", &PaddockHorse::m_RotateSpeed);
    t.Field("m_TurnOnSpotAngle", &PaddockHorse::m_TurnOnSpotAngle);
    t.Field("m_MaxStrokeTime", &PaddockHorse::m_MaxStrokeTime);
    t.Field("m_MinIdleTime", &PaddockHorse::m_MinIdleTime);
    t.Field("m_MaxIdleTime", &PaddockHorse::m_MaxIdleTime);
    t.Op("OnMouseUp", &PaddockHorse::OnMouseUp);
}

namespace {
// Radians per degree: multiplying by it gives radians, dividing by it gives degrees.
constexpr float kRad = 3.14159265358979f / 180.0f;
// Far outside the paddock, so that the hearts are out of view while nobody strokes the horse.
const Vector3 kParked{-1000, -1000, -1000};

// Heading about the vertical axis in degrees, 0 along +z.
float Yaw(Vector3 v) {
    // x comes first so that the angle starts at +z: a direction of (1, 0, 0) gives 90, (0, 0, -1)
    // gives 180.
    return std::atan2(v.x, v.z) / kRad;
}
// Brings an angle into -180 up to but not including 180, so a difference of headings gives the
// shorter way round: 350 becomes -10, -190 becomes 170. std::fmod keeps the sign of its input,
// hence the correction for negative results.
float Wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}
// The same for headings in 0 to 360: -10 becomes 350.
float Wrap360(float deg) {
    deg = std::fmod(deg, 360.0f);
    return deg < 0 ? deg + 360.0f : deg;
}
// Turns v about the vertical axis in the sense that Yaw measures: (0, 0, 1) turned by 90 becomes
// (1, 0, 0), whose Yaw is 90. Height is kept.
Vector3 RotateY(Vector3 v, float deg) {
    const float c = std::cos(deg * kRad), s = std::sin(deg * kRad);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
// Gives up a waypoint only while this horse is the one holding it. Callers can therefore pass null
// or a waypoint already released, and a claim made by another horse since then stays intact.
void Free(PaddockWP* wp, PaddockHorse* horse) {
    if (wp && wp->m_OccupiedHorse.get() == horse) wp->SetOccupied(nullptr);
}
} // namespace

// ---------------------------------------------------------------- set-up

void PaddockHorse::Init(Paddock* paddock) {
    // Fetched before the paddock test, as the template case needs it too, to switch the collider
    // off.
    m_HorseCollider = gameObject()->GetComponent<engine::BoxCollider>();
    if (!paddock) {
        // A template standing on its own in a scene: it stays still.
        if (m_HorseCollider) m_HorseCollider->SetEnabled(false);
        engine::World::current()->Destroy(this);
        return;
    }
    m_Paddock = paddock;
    m_Audio = gameObject()->GetComponent<engine::AudioSource>();
    m_HorseTemplate = gameObject()->GetComponentInChildren<HorseTemplate>(true);
    if (HorseTemplate* tmpl = m_HorseTemplate.get()) {
        engine::World* world = engine::World::current();
        // The stable and ghost models go for good; the riding model stays and supplies the
        // animation used below.
        if (tmpl->horseStable) world->DestroyImmediate(tmpl->horseStable.get());
        if (tmpl->ghostHorse) world->DestroyImmediate(tmpl->ghostHorse.get());
        for (const auto& hide : tmpl->hideObjects)
            if (hide) hide->SetActive(false);
        if (tmpl->horseRide) m_HorseAni = tmpl->horseRide->GetComponentInChildren<engine::Animation>(true);
    }
    if (!m_HorseAni) Log::Warningf("the paddock horse {} has no animation", gameObject()->name);
    CrossFade("idle", 0);
    // Must list the targets in the order of m_poses. Each target's own offset and rotation are
    // copied as its pose for a horse at heading 0, because LateUpdate overwrites the target every
    // frame and would otherwise turn an already turned value.
    const engine::Ref<CameraTarget>* targets[] = {&m_HorseCamera, &m_FeedCamera, &m_StrokeCamera, &m_HayrackCamera,
                                                  &m_RollCamera};
    for (size_t i = 0; i < m_poses.size(); ++i) {
        m_poses[i].target = *targets[i];
        if (CameraTarget* t = targets[i]->get()) m_poses[i].offset = t->offset, m_poses[i].rotation = t->rotation;
    }
    ParkHearts();
    // Neighbours do not graze in step.
    StartIdle("idle", engine::Random::Range(0.2f, m_MaxIdleTime));
}

// Shifts the stored poses, not the targets, so it takes effect at the next LateUpdate. Call it
// after Init, which would overwrite the shift; a second call adds to the first.
void PaddockHorse::SetCameraOffset(Vector3 offset) {
    for (TargetPose& pose : m_poses) pose.offset += offset;
}

// Puts the horse on a waypoint at once, without a walk or a report. An earlier waypoint is not
// released here, so this suits a horse that holds none yet.
void PaddockHorse::SetTo(PaddockWP* waypoint) {
    if (!waypoint) return;
    transform().SetPosition(waypoint->transform().position());
    m_CurrentWp = waypoint;
    waypoint->SetOccupied(this);
}

// ---------------------------------------------------------------- walking

void PaddockHorse::MoveTo(PaddockWP* waypoint, Report report) {
    // With no waypoint nothing changes and the report is dropped uncalled.
    if (!waypoint) return;
    m_TargetWp = waypoint;
    m_Move = true;
    m_turnToFace = false;
    // The target is claimed at the start of the walk, while the old waypoint stays claimed until
    // Arrive. A walking horse thus holds both ends.
    waypoint->SetOccupied(this);
    m_ReportReached = std::move(report);
    m_CurrentWalkSpeed = 0;
    m_CurrentRotateSpeed = 0;
    m_idleClip = "idle";

    const float old = Wrap360(transform().eulerAngles().y);
    Vector3 to = waypoint->transform().position() - transform().position();
    // Headings and distances are taken on the flat, so a difference in height does not count.
    to.y = 0;
    float now = old;
    if (glm::length(to) > 1e-4f) {
        const float delta = Wrap180(Yaw(to) - old);
        // The first turn is made at once but capped at half a radian, about 28.6 degrees. A horse
        // at heading 0 with its target at 90 jumps to 28.6; the other 61.4 are positive, so it
        // takes the right-hand step and UpdateWalk turns the rest.
        now = Wrap360(old + std::clamp(delta, -0.5f / kRad, 0.5f / kRad));
        transform().SetRotation(engine::Euler({0, now, 0}));
    }
    Log::Infof("old: {} newrot: {}", old, now);
    m_Rotate = true;
    // A step to the side the horse turns to; the straight walk follows once it faces the target.
    const float turn = glm::length(to) > 1e-4f ? Wrap180(Yaw(to) - now) : 0;
    if (turn > 0) {
        Log::Info("right");
        CrossFade("schritt_R");
    } else {
        Log::Info("left");
        CrossFade("schritt_L");
    }
}

// One frame of walking: turn towards the target, then move along the new forward direction, unless
// too much of the turn is left.
void PaddockHorse::UpdateWalk(float dt) {
    PaddockWP* target = m_TargetWp.get();
    if (!target) {
        // The waypoint went away under the horse: stand where it is.
        m_Move = false;
        CrossFade("idle");
        // The report is still called, since whoever started the walk waits for it to end.
        if (Report r = std::move(m_ReportReached)) r();
        return;
    }
    Vector3 pos = transform().position();
    Vector3 to = target->transform().position() - pos;
    to.y = 0;
    if (glm::dot(to, to) < target->m_StopDistanceSqr) {
        Arrive();
        return;
    }
    const float yaw = transform().eulerAngles().y;
    const float delta = Wrap180(Yaw(to) - yaw);
    // m_RotateSpeed is in radians a second: a speed of 1 over a 0.02 second frame allows about
    // 1.15 degrees.
    const float maxTurn = m_RotateSpeed * dt / kRad;
    transform().SetRotation(engine::Euler({0, Wrap360(yaw + std::clamp(delta, -maxTurn, maxTurn)), 0}));
    // What remains after this frame's turn. Above m_TurnOnSpotAngle the horse stands and turns;
    // below it the horse already moves, and the turning clip gives way to the straight one only
    // under 2 degrees. The gap between the two limits keeps the clips from flickering.
    const float left = std::fabs(delta) - std::min(std::fabs(delta), maxTurn);
    if (left > m_TurnOnSpotAngle) {
        // Far round: turn on the spot first, with the turning step.
        m_CurrentWalkSpeed = 0;
        if (!m_Rotate) {
            m_Rotate = true;
            CrossFade(delta > 0 ? "schritt_R" : "schritt_L");
        }
        return;
    }
    if (m_Rotate && left < 2.0f) {
        CrossFade("schritt");
        m_Rotate = false;
    }
    m_CurrentWalkSpeed = std::min(m_CurrentWalkSpeed + m_WalkAcceleration * dt, m_WalkSpeedMax);
    // Never past the waypoint in one frame.
    const float step = std::min(m_CurrentWalkSpeed * dt, glm::length(to));
    pos += transform().forward() * step;
    // The height is taken from the target at once rather than blended along the way.
    pos.y = target->transform().position().y;
    transform().SetPosition(pos);
}

// Ends the walk and picks what the horse does at the waypoint, depending on the place and on
// whether an action is running.
void PaddockHorse::Arrive() {
    PaddockWP* target = m_TargetWp.get();
    m_Move = false;
    m_Rotate = false;
    CrossFade("idle");
    // Taken out and cleared before it is called, because the report may start the next walk
    // through MoveTo, which stores a new one.
    Report report = std::move(m_ReportReached);
    m_ReportReached = nullptr;
    // The waypoint just reached stays claimed; only a different one behind the horse is released.
    if (m_CurrentWp.get() != target) Free(m_CurrentWp.get(), this);
    m_CurrentWp = target;
    m_TargetWp = nullptr;
    m_CurrentWalkSpeed = 0;
    m_CurrentRotateSpeed = 0;
    const std::string place = target ? target->m_PlayAnimationOnReach : "";
    // Places with an animation have a direction to face, such as towards the rack; Update turns
    // the horse to it over the following frames.
    m_turnToFace = !place.empty();
    if (target) m_faceYaw = target->transform().eulerAngles().y;
    if (place == "hayrack" && m_HorseAction == "hayrack") {
        CrossFade("hayrack");
        if (m_HorseAni) m_HorseAni->CrossFadeQueued("idle");
        // Reaching the rack does not finish the action: the timer starts here, once the horse
        // eats.
        EndAfter(ClipLength("hayrack"));
    } else if (place == "drink" && m_HorseAction.empty()) {
        // Drinking is run as an idle of two clip lengths, so UpdateIdle brings the horse back to
        // standing.
        StartIdle("drink", ClipLength("drink") * 2);
    } else if (m_HorseAction.empty()) {
        StartIdle("idle", engine::Random::Range(m_MinIdleTime, m_MaxIdleTime));
    }
    if (report) report();
}

// Pausing shelves the arrival report and leaves m_Move set, which tells the resume that a walk was
// interrupted. Resuming hands the report to a new walk, leaves it with the old one, or calls it,
// so the walk's starter still hears of its end.
void PaddockHorse::PauseMove(bool pause) {
    if (pause) {
        m_Pause = true;
        CrossFade("idle");
        m_idleClip = "idle";
        // Guarded so that a second pause, with no report left to take, does not wipe the one
        // already shelved.
        if (m_ReportReached) m_SavedReportReached = std::move(m_ReportReached);
        m_ReportReached = nullptr;
        return;
    }
    Report kept = std::move(m_SavedReportReached);
    m_SavedReportReached = nullptr;
    m_Pause = false;
    if (m_Move) {
        PaddockWP* next = PaddockWP::GetRandomTargetFromHorse(this, "");
        if (!next) {
            // Nowhere else to go: the old walk goes on, and its report with it.
            m_ReportReached = std::move(kept);
            CrossFade(m_Rotate ? "schritt_R" : "schritt");
            return;
        }
        // Both ends of the interrupted walk are released before MoveTo claims the new target, or
        // they would stay blocked for the other horses.
        Free(m_CurrentWp.get(), this);
        Free(m_TargetWp.get(), this);
        m_CurrentWp = nullptr;
        MoveTo(next, std::move(kept));
        CancelAction();
        return;
    }
    PaddockWP* here = m_CurrentWp.get();
    // A horse standing at the trough or rack moves on, which frees the place.
    if (here && !here->m_PlayAnimationOnReach.empty()) {
        if (PaddockWP* next = PaddockWP::GetRandomTargetFromHorse(this, "")) {
            Free(here, this);
            m_CurrentWp = nullptr;
            MoveTo(next, std::move(kept));
            CancelAction();
            return;
        }
    }
    // No walk was under way: a report kept from one still reaches the paddock.
    if (kept) kept();
    if (m_HorseAction.empty()) StartIdle("idle", engine::Random::Range(m_MinIdleTime, m_MaxIdleTime));
}

// ---------------------------------------------------------------- actions

void PaddockHorse::StartAction(const std::string& action) {
    // One action at a time: a request during another is ignored. A name without a branch below is
    // just recorded, and its end has to be timed elsewhere, as EatApple does.
    if (!m_HorseAction.empty()) return;
    m_HorseAction = action;
    m_idleClip = "idle";
    if (action == "roll") {
        CrossFade("laying_in");
        if (m_HorseAni) {
            m_HorseAni->CrossFadeQueued("rolling");
            m_HorseAni->CrossFadeQueued("laying_out");
            m_HorseAni->CrossFadeQueued("idle");
        }
        // The sum of the three clips plus a margin for the blends. Without an animation each clip
        // counts 1.5 seconds, so the roll still ends, after 4.8.
        EndAfter(ClipLength("laying_in") + ClipLength("rolling") + ClipLength("laying_out") + 0.3f);
    } else if (action == "stroke") {
        m_CurrentCurrentStroke = 0;
        m_StrokeState = 0;
        if (m_Paddock) m_Paddock->SetBarPercent(0);
        // The handlers only note what the first finger did; UpdateStroke acts on it in the next
        // Update. No end timer starts here, as stroking lasts until the player has done enough of
        // it.
        engine::GestureHandlers h;
        h.fingerDown = [this](const engine::FingerEvent& e) {
            if (e.index == 0 && !engine::EventSystem::IsPointerOverWidget(e.position)) m_fingerDown = true;
        };
        h.dragMove = [this](const engine::FingerEvent& e) {
            if (e.index != 0) return;
            m_fingerMoved = true;
            m_fingerPos = e.position;
        };
        h.fingerUp = [this](const engine::FingerEvent& e) {
            if (e.index == 0) m_fingerUp = true;
        };
        m_fingers = engine::Gestures::Subscribe(std::move(h));
    } else if (action == "hayrack") {
        // m_Move is tested too because m_CurrentWp still names the waypoint left behind while the
        // horse walks. On the way there, Arrive plays the clip and starts the timer.
        if (m_Move || !m_CurrentWp || m_CurrentWp->m_PlayAnimationOnReach != "hayrack") {
            GoToHayrack();
        } else {
            CrossFade("hayrack");
            if (m_HorseAni) m_HorseAni->CrossFadeQueued("idle");
            EndAfter(ClipLength("hayrack") + 0.3f);
        }
    }
}

// Plays the bite and times the end of the action; it does not set m_HorseAction itself.
void PaddockHorse::EatApple() {
    if (m_Audio && m_SfxAppleEat && !Game::isSoundMuted()) m_Audio->PlayOneShot(m_SfxAppleEat);
    CrossFade("feeding");
    if (m_HorseAni) m_HorseAni->CrossFadeQueued("idle");
    EndAfter(ClipLength("feeding"));
}

// Drops the action without telling the paddock: stopping the timer means EndHorseAction is not
// called for it. Walking is untouched, so PauseMove can call this right after MoveTo.
void PaddockHorse::CancelAction() {
    if (!m_endRoutine.done()) StopCoroutine(m_endRoutine);
    m_endRoutine = {};
    m_fingers = {};
    m_fingerDown = m_fingerMoved = m_fingerUp = false;
    m_StrokeState = 0;
    ParkHearts();
    m_HorseAction.clear();
}

void PaddockHorse::GoToHayrack() {
    if (m_Move) {
        Free(m_CurrentWp.get(), this);
        // The guard matters when PauseMove has already shelved the report: m_ReportReached is then
        // empty and would overwrite it.
        Free(m_TargetWp.get(), this);
        // The report of the interrupted walk stays kept for the resume.
        if (m_ReportReached) m_SavedReportReached = std::move(m_ReportReached);
        m_ReportReached = nullptr;
    }
    // Squared distances are enough for comparing; the start value limits the search to about 316
    // units. The nearest rack is chosen first and tested for being free afterwards, so a farther
    // free one is not tried.
    PaddockWP* nearest = nullptr;
    float best = 100000;
    const Vector3 pos = transform().position();
    for (const auto& ref : PaddockWP::Connections()) {
        PaddockWP* wp = ref.get();
        if (!wp || wp->m_PlayAnimationOnReach != "hayrack") continue;
        const Vector3 d = wp->transform().position() - pos;
        const float d2 = glm::dot(d, d);
        if (d2 < best) best = d2, nearest = wp;
    }
    if (!nearest || (nearest->IsOccupied() && nearest->m_OccupiedHorse.get() != this)) {
        Log::Info("the hay rack is taken: the horse stays");
        return;
    }
    // A walking horse released its waypoints above. If the nearest rack is the one it stands on,
    // MoveTo claims it again.
    if (!m_Move) Free(m_CurrentWp.get(), this);
    MoveTo(nearest, nullptr);
}

void PaddockHorse::OnMouseUp() {
    // A paused horse ignores taps, so it cannot be selected again until it resumes.
    if (m_Pause || !m_Paddock) return;
    m_Paddock->HorseSelected(this);
}

// Keeps a single end timer: a new one replaces one still running, so an action is not reported
// twice.
void PaddockHorse::EndAfter(float seconds) {
    if (!m_endRoutine.done()) StopCoroutine(m_endRoutine);
    m_endRoutine = StartCoroutine(EndActionIn(seconds));
}

engine::Routine PaddockHorse::EndActionIn(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    m_fingers = {};
    // Called while m_HorseAction is still set, because the paddock ignores a horse that is not
    // acting. The clear comes afterwards, so an action started from inside this call would be
    // lost.
    if (Paddock* paddock = m_Paddock.get()) paddock->EndHorseAction(this);
    m_HorseAction.clear();
}

// ---------------------------------------------------------------- every frame

void PaddockHorse::OnEnable() {}

void PaddockHorse::OnDisable() {
    // The handlers hold a pointer to this horse, so they must not outlast its being active.
    m_fingers = {};
}

void PaddockHorse::Update() {
    if (!m_Paddock) return;
    const float dt = engine::Time::deltaTime;
    // A paused horse stands still, except on its way to the rack, where the walk itself is part of
    // the action.
    if (m_Move && (!m_Pause || m_HorseAction == "hayrack")) {
        UpdateWalk(dt);
        // UpdateWalk may just have arrived, so m_Move is asked again before the camera follows.
        if (m_Move && m_HorseAction == "hayrack")
            if (CameraControl* cc = CameraControl::GetInstance(); cc && m_HayrackCamera) {
                // Followed as it walks.
                cc->Overview();
                cc->SetTarget(m_HayrackCamera->gameObject());
            }
    }
    if (!m_Move && m_turnToFace) {
        const float yaw = transform().eulerAngles().y;
        const float delta = Wrap180(m_faceYaw - yaw);
        const float maxTurn = m_RotateSpeed * dt / kRad;
        transform().SetRotation(engine::Euler({0, Wrap360(yaw + std::clamp(delta, -maxTurn, maxTurn)), 0}));
        // Done once the rest of the turn fitted into this frame.
        if (std::fabs(delta) <= maxTurn) m_turnToFace = false;
    }
    if (m_HorseAction == "stroke") UpdateStroke();
    else if (!m_Move && !m_Pause && m_HorseAction.empty()) UpdateIdle(dt);
    // Each touch flag counts for one Update; left set, a single move would keep filling the bar.
    m_fingerDown = m_fingerMoved = m_fingerUp = false;
}

// m_StrokeState is 0 while waiting for a finger, 1 while it strokes and 2 once enough was done and
// the closing clip plays.
void PaddockHorse::UpdateStroke() {
    if (m_StrokeState == 0 && m_fingerDown) {
        m_StrokeState = 1;
        CrossFade("stroke_in");
        if (m_HorseAni) m_HorseAni->CrossFadeQueued("stroke_loop");
    }
    if (m_StrokeState != 1) return;
    engine::Camera* cam = engine::Camera::main();
    if (m_fingerMoved && cam) {
        const Vector3 v = cam->ScreenToViewportPoint({m_fingerPos.x, m_fingerPos.y, 1});
        // Only the middle of the view counts as the horse: on a view 1920 pixels wide, x between
        // 768 and 1152.
        if (v.x > 0.4f && v.x < 0.6f && v.y > 0.35f && v.y < 0.7f) {
            if (m_HeartsParticle) {
                // On the coat under the finger, or a little in front of the camera.
                const engine::Ray ray = cam->ScreenPointToRay(m_fingerPos);
                engine::RaycastHit hit;
                Vector3 at = ray.origin + ray.direction * 1.0f;
                // Pulled back a little along the ray, so the hearts appear in front of the coat
                // and not inside it.
                if (m_HorseCollider && m_HorseCollider->Raycast(ray, hit, 50)) at = hit.point - ray.direction * 0.1f;
                m_HeartsParticle->transform().SetPosition(at);
                for (auto* ps : m_HeartsParticle->GetComponentsInChildren<engine::ParticleSystem>(true)) {
                    ps->emissionEnabled = true;
                    if (!ps->isPlaying()) ps->Play();
                }
            }
            // Time is added only in frames where the finger moved inside the box; resting it there
            // adds nothing.
            m_CurrentCurrentStroke += engine::Time::deltaTime;
            if (m_Paddock) m_Paddock->SetBarPercent(m_CurrentCurrentStroke / m_MaxStrokeTime);
        } else {
            ParkHearts();
        }
    }
    if (m_fingerUp) {
        CrossFade("stroke_out");
        if (m_HorseAni) m_HorseAni->CrossFadeQueued("idle");
        ParkHearts();
        // Judged on release. Letting go early returns to waiting but keeps the time: with
        // m_MaxStrokeTime at 4, strokes of 2.5 and 1.5 seconds complete it together.
        if (m_CurrentCurrentStroke / m_MaxStrokeTime >= 1) {
            m_StrokeState = 2;
            m_fingers = {};
            EndAfter(ClipLength("stroke_out"));
        } else {
            m_StrokeState = 0;
        }
    }
}

void PaddockHorse::UpdateIdle(float dt) {
    m_idleLeft -= dt;
    if (m_idleLeft > 0) return;
    // Mostly grazing, now and then a shake or a look about.
    const float r = engine::Random::Value();
    // Any other clip goes back to standing first, so grazing and shaking are separated by a pause.
    // From standing, 70 percent of the draws graze and the rest shake.
    if (m_idleClip != "idle") StartIdle("idle", engine::Random::Range(m_MinIdleTime, m_MaxIdleTime));
    else if (r < 0.7f) StartIdle("graze", engine::Random::Range(7.0f, 15.0f));
    else StartIdle("shake", ClipLength("shake"));
}

// The timer, not the clip, ends an idle; UpdateIdle counts it down only while the horse neither
// walks, is paused nor acts.
void PaddockHorse::StartIdle(const std::string& clip, float seconds) {
    m_idleClip = clip;
    m_idleLeft = seconds;
    CrossFade(clip, 0.5f);
    if (clip == "shake" && m_HorseAni) m_HorseAni->CrossFadeQueued("idle");
}

bool PaddockHorse::IsBusy() const {
    // Grazing, drinking and shaking count as busy as well; a free horse is one simply standing.
    return m_Move || m_Pause || !m_HorseAction.empty() || m_idleClip != "idle";
}

void PaddockHorse::LateUpdate() {
    // The views of the horse turn with it; one that would stand beyond the fence (which would
    // hide the horse) looks from its other side.
    const float yaw = transform().eulerAngles().y;
    const Vector3 at = transform().position();
    const engine::Rect* area = m_Paddock ? &m_Paddock->m_ViewArea : nullptr;
    auto inside = [area](Vector3 p) { return !area || area->Contains({p.x, p.z}); };
    for (TargetPose& pose : m_poses) {
        CameraTarget* t = pose.target.get();
        if (!t) continue;
        Vector3 offset = RotateY(pose.offset, yaw);
        float turn = pose.rotation.y;
        // The same view with its sideways offset flipped. For a horse at x 11, heading 0, an
        // offset of 3 would stand at 14, past the edge at 12.5; mirrored it stands at 8, and its
        // own turn is negated to look back at the horse. If both sides are outside, the first is
        // kept.
        const Vector3 mirrored = RotateY({-pose.offset.x, pose.offset.y, pose.offset.z}, yaw);
        if (!inside(at + offset) && inside(at + mirrored)) {
            offset = mirrored;
            turn = -turn;
        }
        t->offset = offset;
        t->rotation = {pose.rotation.x, turn + yaw, pose.rotation.z};
    }
}

// ---------------------------------------------------------------- helpers

float PaddockHorse::ClipLength(const std::string& clip) const {
    engine::AnimationState* s = m_HorseAni ? m_HorseAni->GetState(clip) : nullptr;
    // The fallback keeps the end timers working when the clip or the whole animation is missing.
    return s && s->length() > 0 ? s->length() : 1.5f;
}

void PaddockHorse::CrossFade(const std::string& clip, float fade) {
    // An unknown clip is skipped, and whatever plays now goes on.
    if (!m_HorseAni || !m_HorseAni->GetState(clip)) return;
    if (fade <= 0) m_HorseAni->Play(clip);
    else m_HorseAni->CrossFade(clip, fade);
}

void PaddockHorse::ParkHearts() {
    if (!m_HeartsParticle) return;
    // Emission is switched off besides moving the object away; UpdateStroke switches it on again
    // when it places the hearts.
    for (auto* ps : m_HeartsParticle->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->emissionEnabled = false;
    m_HeartsParticle->transform().SetPosition(kParked);
}
