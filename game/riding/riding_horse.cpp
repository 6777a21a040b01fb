/*
 * Moves the ridden horse by letting it chase a carrot, the target object. On the ground, Update
 * takes the gear from the HUD knob and lets ReadSteering turn the target; MoveCarrot then places
 * it ahead of the horse, and FollowCarrot turns the horse to it and steps. During a jump neither
 * gear nor steering is read, so the target keeps its heading until EndJump. The axis classes
 * supply the sideways input, and SinusShake rocks the view with values SetRunMode copies from the
 * gear. Start has to build the models before it picks a gear, because the gear starts their clips.
 */
#include "game/riding/riding_horse.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/instantiate.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/platform/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/navigation.h"
#include "engine/platform/device.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/core/marbis_utils.h"
#include "game/core/menu_controller.h"
#include "game/deco/gear_model.h"
#include "game/framework/focus_manager.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/hud/ingame_ui.h"
#include "game/riding/gate.h"
#include "game/riding/gate_challenge.h"
#include "game/riding/ride_ui.h"
#include "game/riding/riding_hall.h"

using engine::Log;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

STALLORA_REFLECT(SinusShakeInfo) {
    t.Field("maxMovement", &SinusShakeInfo::maxMovement);
    t.Field("rotationDelta", &SinusShakeInfo::rotationDelta);
    t.Field("speed", &SinusShakeInfo::speed);
}

STALLORA_REFLECT(RunMode) {
    t.Field("walkType", &RunMode::walkType);
    t.Field("speed", &RunMode::speed);
    t.Field("slowdownDistance", &RunMode::slowdownDistance);
    t.Field("texture", &RunMode::texture);
    t.Field("shakeInfo", &RunMode::shakeInfo);
    t.Field("animLeft", &RunMode::animLeft);
    t.Field("animCenter", &RunMode::animCenter);
    t.Field("animRight", &RunMode::animRight);
    t.Field("sound", &RunMode::sound);
}

// delta and m_keyLevel are not registered: Update works both out from the input as the ride goes.
STALLORA_REFLECT(AccelerometerAxis) {
    t.Field("sensitivity", &AccelerometerAxis::sensitivity);
    t.Field("keyRampTime", &AccelerometerAxis::keyRampTime);
    t.Field("keyReleaseTime", &AccelerometerAxis::keyReleaseTime);
    t.Field("stickDeadZone", &AccelerometerAxis::stickDeadZone);
}

STALLORA_REFLECT(VirtualAxis) {
    t.Field("trackingArea", &VirtualAxis::trackingArea);
}

STALLORA_REFLECT(SinusShake) {
    t.Field("shakeInfo", &SinusShake::shakeInfo);
    t.Field("iterator", &SinusShake::iterator);
}

// walkArea, target and m_RideUI are not registered: Start fills the last two, and MoveCarrot
// leaves the carrot unbounded when there is no walkArea.
STALLORA_REFLECT(RidingHorse) {
    t.Field("triggerPoint", &RidingHorse::triggerPoint);
    t.Field("audioSrc", &RidingHorse::audioSrc);
    t.Field("runModes", &RidingHorse::runModes);
    t.Field("steeringSensitivity", &RidingHorse::steeringSensitivity);
    t.Field("steerSmooth", &RidingHorse::steerSmooth);
    t.Field("maxDelta", &RidingHorse::maxDelta);
    t.Field("stopDistance", &RidingHorse::stopDistance);
    t.Field("controller", &RidingHorse::controller);
    t.Field("touchSteering", &RidingHorse::touchSteering);
    t.Field("jumpAnimName", &RidingHorse::jumpAnimName);
    t.Field("jumpLayer", &RidingHorse::jumpLayer);
    t.Field("jumpApexTime", &RidingHorse::jumpApexTime);
    t.Field("riderViewAnchor", &RidingHorse::riderViewAnchor);
    t.Field("riderCamera", &RidingHorse::riderCamera);
    t.Field("hoofClips", &RidingHorse::hoofClips);
    t.Field("hoofVolume", &RidingHorse::hoofVolume);
}

