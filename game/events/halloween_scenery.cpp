/*
 * Drives the pieces of a Halloween ride: pumpkins to collect, trigger-fired scares, lightning, and
 * hiding of distant props. The pumpkin classes ask EventManager whether an item may be collected
 * and set themselves up from the answer in Start; collecting reports back to it. HalloweenHorror
 * picks a scare when something enters its trigger, asks Lightning for a flash, and uses two timed
 * routines to clear up and to arm the trigger again. Lightning also flashes on its own timer and
 * writes to the global fog colour and to shared materials, so its Start must save their values
 * before the first flash changes them. DistanceHider regroups props once, then switches whole
 * groups by camera distance.
 */
#include "game/events/halloween_scenery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/events/event_manager.h"

STALLORA_REFLECT(PumpkinHider) {}
STALLORA_REFLECT(CollectablePumpkin) {
    t.Field("m_CollectSound", &CollectablePumpkin::m_CollectSound);
}
STALLORA_REFLECT(PumpkinStartAni) {}
STALLORA_REFLECT(PumpkinDestroy) {
    t.Op("AniFinished", &PumpkinDestroy::AniFinished);
}
STALLORA_REFLECT(HalloweenHorror) {
    t.Field("m_Lightning", &HalloweenHorror::m_Lightning);
    t.Field("m_Bats", &HalloweenHorror::m_Bats);
    t.Field("m_BatsAudio", &HalloweenHorror::m_BatsAudio);
    t.Field("m_GhostHorseAni", &HalloweenHorror::m_GhostHorseAni);
    t.Field("m_GhostHorseAudio", &HalloweenHorror::m_GhostHorseAudio);
    t.Field("m_ZombieAni", &HalloweenHorror::m_ZombieAni);
    t.Field("m_ZombieAudio", &HalloweenHorror::m_ZombieAudio);
}
// The light and the thunder source are not registered, because Start looks them up on the object
// that carries this component.
STALLORA_REFLECT(Lightning) {
    t.Field("m_LightningRandMin", &Lightning::m_LightningRandMin);
    t.Field("m_LightningRandMax", &Lightning::m_LightningRandMax);
    t.Field("m_LightningMaxIntensity", &Lightning::m_LightningMaxIntensity);
    t.Field("m_LightningDuration", &Lightning::m_LightningDuration);
    t.Field("m_UnlitIllumMaterials", &Lightning::m_UnlitIllumMaterials);
}
STALLORA_REFLECT(DistanceHider) {
    t.Field("m_RegroupObjectsDimension", &DistanceHider::m_RegroupObjectsDimension);
    t.Field("m_HideDistanceSqr", &DistanceHider::m_HideDistanceSqr);
    t.Field("m_HideGroups", &DistanceHider::m_HideGroups);
    t.Field("m_StartCamera", &DistanceHider::m_StartCamera);
}

namespace {
// PumpkinHider and PumpkinStartAni ask this once, in Start, so what they show does not follow a
// later change. CollectablePumpkin asks CanCollect again at the moment of the touch.
bool PumpkinToday() {
    return EventManager::IsEventActive() && EventManager::CanCollect();
}
void On(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
// Gives null for an unset reference, which On then skips. Together they let a scare have some of
// its parts left unassigned.
template <class C> engine::GameObject* ObjectOf(const engine::Ref<C>& c) {
    return c ? c->gameObject() : nullptr;
}
} // namespace

// ---------------------------------------------------------------- pumpkins

void PumpkinHider::Start() {
    const auto& places = gameObject()->transform().children();
    if (places.empty()) {
        engine::Log::Warning("PumpkinHider has no places to hide a pumpkin");
        return;
    }
    // The result indexes the list, so the upper bound has to be exclusive: four places give 0 to
    // 3. The -1 matches no index, so the loop below then switches every place off.
    const int chosen = PumpkinToday() ? engine::Random::Range(0, static_cast<int>(places.size())) : -1;
    // A copy: switching objects off never changes the list, but stay safe.
    const std::vector<engine::Transform*> list = places;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) list[i]->gameObject()->SetActive(i == chosen);
    if (chosen >= 0)
        engine::Log::Infof("today's pumpkin hides at {}", list[static_cast<size_t>(chosen)]->gameObject()->name);
    else
        engine::Log::Info("no pumpkin hides today");
}

void CollectablePumpkin::Start() {
    if (!m_CollectSound) m_CollectSound = gameObject()->GetComponent<engine::AudioSource>();
}

