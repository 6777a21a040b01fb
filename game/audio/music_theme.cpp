/*
 * Fades one looping track by moving fadeCurrent between 0 and fadeTime and deriving the volume
 * from it. FadeIn and FadeOut set the direction and starting point and make sure the track runs;
 * Update does the moving and stops the track once it has faded out. Muting stops the source but
 * not the fade, which goes on counting.
 */
#include "game/audio/music_theme.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"

STALLORA_REFLECT(MusicTheme) {
    t.Field("music", &MusicTheme::music);
    t.Field("fadeTime", &MusicTheme::fadeTime);
}

void MusicTheme::Awake() {
    // A music object that is already set is kept, and no second one is created.
    if (!music || musicObject) return;
    engine::GameObject* child = engine::GameObject::Create("_MainMenuMusic");
    child->transform().SetParent(&transform(), false);
    auto* src = child->AddComponent<engine::AudioSource>();
    src->clip = music;
    src->loop = true;
    src->playOnAwake = false;
    src->channel = engine::AudioChannel::Music;
    src->volume = volume();
    musicObject = child;
}

engine::AudioSource* MusicTheme::source() const {
    if (!musicObject) return nullptr;
    // Update asks every frame; the lookup is redone only when the music object changes.
    if (!m_source || m_source->gameObject() != musicObject.get())
        m_source = musicObject->GetComponent<engine::AudioSource>();
    return m_source.get();
}

// With fadeTime 1.3 and fadeCurrent 0.65 the volume is 0.5. The test avoids dividing by a fadeTime
// of 0.
float MusicTheme::volume() const {
    return fadeTime > 0 ? engine::Clamp01(fadeCurrent / fadeTime) : 1.0f;
}

bool MusicTheme::isPlaying() const {
    auto* s = source();
    return s && s->isPlaying();
}

void MusicTheme::StartUnlessPlaying() {
    auto* s = source();
    if (!s || s->isPlaying() || m_Muted) return;
    s->volume = volume();
    s->Play();
}

void MusicTheme::FadeIn() {
    if (fadeDirection > 0) {
        engine::Log::Warning("already fading into the correct direction (in)");
        return;
    }
    // Starts from silence, even when it interrupts a fade-out.
    fadeCurrent = 0;
    fadeDirection = 1;
    StartUnlessPlaying();
}

void MusicTheme::FadeOut() {
    if (fadeDirection < 0) {
        engine::Log::Warning("already fading into the correct direction (out)");
        return;
    }
    fadeDirection = -1;
    fadeCurrent = fadeTime;
    StartUnlessPlaying();
}

void MusicTheme::Mute(bool muted) {
    m_Muted = muted;
    auto* s = source();
    if (!s) return;
    if (muted) {
        s->Stop();
    } else if (!s->isPlaying()) {
        s->volume = volume();
        // Starts the track whatever the fade state; if it had already faded out, the next Update
        // stops it again.
        s->Play();
    }
}

void MusicTheme::Update() {
    fadeCurrent = std::clamp(fadeCurrent + engine::Time::deltaTime * fadeDirection, 0.0f, fadeTime);
    auto* s = source();
    if (!s) return;
    s->volume = volume();
    // The direction test matters because a fade-in also begins at volume 0 and must not be stopped
    // there.
    if (fadeDirection < 0 && volume() <= 0 && s->isPlaying()) s->Stop();
}