namespace {
// Steering and smoothing were tuned at 60 frames a second; other rates scale to match.
constexpr float kReferenceRate = 60;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Heading in degrees, taken from the ground part of the forward vector, so roll does not count:
// forward (1, 0, 0) gives 90 and (-1, 0, 0) gives -90.
float Yaw(const Quaternion& q) {
    Vector3 f = q * Vector3(0, 0, 1);
    return std::atan2(f.x, f.z) / engine::Deg2Rad;
}

// Turns -90 into 270 and 370 into 10; fmod keeps the sign of its input, hence the 360 added to a
// negative rest. NaN and infinity become 0, so totalRotation stays finite and FollowCarrot can
// restore a heading from it.
float Wrap360(float deg) {
    if (!std::isfinite(deg)) return 0;
    deg = std::fmod(deg, 360.0f);
    return deg < 0 ? deg + 360 : deg;
}
} // namespace

// ---------------------------------------------------------------- input axes

void AccelerometerAxis::Update() {
    using engine::Input;
    using engine::KeyCode;
    const float dt = engine::Time::deltaTime;
    const bool left = Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::A);
    const bool right = Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::D);
    // Both directions held together cancel out and count as no key.
    const float want = left == right ? 0.0f : (right ? 1.0f : -1.0f);
    // Turning the other way passes through the middle at the release rate.
    const bool easing = want == 0 || (m_keyLevel != 0 && (want > 0) != (m_keyLevel > 0));
    // With the default times a key held from rest reaches full level in 0.3 s; swapping from full
    // right to full left takes 0.15 s down to 0 and another 0.3 s up. The lower bound keeps a time
    // of 0 from dividing by zero.
    const float rate = easing ? 1 / std::max(keyReleaseTime, 1e-3f) : 1 / std::max(keyRampTime, 1e-3f);
    const float target = easing ? 0.0f : want;
    const float step = rate * dt;
    // The min and max land the level exactly on its target. That matters at 0, because the choice
    // of source below tests m_keyLevel != 0.
    m_keyLevel = m_keyLevel < target ? std::min(target, m_keyLevel + step) : std::max(target, m_keyLevel - step);

    float stick = Input::GetAxis(engine::GamepadAxis::LeftX);
    // Travel beyond the dead zone is stretched back to the full range, so steering sets in at 0
    // without a jump: with a dead zone of 0.15, 0.575 gives 0.425 / 0.85 = 0.5, and 1 still gives
    // 1.
    if (std::abs(stick) <= stickDeadZone)
        stick = 0;
    else
        stick = (stick - std::copysign(stickDeadZone, stick)) / (1 - stickDeadZone);

    const float tilt = Input::acceleration().x * sensitivity;
    // One source steers at a time: keys, then stick, then tilt. A released key still counts until
    // its level is back at 0.
    if (m_keyLevel != 0) {
        delta.x = 0.1f * m_keyLevel;
    } else if (stick != 0) {
        // Full stick is full lock (0.08 reaches the steering clamp).
        delta.x = 0.08f * stick;
    } else if (tilt != 0) {
        delta.x = tilt;
    } else {
        // With no input the last steering fades by a tenth per 60 Hz frame; a 30 Hz frame keeps
        // 0.9 * 0.9 = 0.81. The cut-off below ends the endless tail.
        const float keep = std::pow(0.9f, dt * kReferenceRate);
        delta *= keep;
        if (std::abs(delta.x) < 1e-5f) delta.x = 0;
    }
}

// The handlers hold a bare this, so the subscription must not outlive the component; OnDisable
// drops it.
void VirtualAxis::OnEnable() {
    engine::GestureHandlers h;
    h.dragBegin = [this](const engine::FingerEvent& e) { OnMoveBegin(e); };
    h.dragMove = [this](const engine::FingerEvent& e) { OnMove(e); };
    h.fingerUp = [this](const engine::FingerEvent& e) { OnUp(e); };
    m_sub = engine::Gestures::Subscribe(std::move(h));
}