// Turns the pumpkin about the vertical only: the height difference is dropped, so it stays upright
// when the camera is above or below it. With the camera straight overhead nothing is left to
// normalize, and the last rotation is kept.
void CollectablePumpkin::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 to = cam->gameObject()->transform().position() - gameObject()->transform().position();
    to.y = 0;
    if (glm::dot(to, to) < 1e-6f) return;
    gameObject()->transform().SetRotation(engine::LookRotation(glm::normalize(to)));
}

void CollectablePumpkin::OnTriggerEnter(engine::Collider*) {
    // Once, and only while today's pumpkin is still to be found.
    if (m_collected || !EventManager::CanCollect()) return;
    // Set before the item is reported, so a second entry, even one arriving during that call,
    // stops at the check above.
    m_collected = true;
    EventManager::CollectEventItem();
    if (m_CollectSound) m_CollectSound->Play();
    if (auto* trigger = gameObject()->GetComponent<engine::Collider>()) trigger->SetEnabled(false);
    // Only the first child is switched off. The pumpkin object itself stays active, since the
    // collect sound may be a component on it.
    const auto& children = gameObject()->transform().children();
    if (!children.empty()) children.front()->gameObject()->SetActive(false);
}

void PumpkinStartAni::Start() {
    gameObject()->SetActive(PumpkinToday());
}

void PumpkinStartAni::OnTriggerEnter(engine::Collider*) {
    if (auto* animator = gameObject()->GetComponentInChildren<engine::Animator>()) animator->SetBool("startFlee", true);
}

// Removes the parent, because this component sits on the animated part and the rest of the pumpkin
// hangs above it. Without a parent the object removes itself.
void PumpkinDestroy::AniFinished() {
    engine::Transform* parent = gameObject()->transform().parent();
    if (auto* w = engine::World::current()) w->Destroy(parent ? parent->gameObject() : gameObject());
}

// ---------------------------------------------------------------- scares

std::vector<engine::GameObject*> HalloweenHorror::Parts() const {
    // Entries may be null. The lightning is left out on purpose of the list's use: AllOff must not
    // switch it off, as it ends its flashes by its own timer.
    return {ObjectOf(m_Bats),      ObjectOf(m_BatsAudio), ObjectOf(m_GhostHorseAni), ObjectOf(m_GhostHorseAudio),
            ObjectOf(m_ZombieAni), ObjectOf(m_ZombieAudio)};
}

void HalloweenHorror::AllOff() {
    for (engine::GameObject* g : Parts()) On(g, false);
}

void HalloweenHorror::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* rider = other ? other->gameObject() : nullptr;
    if (!rider) return;
    // Turn the set round when the rider would pass it with their back to it.
    if (engine::GameObject* set = ObjectOf(m_ZombieAni)) {
        // This vector runs from the set to the rider, so an angle under 90 degrees to the rider's
        // forward direction means the rider is heading away from the set. With the set at the
        // origin, a rider at z = 5 facing +z gives 0 degrees and a turn; facing -z gives 180 and
        // none.
        engine::Vector3 toRider = rider->transform().position() - set->transform().position();
        const engine::Vector3 ahead = rider->transform().forward();
        if (glm::dot(toRider, toRider) > 1e-6f) {
            const float c = glm::dot(glm::normalize(toRider), glm::normalize(ahead));
            // Rounding can push the dot product slightly past 1, where acos yields NaN; the clamp
            // prevents that.
            const float degrees = glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
            if (degrees < 90) gameObject()->transform().Rotate(engine::Vector3(0, 180, 0), false);
        }
    }
    m_last = engine::Random::Range(0, 3);
    switch (m_last) {
    case 2:
        On(ObjectOf(m_ZombieAni), true);
        On(ObjectOf(m_ZombieAudio), true);
        if (m_Lightning) m_Lightning->StartLightning();
        if (m_ZombieAni) m_ZombieAni->Play("zombieAnim");
        if (m_ZombieAudio) m_ZombieAudio->Play();
        break;
    case 1:
        On(ObjectOf(m_GhostHorseAni), true);
        On(ObjectOf(m_GhostHorseAudio), true);
        if (m_Lightning) m_Lightning->StartLightning();
        if (m_GhostHorseAni) m_GhostHorseAni->Play("GhosticornAnim");
        if (m_GhostHorseAudio) m_GhostHorseAudio->Play();
        break;
    default:
        On(ObjectOf(m_Bats), true);
        On(ObjectOf(m_BatsAudio), true);
        // The bats ask for a full flash of one second, while the other two scares take the random
        // one of the usual length.
        if (m_Lightning) m_Lightning->StartLightning(1.0f);
        if (m_Bats) m_Bats->Play();
        if (m_BatsAudio) m_BatsAudio->Play();
        break;
    }
    engine::Log::Infof("halloween scare {}", m_last);
    // Both routines start in the same call, and the five-second clean-up must stay shorter than
    // the eight-second rearm. Otherwise a new scare could begin and be switched off by the
    // clean-up of the one before.
    StartCoroutine(EndScare());
    // No second scare from this trigger for eight seconds.
    if (auto* box = gameObject()->GetComponent<engine::Collider>()) box->SetEnabled(false);
    StartCoroutine(Rearm());
}

