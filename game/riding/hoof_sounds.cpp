/*
 * Turns the footfall events of the gait clips into hoof steps. OnFootfall drops events that come
 * during a jump, without a run mode or twice for the same foot, then asks GroundUnder for the
 * surface below the horse and Pick for the clip of that gait on it. The rider supplies gait and
 * position; without one no step is heard.
 */
#include "game/riding/hoof_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/core/game.h"
#include "game/riding/riding_horse.h"

STALLORA_REFLECT(GroundSurface) {
    t.Field("surface", &GroundSurface::surface);
}

STALLORA_REFLECT(HoofSoundClip) {
    t.Field("walkType", &HoofSoundClip::walkType);
    t.Field("ground", &HoofSoundClip::ground);
    t.Field("clip", &HoofSoundClip::clip);
}

STALLORA_REFLECT(HoofSounds) {
    t.Field("clips", &HoofSounds::clips);
    t.Field("defaultGround", &HoofSounds::defaultGround);
    t.Field("volume", &HoofSounds::volume);
    t.Op("OnFootfall", &HoofSounds::OnFootfall);
}

namespace {
// The index selects the foot's entry in kFootVolume and m_lastAt; -1 marks an unknown name, which
// OnFootfall ignores.
int FootIndex(const std::string& foot) {
    if (foot == "FL") return 0;
    if (foot == "FR") return 1;
    if (foot == "HL") return 2;
    if (foot == "HR") return 3;
    return -1;
}
// Hind feet land a little softer than the leading fore feet: steps that do not all sound alike.
constexpr float kFootVolume[4] = {1.0f, 0.92f, 0.84f, 0.88f};
} // namespace

// An exact ground match wins at once, while a clip for the default ground is only kept in reserve.
// With clips for sand and grass and sand as default, "earth" gets the sand clip. Null when the
// gait has neither.
const HoofSoundClip* HoofSounds::Pick(WalkType gait, const std::string& ground) const {
    const HoofSoundClip* fallback = nullptr;
    for (const HoofSoundClip& c : clips) {
        if (c.walkType != gait || !c.clip) continue;
        if (c.ground == ground) return &c;
        if (c.ground == defaultGround) fallback = &c;
    }
    return fallback;
}

std::string HoofSounds::GroundUnder() const {
    const RidingHorse* r = rider.get();
    const engine::Transform& from = r ? r->transform() : transform();
    // From above the hooves onto the nearest solid thing that is not the horse itself.
    const engine::Ray down{from.position() + engine::Vector3(0, 1.0f, 0), engine::Vector3(0, -1, 0)};
    const engine::RaycastHit* nearest = nullptr;
    // The ray starts 1 unit above the horse's position and is 3 long, so it reaches 2 units below
    // it. Trigger volumes are ignored, as they are not ground.
    const auto hits = engine::Physics::RaycastAll(down, 3.0f, engine::Physics::DefaultRaycastLayers,
                                                  engine::QueryTriggerInteraction::Ignore);
    for (const engine::RaycastHit& h : hits) {
        if (!h.collider || h.collider->transform().IsChildOf(&from)) continue;
        // The hits are not assumed to come in order of distance.
        if (!nearest || h.distance < nearest->distance) nearest = &h;
    }
    if (nearest)
        if (auto* g = nearest->collider->gameObject()->GetComponentInParent<GroundSurface>()) return g->surface;
    return defaultGround;
}

void HoofSounds::OnFootfall(const std::string& foot) {
    const RidingHorse* r = rider.get();
    const RunMode* mode = r ? r->runMode() : nullptr;
    if (!mode || r->IsJumping()) return;
    const int i = FootIndex(foot);
    if (i < 0) return;
    // The straight and the side clips run in step and carry the same events.
    const double now = engine::Time::time;
    // A time of -1 means the foot has not been heard yet. Each foot has its own time: after a step
    // at 10.00 s the same foot is dropped at 10.02 s and heard again at 10.30 s.
    if (m_lastAt[i] >= 0 && now - m_lastAt[i] < 0.12) return;
    m_lastAt[i] = now;
    const HoofSoundClip* c = Pick(mode->walkType, GroundUnder());
    if (!c) return;
    // Recorded even when the sound is muted or there is no source.
    lastPlayed = c;
    ++steps;
    if (source && !Game::isSoundMuted()) source->PlayOneShot(c->clip, volume * kFootVolume[i]);
}