// The finger is forgotten too: its up report no longer arrives here, and a leftover index would
// keep IsTracking true and make OnMoveBegin turn down later drags.
void VirtualAxis::OnDisable() {
    m_sub.reset();
    startFingerIndex = -1;
    fingerDownPos = Vector2(0);
    delta = Vector2(0);
}

// The left and lower bounds belong to the area, the far ones do not: with the default area a
// fraction of exactly 1 is outside.
bool VirtualAxis::InArea(Vector2 f) const {
    return f.x >= trackingArea.x && f.x < trackingArea.x + trackingArea.z && f.y >= trackingArea.y &&
           f.y < trackingArea.y + trackingArea.w;
}

namespace {
Vector2 ScreenFraction(Vector2 pixels) {
    const Vector2 size(static_cast<float>(engine::Device::screenWidth()),
                       static_cast<float>(engine::Device::screenHeight()));
    return {size.x > 0 ? pixels.x / size.x : 0, size.y > 0 ? pixels.y / size.y : 0};
}
} // namespace

// The first finger whose drag is accepted keeps the axis until it lifts; drags of other fingers
// are ignored meanwhile.
void VirtualAxis::OnMoveBegin(const engine::FingerEvent& e) {
    if (startFingerIndex >= 0) return;
    // A drag that starts on a button or the gear knob is theirs.
    if (engine::EventSystem::RaycastWidget(e.startPosition)) return;
    const Vector2 f = ScreenFraction(e.startPosition);
    if (!InArea(f)) return;
    // Measured from where the finger went down, not from where the drag was recognised, so the
    // OnMove call below already counts the distance covered so far.
    fingerDownPos = f;
    startFingerIndex = e.index;
    OnMove(e);
}

// Leaving the area sets delta to 0 but keeps the finger: IsTracking stays true, so ReadSteering
// does not fall back to the other axis, and coming back steers from the same starting point. While
// FocusManager has a focus, finger 0 leaves delta as it was.
void VirtualAxis::OnMove(const engine::FingerEvent& e) {
    if (e.index != startFingerIndex) return;
    if (e.index == 0 && !FocusManager::IsFocusEmpty()) return;
    const Vector2 f = ScreenFraction(e.position);
    delta = InArea(f) ? f - fingerDownPos : Vector2(0);
}

void VirtualAxis::OnUp(const engine::FingerEvent& e) {
    if (e.index != startFingerIndex) return;
    startFingerIndex = -1;
    fingerDownPos = Vector2(0);
    delta = Vector2(0);
}

// ---------------------------------------------------------------- view rocking

void SinusShake::Awake() {
    SetRestPose();
}

// Has to run again after the object gets a new parent or place, as BuildModels does for the
// rider's camera; otherwise LateUpdate puts it back at the old local pose.
void SinusShake::SetRestPose() {
    m_restPos = transform().localPosition();
    m_restRot = transform().localRotation();
    m_hasRest = true;
}

void SinusShake::LateUpdate() {
    if (!m_hasRest) SetRestPose();
    // Wraps after 1000 full turns, where the sine is at the same point, so the phase stays small
    // enough for a float to register a frame's small step.
    iterator = std::fmod(iterator + shakeInfo.speed * engine::Time::deltaTime, 2 * 3.14159265f * 1000);
    // The time scale is a factor of the swing, so at time scale 0 the object sits in its rest
    // pose.
    const float a = std::sin(iterator) * engine::Time::timeScale;
    engine::Transform& t = transform();
    t.SetLocalPosition(m_restPos + m_restRot * (shakeInfo.maxMovement * a));
    t.SetLocalRotation(m_restRot * engine::Euler(shakeInfo.rotationDelta * a));
}

// ---------------------------------------------------------------- the horse