engine::Routine HalloweenHorror::EndScare() {
    co_await engine::WaitForSeconds{5};
    AllOff();
}

engine::Routine HalloweenHorror::Rearm() {
    co_await engine::WaitForSeconds{8};
    if (auto* box = gameObject()->GetComponent<engine::Collider>()) box->SetEnabled(true);
}

void HalloweenHorror::OnDisable() {
    // The waits stop with the object: leave nothing of a scare switched on, and the trigger armed.
    AllOff();
    if (auto* box = gameObject()->GetComponent<engine::Collider>()) box->SetEnabled(true);
}

// ---------------------------------------------------------------- lightning

void Lightning::Start() {
    m_Lightning = gameObject()->GetComponent<engine::Light>();
    m_Thunder = gameObject()->GetComponent<engine::AudioSource>();
    m_savedFog = engine::RenderSettings::fogColor;
    m_savedGlobal.clear();
    // A null material still adds an entry, so that saved values and materials keep the same
    // indexes for OnDestroy.
    for (const auto& m : m_UnlitIllumMaterials) m_savedGlobal.push_back(m ? m->GetFloat("_GlobalLight", 1) : 1);
    m_started = true;
    // Puts the sky in its dark state and draws the wait before the first flash.
    EndLightning();
}

void Lightning::EndLightning() {
    m_LightningOn = false;
    if (m_Lightning) m_Lightning->SetEnabled(false);
    // Sorting the two limits lets them be entered in either order.
    const float lo = std::min(m_LightningRandMin, m_LightningRandMax);
    const float hi = std::max(m_LightningRandMin, m_LightningRandMax);
    m_LightningTimer = engine::Random::Range(lo, hi);
    engine::RenderSettings::fogColor = engine::Color{0, 0, 0, 1};
    for (const auto& m : m_UnlitIllumMaterials)
        if (m) m->SetFloat("_GlobalLight", 1);
}

// Moves the light to 10 units above the camera and turns it the same way. This happens once per
// flash, so the light does not follow the camera while it fades.
void Lightning::Place() {
    if (!m_Lightning) return;
    if (engine::Camera* cam = engine::Camera::main()) {
        engine::Transform& c = cam->gameObject()->transform();
        gameObject()->transform().SetPositionAndRotation(c.position() + engine::Vector3(0, 10, 0), c.rotation());
    }
    m_Lightning->SetEnabled(true);
}

// Called by Update when the wait runs out and by HalloweenHorror at any moment. A call during a
// flash starts it over, because the timer is simply set again.
void Lightning::StartLightning() {
    m_LightningOn = true;
    Place();
    const float s = engine::Random::Range(0.1f, 1.0f);
    if (m_Lightning) m_Lightning->intensity = s * m_LightningMaxIntensity;
    m_LightningTimer = m_LightningDuration;
    m_flashLength = m_LightningDuration;
    if (m_Thunder) {
        m_Thunder->pitch = engine::Random::Range(0.2f, 2.5f);
        m_Thunder->volume = s;
        m_Thunder->Play();
    }
}

void Lightning::StartLightning(float duration) {
    m_LightningOn = true;
    Place();
    if (m_Lightning) m_Lightning->intensity = m_LightningMaxIntensity;
    m_LightningTimer = duration;
    m_flashLength = duration;
    if (m_Thunder) {
        m_Thunder->pitch = engine::Random::Range(0.4f, 2.0f);
        m_Thunder->Play();
    }
}

