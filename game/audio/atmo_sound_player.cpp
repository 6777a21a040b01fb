/*
 * Runs a scene's ambience on two looping sources that take turns: one is the active loop, the
 * other fades in when the listener's area changes. Start creates the sources, SetActive(true)
 * starts the default loop, and from then on Update counts down to the next random sound and either
 * steps a running cross-fade or looks for a new area. An activeAtmo of -1 means switched off,
 * while a currAtmoArea of -1 means the default loop is the current choice.
 */
#include "game/audio/atmo_sound_player.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/audio/sound_options.h"

STALLORA_REFLECT(AtmoSoundArea) {
    t.Field("rects", &AtmoSoundArea::rects);
    t.Field("clip", &AtmoSoundArea::clip);
    t.Field("volume", &AtmoSoundArea::volume);
}

STALLORA_REFLECT(AtmoSoundPlayer) {
    t.Field("defaultAtmo", &AtmoSoundPlayer::defaultAtmo);
    t.Field("defaultAtmoVolume", &AtmoSoundPlayer::defaultAtmoVolume);
    t.Field("soundAreas", &AtmoSoundPlayer::soundAreas);
    t.Field("TestPointOffset", &AtmoSoundPlayer::TestPointOffset);
    t.Field("FadeTime", &AtmoSoundPlayer::FadeTime);
    t.Field("GlobalAreaVolume", &AtmoSoundPlayer::GlobalAreaVolume);
    t.Field("randomSounds", &AtmoSoundPlayer::randomSounds);
    t.Field("RandomSoundIntervalMin", &AtmoSoundPlayer::RandomSoundIntervalMin);
    t.Field("RandomSoundIntervalMax", &AtmoSoundPlayer::RandomSoundIntervalMax);
    t.Field("RandomSoundVolume", &AtmoSoundPlayer::RandomSoundVolume);
    // Ready before the level beside it starts and switches it on.
    t.Order(-10);
}

STALLORA_STATIC_RESET({ SoundOptions::m_IsSoundMuted = false; });

// An area without rectangles contains no point.
bool AtmoSoundArea::Contains(engine::Vector2 xz) const {
    return std::any_of(rects.begin(), rects.end(), [xz](const engine::Rect& r) { return r.Contains(xz); });
}

// The order of soundAreas decides overlaps, so reordering the list changes which loop is heard
// there.
int AtmoSoundPlayer::FindArea(engine::Vector2 xz) const {
    for (size_t i = 0; i < soundAreas.size(); ++i)
        if (soundAreas[i].Contains(xz)) return static_cast<int>(i);
    return -1;
}

// Null for an index outside 0..1, and also for both slots until Start has filled them.
engine::AudioSource* AtmoSoundPlayer::player(int index) const {
    return index >= 0 && index < 2 ? m_players[static_cast<size_t>(index)].get() : nullptr;
}

void AtmoSoundPlayer::Start() {
    // A scene started muted stays silent, even if sound is switched on later.
    if (SoundOptions::m_IsSoundMuted) {
        // m_ready stays false, so Update does nothing, and this flag lets SetActive return without
        // logging an error.
        m_mutedAtStart = true;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* child = engine::GameObject::Create(i == 0 ? "_AtmoSound0" : "_AtmoSound1");
        child->transform().SetParent(&transform(), false);
        auto* src = child->AddComponent<engine::AudioSource>();
        src->loop = true;
        // The loops are created silent and stopped; SetActive or BeginCrossFade gives them a clip
        // and starts them.
        src->playOnAwake = false;
        src->volume = 0;
        m_players[static_cast<size_t>(i)] = src;
    }
    engine::GameObject* oneShots = engine::GameObject::Create("_AtmoRandom");
    oneShots->transform().SetParent(&transform(), false);
    m_oneShots = oneShots->AddComponent<engine::AudioSource>();
    m_ready = true;
}

// Called from every Update of a ready player, even one switched off, and from SetActive before a
// loop starts, so the sources pick up the switch without being told.
void AtmoSoundPlayer::FollowSoundSwitch() {
    // The loops keep running while muted, so switching sound on again brings them back at once.
    const bool muted = SoundOptions::m_IsSoundMuted;
    for (auto& src : m_players)
        if (src) src->mute = muted;
    if (m_oneShots) m_oneShots->mute = muted;
}

// Swapped limits are put in order, and equal limits give that value without a random draw.
float AtmoSoundPlayer::RandomInterval() {
    float lo = std::min(RandomSoundIntervalMin, RandomSoundIntervalMax);
    float hi = std::max(RandomSoundIntervalMin, RandomSoundIntervalMax);
    return lo < hi ? engine::Random::Range(lo, hi) : lo;
}