const RunMode* RidingHorse::runMode() const {
    // Null before the first SetRunMode (index -1) and when there are no run modes, so callers
    // check it. The pointer leads into runModes and does not survive a resize of that vector.
    if (currentRunIndex < 0 || static_cast<size_t>(currentRunIndex) >= runModes.size()) return nullptr;
    return &runModes[static_cast<size_t>(currentRunIndex)];
}

// The knob and the horse both begin at gear 1: Update copies the knob's gear to the horse, so
// differing values would change gear in the first frame.
void RidingHorse::Start() {
    IngameUI::ShowRideUI(true);
    if (engine::GameObject* ui = IngameUI::GetRideUI()) m_RideUI = ui->GetComponentInChildren<RideUI>(true);
    if (RideUI* ui = m_RideUI.get()) {
        ui->SetHorse(this);
        if (RideGearButton* knob = ui->m_GearButton.get()) {
            knob->m_StartGear = 1;
            knob->SetGear(1);
        }
    }
    // The target is put beside the horse, not under it; as a child it would be carried along by
    // the very moves that are meant to chase it.
    target = engine::GameObject::Create("horse_target");
    if (engine::Transform* p = transform().parent()) target->transform().SetParent(p, false);
    target->transform().SetPosition(transform().position() + transform().forward() * 2.0f);
    if (!controller) controller = gameObject()->GetComponent<engine::CharacterController>();
    BuildModels();
    SetRunMode(1);
    steeringControl = gameObject()->AddComponent<AccelerometerAxis>();
    m_lastGood = transform().position();
    totalRotation = Wrap360(Yaw(transform().rotation()));
}

// The target is not a child of the horse, so it is destroyed here. The static horse is cleared
// only when it hangs in this rig, which leaves another ride's model alone.
void RidingHorse::OnDestroy() {
    if (target) engine::World::current()->Destroy(target.get());
    if (horse && horse->transform().IsChildOf(&transform())) horse = nullptr;
    IngameUI::ShowRideUI(false);
    engine::Navigation::SetSceneFocus(false);
}

