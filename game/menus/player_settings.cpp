/*
 * Keeps the player's settings in the preference store and mirrors them into static engine state.
 * The getters read the store on each call and repair out-of-range values, so there is no cached
 * copy to go stale. The setters store a value and hand it to the engine at once, and ApplyAll does
 * the same for the stored values on Awake. Full screen also flows the other way: Update writes the
 * device's state back.
 */
#include "game/menus/player_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/data/reflect.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_motion.h"

STALLORA_REFLECT(PlayerSettings) {}

namespace {
// A missing key gives full volume. Clamping alone would let NaN through, hence the finite test:
// 1.7 becomes 1, -0.2 becomes 0, and NaN or infinity becomes 1.
float Volume(const std::string& key) {
    float v = engine::Prefs::GetFloat(key, 1.0f);
    // A hand-edited or broken value must not make the game silent for ever or deafening.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
} // namespace

void PlayerSettings::Awake() {
    ApplyAll();
}

void PlayerSettings::Update() {
    // Writes only when the two differ, so the store is not written on every frame.
    if (engine::Device::fullscreen() != fullscreen())
        engine::Prefs::SetInt(PREF_FULLSCREEN, engine::Device::fullscreen() ? 1 : 0);
}

int PlayerSettings::textSize() {
    // A stored step outside the table is pulled to the nearest end: 7 reads as 2 and -1 as 0.
    return std::clamp(engine::Prefs::GetInt(PREF_TEXT_SIZE, 0), 0, kTextSizes - 1);
}

float PlayerSettings::TextScale(int step) {
    static constexpr float scales[kTextSizes] = {1.0f, 1.15f, 1.3f};
    // Clamped here as well, because callers may pass any step. The table needs one entry for each
    // of the kTextSizes steps.
    return scales[std::clamp(step, 0, kTextSizes - 1)];
}

void PlayerSettings::SetTextSize(int step) {
    // Clamped before both uses, so the stored step and the applied scale agree.
    step = std::clamp(step, 0, kTextSizes - 1);
    engine::Prefs::SetInt(PREF_TEXT_SIZE, step);
    engine::Text::textScale = TextScale(step);
    engine::Log::Infof("text size {}", step);
}

bool PlayerSettings::reducedMotion() {
    return engine::Prefs::GetInt(PREF_REDUCED_MOTION, 0) != 0;
}

void PlayerSettings::SetReducedMotion(bool on) {
    engine::Prefs::SetInt(PREF_REDUCED_MOTION, on ? 1 : 0);
    engine::UiMotion::reducedMotion = on;
    engine::Log::Infof("reduced motion {}", on ? "on" : "off");
}

float PlayerSettings::masterVolume() {
    return Volume(PREF_VOLUME_MASTER);
}
float PlayerSettings::musicVolume() {
    return Volume(PREF_VOLUME_MUSIC);
}
float PlayerSettings::effectsVolume() {
    return Volume(PREF_VOLUME_EFFECTS);
}

void PlayerSettings::SetMasterVolume(float v) {
    // The store and the listener get the same clamped value, so a later ApplyAll restores what was
    // heard.
    v = std::clamp(v, 0.0f, 1.0f);
    engine::Prefs::SetFloat(PREF_VOLUME_MASTER, v);
    engine::AudioListener::volume = v;
}

void PlayerSettings::SetMusicVolume(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    engine::Prefs::SetFloat(PREF_VOLUME_MUSIC, v);
    engine::AudioListener::musicVolume = v;
}

void PlayerSettings::SetEffectsVolume(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    engine::Prefs::SetFloat(PREF_VOLUME_EFFECTS, v);
    engine::AudioListener::effectsVolume = v;
}

bool PlayerSettings::fullscreen() {
    return engine::Prefs::GetInt(PREF_FULLSCREEN, 0) != 0;
}

void PlayerSettings::SetFullscreen(bool on) {
    engine::Prefs::SetInt(PREF_FULLSCREEN, on ? 1 : 0);
    engine::Device::SetFullscreen(on);
    engine::Log::Infof("{}", on ? "full screen" : "window");
}

// Goes through the getters rather than the raw preferences, so the engine receives repaired values
// even from a damaged store.
void PlayerSettings::ApplyAll() {
    engine::Text::textScale = TextScale(textSize());
    engine::UiMotion::reducedMotion = reducedMotion();
    engine::AudioListener::volume = masterVolume();
    engine::AudioListener::musicVolume = musicVolume();
    engine::AudioListener::effectsVolume = effectsVolume();
    // Only a stored wish changes the window; otherwise F11 and the command line decide.
    if (fullscreen() != engine::Device::fullscreen() && fullscreen()) engine::Device::SetFullscreen(true);
}