void AtmoSoundPlayer::SetActive(bool active) {
    if (!m_ready) {
        // Sound switched off by the player is no fault: the scene simply stays quiet.
        if (m_mutedAtStart) return;
        engine::Log::Error("AtmoSoundPlayer: calling SetActive before Start - sounds cannot be activated");
        return;
    }
    // Drops a cross-fade in progress and returns to the default area. If the listener stands in a
    // sound area, the next Update fades from the default loop to it.
    m_fading = false;
    currAtmoArea = -1;
    FollowSoundSwitch();
    if (active) {
        nextRandomSound = RandomInterval();
        engine::AudioSource* p0 = player(0);
        p0->clip = defaultAtmo;
        atmoVolume[0] = defaultAtmoVolume;
        p0->volume = defaultAtmoVolume;
        p0->Play();
        activeAtmo = 0;
    } else {
        for (int i = 0; i < 2; ++i)
            player(i)->Stop();
        // Stops the work in Update: no random sounds, no area checks, until SetActive(true).
        activeAtmo = -1;
    }
}

void AtmoSoundPlayer::SetEnabled(bool enabled) {
    if (auto* w = engine::World::current())
        for (AtmoSoundPlayer* p : w->FindObjectsOfType<AtmoSoundPlayer>())
            p->SetActive(enabled);
}

// Maps the camera to the horizontal plane: the result's y is world z, so TestPointOffset.y shifts
// along z. Without a main camera the point is the offset from the origin.
engine::Vector2 AtmoSoundPlayer::ListenerPoint() const {
    engine::Vector3 p{0, 0, 0};
    if (engine::Camera* cam = engine::Camera::main()) p = cam->transform().position();
    return {p.x + TestPointOffset.x, p.z + TestPointOffset.y};
}

void AtmoSoundPlayer::PlayRandomSound() {
    if (randomSounds.empty()) {
        // Draws a new interval so that an empty list isn't asked again on every frame.
        nextRandomSound = RandomInterval();
        return;
    }
    size_t pick = engine::Random::Index(randomSounds.size());
    const auto& clip = randomSounds[pick];
    // Sounds are not placed in space here, so "at the camera" is the one-shot source of this player.
    if (clip && m_oneShots) m_oneShots->PlayOneShot(clip, RandomSoundVolume);
    // The wait counts from the end of the sound: a 3 s clip and an interval of 7 give 10 s until
    // the next one. An empty clip slot adds no length.
    nextRandomSound = (clip ? clip->length() : 0.0f) + RandomInterval();
}

void AtmoSoundPlayer::Update() {
    if (!m_ready) return;
    FollowSoundSwitch();
    // Switched on exactly while one of the two loops is the active one.
    if (activeAtmo < 0) return;
    // Counted before the fade check, so random sounds go on during a cross-fade.
    nextRandomSound -= engine::Time::deltaTime;
    if (nextRandomSound <= 0) PlayRandomSound();
    if (m_fading) {
        StepCrossFade();
        // Areas aren't compared during a fade. If the listener has moved on meanwhile, the first
        // Update after the fade starts the next one, so the two sources are enough.
        return;
    }
    int area = FindArea(ListenerPoint());
    if (area != currAtmoArea) BeginCrossFade(area);
}

// Needs activeAtmo to be 0 or 1, which Update checks first; 1 - activeAtmo is then the idle
// source. An area of -1 fades back to the default loop.
void AtmoSoundPlayer::BeginCrossFade(int area) {
    int incoming = 1 - activeAtmo;
    engine::AudioSource* next = player(incoming);
    if (area >= 0) {
        next->clip = soundAreas[static_cast<size_t>(area)].clip;
        atmoVolume[static_cast<size_t>(incoming)] = soundAreas[static_cast<size_t>(area)].volume;
    } else {
        next->clip = defaultAtmo;
        atmoVolume[static_cast<size_t>(incoming)] = defaultAtmoVolume;
    }
    // Silenced before Play, since the volume steps only start with the next Update.
    next->volume = 0;
    next->Play();
    engine::Log::Infof("AtmoArea: {} -> {})", currAtmoArea, area);
    currAtmoArea = area;
    fadeTimeLeft = FadeTime;
    m_fading = true;
}

void AtmoSoundPlayer::StepCrossFade() {
    int incoming = 1 - activeAtmo;
    engine::AudioSource* old = player(activeAtmo);
    engine::AudioSource* next = player(incoming);
    // r is the share left to the old loop: with FadeTime 2 and 0.5 s left it is 0.25, so the old
    // loop plays at 25% and the new one at 75% of their volumes. A FadeTime of 0 gives the new
    // loop full volume in the first step.
    float r = FadeTime > 0 ? engine::Clamp01(fadeTimeLeft / FadeTime) : 0.0f;
    old->volume = r * GlobalAreaVolume * atmoVolume[static_cast<size_t>(activeAtmo)];
    next->volume = (1 - r) * GlobalAreaVolume * atmoVolume[static_cast<size_t>(incoming)];
    fadeTimeLeft -= engine::Time::deltaTime;
    if (fadeTimeLeft < 0) {
        old->volume = 0;
        old->Stop();
        next->volume = GlobalAreaVolume * atmoVolume[static_cast<size_t>(incoming)];
        // The roles swap only here, after the old loop has stopped; until then activeAtmo still
        // names the outgoing source.
        activeAtmo = incoming;
        m_fading = false;
    }
}
