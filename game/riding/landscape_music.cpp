/*
 * Plays a landscape's looping tune with a fade. Awake adds an audio source at volume 0, and Update
 * moves it towards the set volume, or towards 0 while music is switched off, starting and stopping
 * the source as the fade leaves or reaches silence.
 */
#include "game/riding/landscape_music.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/platform/prefs.h"
#include "game/core/game.h"

STALLORA_REFLECT(LandscapeMusic) {
    t.Field("music", &LandscapeMusic::music);
    t.Field("volume", &LandscapeMusic::volume);
    t.Field("fadeTime", &LandscapeMusic::fadeTime);
}

bool LandscapeMusic::muted() const {
    // The switch stores 1 for music on (Game::MuteMusic).
    return engine::Prefs::GetInt(Game::PLAYER_PREF_MUSIC_MUTED, 1) == 0;
}

void LandscapeMusic::Awake() {
    if (!music) return;
    auto* src = gameObject()->AddComponent<engine::AudioSource>();
    src->clip = music;
    src->loop = true;
    src->playOnAwake = false;
    src->channel = engine::AudioChannel::Music;
    src->volume = 0;
    m_source = src;
}

void LandscapeMusic::Update() {
    engine::AudioSource* src = m_source.get();
    if (!src) return;
    const float target = muted() ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // fadeTime covers the full range from 0 to 1: at 2.5 s, a volume of 0.5 is reached after 1.25
    // s. Zero or less jumps straight to the target.
    const float step = fadeTime > 0 ? engine::Time::unscaledDeltaTime / fadeTime : 1.0f;
    m_current = m_current < target ? std::min(target, m_current + step) : std::max(target, m_current - step);
    src->volume = m_current;
    if (m_current > 0 && !src->isPlaying()) src->Play();
    else if (m_current <= 0 && src->isPlaying()) src->Stop();
}