// One timer serves both states: while dark it counts down to the next flash, and while flashing it
// counts down to the end. EndLightning and the StartLightning overloads each refill it for the
// state they enter.
void Lightning::Update() {
    m_LightningTimer -= engine::Time::deltaTime;
    if (!m_LightningOn) {
        if (m_LightningTimer < 0) StartLightning();
        return;
    }
    if (m_LightningTimer < 0) {
        EndLightning();
        return;
    }
    // The flash fades from bright to dark; a full flash longer than the usual one starts bright
    // and stays within the light's range.
    const float base = m_LightningDuration > 0 ? m_LightningDuration : std::max(m_flashLength, 1e-3f);
    const float t = std::clamp(m_LightningTimer / base, 0.0f, 1.0f);
    // Fog and light fall with t while _GlobalLight rises from 0 to 1. At t = 0 fog and materials
    // have the values EndLightning sets, so the end of a flash shows no jump.
    engine::RenderSettings::fogColor = engine::Color{t, t, t, 1};
    if (m_Lightning) m_Lightning->intensity = t * m_LightningMaxIntensity;
    for (const auto& m : m_UnlitIllumMaterials)
        if (m) m->SetFloat("_GlobalLight", 1 - t);
}

void Lightning::OnDestroy() {
    // If Start never ran, nothing was saved, and restoring would overwrite the fog and materials
    // with defaults.
    if (!m_started) return;
    // The materials are shared with every other scene: give back what they had.
    for (size_t i = 0; i < m_UnlitIllumMaterials.size(); ++i)
        if (auto& m = m_UnlitIllumMaterials[i]) m->SetFloat("_GlobalLight", i < m_savedGlobal.size() ? m_savedGlobal[i] : 1);
    engine::RenderSettings::fogColor = m_savedFog;
}

// ---------------------------------------------------------------- distance hiding

void DistanceHider::Start() {
    // The props are listed before any is moved, since giving them new parents changes the child
    // lists being walked here.
    std::vector<engine::GameObject*> props;
    for (engine::Transform* c : gameObject()->transform().children()) props.push_back(c->gameObject());
    for (const auto& g : m_HideGroups)
        if (g)
            for (engine::Transform* c : g->transform().children()) props.push_back(c->gameObject());
    if (props.empty()) {
        engine::Log::Info("DistanceHider: nothing to group");
        return;
    }
    float cell = m_RegroupObjectsDimension;
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes.
    if (!(cell > 0) || !std::isfinite(cell)) {
        engine::Log::Warningf("DistanceHider: a cell of {} is no size; cells of 10 are used", cell);
        cell = 10;
    }
    // The grid starts at the smallest x and z found, so columns and rows count up from 0.
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    for (engine::GameObject* p : props) {
        const engine::Vector3 at = p->transform().position();
        minX = std::min(minX, at.x);
        minZ = std::min(minZ, at.z);
    }
    std::map<std::pair<long, long>, engine::GameObject*> cells;
    for (engine::GameObject* p : props) {
        const engine::Vector3 at = p->transform().position();
        // With minX = -12 and cells of 10, a prop at x = 15 gives 27 / 10 = 2.7, so column 2,
        // whose centre lies at -12 + 2.5 * 10 = 13.
        const long col = static_cast<long>(std::floor((at.x - minX) / cell));
        const long row = static_cast<long>(std::floor((at.z - minZ) / cell));
        // A reference into the map: a new cell starts as null and is filled in below, so props of
        // the same cell share one group and empty cells get none.
        engine::GameObject*& group = cells[{col, row}];
        if (!group) {
            group = engine::GameObject::Create("Hide-" + std::to_string(col) + "-" + std::to_string(row));
            group->transform().SetParent(&gameObject()->transform(), false);
            // The group is placed before props are attached to it, as moving it afterwards would
            // carry them along. Update measures from this centre.
            group->transform().SetPosition(
                engine::Vector3(minX + (static_cast<float>(col) + 0.5f) * cell, 0, minZ + (static_cast<float>(row) + 0.5f) * cell));
            m_groups.emplace_back(group);
        }
        p->transform().SetParent(&group->transform(), true);
    }
}

void DistanceHider::Update() {
    engine::Camera* cam = engine::Camera::main();
    // The start camera stands in while there is no main camera. With neither, the groups keep
    // their present state.
    if (!cam) cam = m_StartCamera.get();
    if (!cam) return;
    const engine::Vector3 eye = cam->gameObject()->transform().position();
    // Despite its name the field holds a plain distance, squared here to spare a root per group:
    // 100 becomes 10000.
    const float r2 = m_HideDistanceSqr * m_HideDistanceSqr;
    for (const auto& g : m_groups) {
        if (!g) continue;
        const engine::Vector3 at = g->transform().position();
        const float dx = at.x - eye.x, dz = at.z - eye.z;
        // Height is ignored, and the distance is taken to the cell's centre, not to the props. In
        // cells of 10 a prop can lie about 7 units from the centre, so with a distance of 100 it
        // may vanish at about 93 or remain until about 107.
        const bool near = dx * dx + dz * dz < r2;
        if (g->activeSelf() != near) g->SetActive(near);
    }
}