void RidingHorse::BuildModels() {
    HorseTemplate* tmpl = HorseManager::GetCurrentHorseModel();
    if (!tmpl) {
        Log::Error("riding: no horse to ride");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(tmpl->gameObject(), &transform());
    if (!copy) return;
    copy->transform().SetLocalPosition({0, 0, 0});
    copy->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
    auto* inRig = copy->GetComponent<HorseTemplate>();
    engine::World* world = engine::World::current();
    // These go before the animation search: without a horseRide the search covers the whole copy
    // and could find a clip player of theirs.
    if (inRig->horseStable) world->DestroyImmediate(inRig->horseStable.get());
    if (inRig->ghostHorse) world->DestroyImmediate(inRig->ghostHorse.get());
    engine::GameObject* model = inRig->horseRide ? inRig->horseRide.get() : copy;
    // Set before SetRiderEnabled, which starts from horse and looks upwards for the HorseTemplate
    // with the objects to hide.
    horse = model;
    anim = model->GetComponentInChildren<engine::Animation>(true);
    SetRiderEnabled(false);
    // The clips' footfall events go to the object that plays them.
    if (anim && !hoofClips.empty()) {
        engine::GameObject* feet = anim->gameObject();
        hoofSounds = feet->AddComponent<HoofSounds>();
        hoofSounds->clips = hoofClips;
        hoofSounds->volume = hoofVolume;
        hoofSounds->rider = this;
        hoofSounds->source = feet->AddComponent<engine::AudioSource>();
    }
    // The horse's worn gear, riding versions, on the horse's own bones.
    if (inRig->pimpItemsTemplate)
        if ((m_gearModel = GearModel::Build(inRig->pimpItemsTemplate.get(), model, model->transform().parent()))) {
            GearModel::UpdateItems(m_gearModel.get(), true, anim.get());
            // A ride keeps its gear: only what is worn stays.
            GearModel::DropHidden(m_gearModel.get());
            inRig->pimpItemsTemplate.Release();
        }
    // The rider's view looks out from the rider's head.
    if (riderCamera)
        if (engine::GameObject* anchor = MarbisUtils::FindTransformInChildren(model, riderViewAnchor)) {
            riderCamera->transform().SetParent(&anchor->transform(), false);
            riderCamera->transform().SetLocalPosition({0, 0.05f, 0.05f});
            // Set in world space, after the parenting, so the view follows the horse's heading
            // with a 6 degree pitch however the anchor bone is turned. The rest pose is taken
            // last, or the shake would rock about the pose under the old parent.
            riderCamera->transform().SetRotation(transform().rotation() * engine::Euler(6, 0, 0));
            if (auto* shake = riderCamera->GetComponent<SinusShake>()) shake->SetRestPose();
        }
}

void RidingHorse::SetRiderEnabled(bool on) {
    if (!horse) return;
    auto* tmpl = horse->GetComponentInParent<HorseTemplate>();
    if (!tmpl) return;
    for (auto& g : tmpl->hideObjects)
        if (g && g->activeSelf() != on) g->SetActive(on);
}

void RidingHorse::SetUiVislble(bool visible) {
    IngameUI::ShowRideUI(visible);
}

// Cheap to call each frame: the gear already in use is skipped unless forced. While isJumping is
// set nothing changes, so the gait's clips cannot cut off the jump clip.
void RidingHorse::SetRunMode(int index, bool force) {
    if (runModes.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(runModes.size()) - 1);
    if ((index == currentRunIndex && !force) || isJumping) return;
    Log::Infof("runMode: {} -> {}", currentRunIndex, index);
    currentRunIndex = index;
    const RunMode& m = runModes[static_cast<size_t>(index)];
    for (SinusShake* s : gameObject()->GetComponentsInChildren<SinusShake>(true)) s->shakeInfo = m.shakeInfo;
    for (engine::Animation* a : {anim.get(), pimpAnim.get()}) {
        if (!a) continue;
        if (!m.animCenter.empty()) a->CrossFade(m.animCenter, 0.3f);
        // The side clips start at weight 0 and ReadSteering brings them in. A gait that names its
        // straight clip as a side clip is left out, as the blend would fade out the clip just
        // started.
        for (const std::string* side : {&m.animLeft, &m.animRight})
            if (!side->empty() && *side != m.animCenter) a->Blend(*side, 0, 0.3f);
    }
    if (audioSrc && !Game::isSoundMuted()) {
        audioSrc->Stop();
        audioSrc->clip = m.sound;
        audioSrc->loop = true;
        if (m.sound) audioSrc->Play();
    }
}

// While the horse is on the ground, Update sets the gear from the knob, if there is one, so a
// lasting change has to move the knob too, as Stop does.
void RidingHorse::ChangeGear(int delta) {
    if (runModes.empty()) return;
    SetRunMode(std::clamp(currentRunIndex + delta, 0, static_cast<int>(runModes.size()) - 1));
}

// In mid-jump SetRunMode does nothing, but the knob is already at 1 and EndJump reads it, so the
// stop takes effect on landing.
void RidingHorse::Stop() {
    if (RideUI* ui = m_RideUI.get())
        if (RideGearButton* knob = ui->m_GearButton.get()) knob->SetGear(1);
    SetRunMode(1);
}

// Keeps just the heading. Target and totalRotation have to turn with the horse, or the next
// ReadSteering and FollowCarrot would swing it back. The target may sit on the horse here, since
// MoveCarrot puts it ahead again in the next Update.
void RidingHorse::SetRotation(const Quaternion& orientation) {
    if (target && transform().parent()) target->transform().SetParent(transform().parent(), true);
    const float yaw = Wrap360(Yaw(orientation));
    const Quaternion flat = engine::Euler(0, yaw, 0);
    transform().SetRotation(flat);
    if (target) {
        target->transform().SetRotation(flat);
        target->transform().SetPosition(transform().position());
    }
    totalRotation = yaw;
}

Vector3 RidingHorse::GetControllerPos() const {
    return triggerPoint ? triggerPoint->transform().position() : transform().position();
}

bool RidingHorse::CanJump() const {
    if (isJumping) return false;
    RidingHall* hall = RidingHall::Running();
    GateChallenge* c = hall ? hall->GetChallange() : nullptr;
    auto* jump = c ? dynamic_cast<JumpGate*>(c->GetCurrentGate()) : nullptr;
    return jump && jump->CanJumpNow();
}

// Refuses only a second jump; whether the gate allows one is CanJump's question, which is not
// asked here.
void RidingHorse::OnJump() {
    if (isJumping) {
        Log::Warning("input disabled (already jumping?)");
        return;
    }
    isJumping = true;
    m_jumpTime = 0;
    // Timed so that the highest point of the leap comes over the obstacle: the player presses
    // anywhere in the approach and the horse picks its stride.
    float clipSpeed = 1;
    RidingHall* hall = RidingHall::Running();
    GateChallenge* c = hall ? hall->GetChallange() : nullptr;
    const RunMode* m = runMode();
    if (auto* jump = c ? dynamic_cast<JumpGate*>(c->GetCurrentGate()) : nullptr; jump && m && m->speed > 0) {
        const Vector3 to = jump->transform().position() - transform().position();
        const float d = glm::dot(to, jump->transform().forward());
        // The obstacle is d / speed seconds away and the apex comes at jumpApexTime / clipSpeed,
        // so equating them gives this ratio. At speed 6 and an apex of 0.75 s, 4.5 units give 1
        // and 3 give 1.5, while 9 give 0.5, held at 0.7. At or past the obstacle the clip keeps
        // speed 1.
        if (d > 0.1f) clipSpeed = std::clamp(jumpApexTime * m->speed / d, 0.7f, 1.6f);
    }
    for (engine::Animation* a : {anim.get(), pimpAnim.get()})
        if (a) {
            a->CrossFade(jumpAnimName, 0.12f);
            if (engine::AnimationState* s = a->GetState(jumpAnimName)) s->speed = clipSpeed;
        }
    SoundPlayer::Play(ESound::RidingJump);
    // Clears just the jumpLayer bit, so the other layers still block the horse in the air. EndJump
    // restores the full mask.
    if (controller) controller->collisionMask = ~(1 << jumpLayer);
}

// isJumping has to be cleared first, because SetRunMode refuses during a jump. The change is
// forced since the gear is often the same as before, yet its gait clips must replace the jump
// clip. A knob turned in the air takes effect here.
void RidingHorse::EndJump() {
    isJumping = false;
    for (engine::Animation* a : {anim.get(), pimpAnim.get()})
        if (a) a->Stop(jumpAnimName);
    if (controller) controller->collisionMask = engine::Physics::AllLayers;
    int gear = currentRunIndex;
    if (RideUI* ui = m_RideUI.get())
        if (RideGearButton* knob = ui->m_GearButton.get()) gear = knob->GetGear();
    SetRunMode(gear, true);
    if (RidingHall* hall = RidingHall::Running())
        if (GateChallenge* c = hall->GetChallange())
            if (auto* jump = dynamic_cast<JumpGate*>(c->GetCurrentGate())) jump->EndJump();
}

void RidingHorse::Update() {
    const float f = engine::Time::deltaTime;
    // With no dialog up, Space and the pad's A are the horse's, not the focused HUD button's.
    MenuController* menu = MenuController::instance.get();
    engine::Navigation::SetSceneFocus(!menu || !menu->GetPopup());
    // The animation reference can go empty while the model lives on; it is looked up again so that
    // leaning and the end of a jump keep working.
    if (!anim && horse) {
        Log::Warning("Animation component lost");
        anim = horse->GetComponentInChildren<engine::Animation>(true);
        if (m_gearModel) {
            m_gearModel->transform().SetLocalPosition({0, 0, 0});
            m_gearModel->transform().SetLocalScale({1, 1, 1});
        }
    }
    if (!isJumping) {
        if (RideUI* ui = m_RideUI.get())
            if (RideGearButton* knob = ui->m_GearButton.get()) SetRunMode(knob->GetGear());
        ReadSteering(f);
    } else {
        m_jumpTime += f;
        // Landed once the clip has played out (a lost clip ends the jump too).
        const bool playing = anim && anim->IsPlaying(jumpAnimName);
        if (!playing || m_jumpTime > 5) EndJump();
    }
    // Both run during a jump too, which carries the horse over the obstacle. The order counts: the
    // carrot needs this frame's heading, and the horse needs the carrot's new place.
    MoveCarrot();
    FollowCarrot(f);
    if (m_gearModel && anim) GearModel::SyncAnis(m_gearModel.get(), anim.get());
}

// With write false the weights already set on the states are kept, as for anim after ReadSteering;
// with true they are copied onto a second animation. When a side clip is the straight clip itself
// nothing is done, since a weight of 0 would switch the gait off.
void RidingHorse::Lean(engine::Animation* a, float wL, float wR, bool write) {
    const RunMode* m = runMode();
    if (!a || !m || m->animLeft.empty() || m->animRight.empty()) return;
    engine::AnimationState* c = a->GetState(m->animCenter);
    engine::AnimationState* l = a->GetState(m->animLeft);
    engine::AnimationState* r = a->GetState(m->animRight);
    if (!c || !l || !r || l == c || r == c) return;
    for (auto [s, w] : {std::pair{l, wL}, std::pair{r, wR}}) {
        if (write) s->weight = w;
        // The side clips run in step with the straight one.
        s->enabled = s->weight > 0;
        s->time = c->time;
        s->speed = c->speed;
        s->wrapMode = c->wrapMode;
    }
}

void RidingHorse::ReadSteering(float f) {
    float x = 0;
    if (auto* axis = dynamic_cast<IInputAxis*>(steeringControl.get())) x = axis->GetDelta().x;
    if (touchSteering && touchSteering->IsTracking()) x = touchSteering->GetDelta().x;
    // With the defaults an x of 0.08 gives 8 * f, just the limit below, so a key is at full lock
    // from level 0.8 up. Full lock then turns 9 * 8 = 72 degrees a second, or 1.2 in a 60 Hz
    // frame.
    const float s = x * 100 * f;
    if (RideUI* ui = m_RideUI.get()) ui->ReadButtons();
    if (isJumping) return; // the jump key was pressed just now
    const float m = maxDelta * f;
    // Also guards the divisions by m further down.
    if (m <= 0) return; // paused
    const float c = std::clamp(s, -m, m);
    totalRotation = Wrap360(totalRotation + steeringSensitivity * c);
    if (target) {
        const Quaternion wanted = engine::Euler(0, totalRotation, 0);
        const Quaternion now = engine::Euler(0, Yaw(target->transform().rotation()), 0);
        // The share of the old heading that remains, hence now as slerp's second end: 0.4 after a
        // 60 Hz frame, 0.4 * 0.4 = 0.16 after a 30 Hz one.
        const float keep = std::pow(steerSmooth, f * kReferenceRate);
        target->transform().SetRotation(glm::normalize(glm::slerp(wanted, now, keep)));
    }
    const float wL = std::clamp(-c / m, 0.0f, 1.0f), wR = std::clamp(c / m, 0.0f, 1.0f);
    const float a = 1 - std::pow(0.9f, f * kReferenceRate);
    const RunMode* mode = runMode();
    if (!mode || !anim) return;
    engine::AnimationState* l = anim->GetState(mode->animLeft);
    engine::AnimationState* r = anim->GetState(mode->animRight);
    if (!l || !r) return;
    // Rounding down to thousandths lets a fading weight really reach 0: at 60 Hz 0.001 becomes
    // 0.0009 and is cut to 0, and Lean then disables the clip.
    const float newL = std::floor((a * wL + (1 - a) * l->weight) * 1000) / 1000;
    const float newR = std::floor((a * wR + (1 - a) * r->weight) * 1000) / 1000;
    l->weight = newL;
    r->weight = newR;
    Lean(anim.get(), newL, newR, false);
    Lean(pimpAnim.get(), newL, newR, true);
}

void RidingHorse::MoveCarrot() {
    if (!target || runModes.empty()) return;
    const float d = runModes.back().slowdownDistance + 1;
    const Vector3 here = transform().position();
    Vector3 p = here + (target->transform().rotation() * Vector3(0, 0, 1)) * d;
    if (engine::BoxCollider* box = walkArea.get()) {
        const engine::Transform& bt = box->transform();
        // Clamped in the box's own space, so a turned or scaled area works as well. At the edge
        // the carrot slides along the border and the horse bends towards it, or halts once the
        // carrot is within stopDistance.
        Vector3 local = bt.InverseTransformPoint(p);
        const Vector3 half = box->size * 0.5f;
        local = glm::clamp(local, box->center - half, box->center + half);
        p = bt.TransformPoint(local);
    }
    // The clamp may have changed the height; the carrot goes back to the horse's level. A position
    // that is not finite is dropped and the last one stays.
    p.y = here.y;
    if (Finite(p)) target->transform().SetPosition(p);
}

void RidingHorse::FollowCarrot(float f) {
    if (!target) return;
    engine::Transform& t = transform();
    const Vector3 here = t.position();
    Vector3 to = target->transform().position() - here;
    to.y = 0;
    const float dist = glm::length(to);
    // Facing a carrot right under the horse would face nowhere: keep the heading then.
    if (dist > 1e-4f) t.SetRotation(engine::LookRotation(to / dist));
    const RunMode* m = runMode();
    Vector3 step(0);
    // Inside stopDistance the horse turns but does not step. Otherwise a speed of 6 gives 0.1
    // units in a 60 Hz frame; a negative speed makes len negative, so the step leads away from the
    // carrot while the horse still faces it.
    if (dist > stopDistance && m && dist > 1e-4f) {
        const float len = m->speed * f;
        step = to / dist * len;
        if (std::abs(len) > dist) step = to;
    }
    if (controller && controller->isActiveAndEnabled()) {
        controller->MoveOnGround(step, f);
        // On a slope the round mover rests uphill of its axis: the hooves go down to the ground.
        if (horse && horse->transform().parent()) {
            engine::Transform& model = *horse->transform().parent();
            // Only a holder directly under this object is shifted. When the whole copy is the
            // horse, its parent is this object itself, and moving that would move the ride.
            if (model.parent() == &t) {
                Vector3 p = model.localPosition();
                const float want = -controller->groundGap();
                // Closes a third of the gap in a 60 Hz frame; from 0.05 s a frame the factor is
                // capped at 1, so it cannot overshoot.
                p.y += (want - p.y) * std::min(1.0f, f * 20);
                model.SetLocalPosition(p);
            }
        }
    } else {
        t.SetPosition(here + step);
    }
    Vector3 now = t.position();
    if (!Finite(now) || !Finite(t.rotation() * Vector3(0, 0, 1))) {
        Log::Error("riding: the horse's pose is not a number; put back where it last stood");
        // Leaves before m_lastGood and the distance are updated, so the bad pose does not spread
        // into either.
        t.SetPositionAndRotation(m_lastGood, engine::Euler(0, totalRotation, 0));
        return;
    }
    // Counts what the horse really covered, not the wanted step, so pushing against a wall adds
    // nothing; height is left out.
    const Vector3 moved = now - here;
    const float travelled = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    if (std::isfinite(travelled)) travelledDistance += travelled;
    m_lastGood = now;
}

