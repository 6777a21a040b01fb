/*
 * Plays named effects as one-shots through a source on the main camera. Awake claims the single
 * instance and connects the framework and the buttons to it, Start sorts the configured sounds
 * into one list per effect, and from then on the static Play hands requests to PlayNow. Requests
 * before Start find no lists and are dropped.
 */
#include "game/audio/sound_player.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/ui/button.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/audio/sound_options.h"
#include "game/framework/framework_sound.h"

STALLORA_REFLECT_NAMED(SoundPlayer::Sound, "SoundPlayer.Sound") {
    t.Field("name", &SoundPlayer::Sound::name);
    t.Field("clip", &SoundPlayer::Sound::clip);
    t.Field("volume", &SoundPlayer::Sound::volume);
}

STALLORA_REFLECT(SoundPlayer) {
    t.Field("sounds", &SoundPlayer::sounds);
}

SoundPlayer* SoundPlayer::Instance() {
    return instance.get();
}

void SoundPlayer::Awake() {
    // A player that doesn't get the instance installs no hooks.
    if (!instance.Claim(this)) return;
    // Doors and animation queues of the framework sound through the game's effects and switch.
    FrameworkSound::playEffect = [](std::string_view effect, engine::Vector3 position) {
        // COUNT is a valid enum name but no sound, so it ends in the warning like an unknown name.
        if (ESound sound{}; engine::EnumFromString(effect, sound) && sound != ESound::COUNT)
            return Play(sound, position);
        engine::Log::Warningf("no sound effect named {}", effect);
    };
    FrameworkSound::isSoundMuted = [] { return SoundOptions::m_IsSoundMuted; };
    // Every button of every screen clicks.
    engine::Button::pressFeedback = [](engine::Button&) {
        // Looks the instance up at each press, and unlike Play stays quiet when the lists aren't
        // built yet.
        if (SoundPlayer* player = Instance(); player && player->m_built) player->PlayNow(ESound::ButtonClick);
    };
}

void SoundPlayer::OnDestroy() {
    // Only the player holding the instance clears the hook, so destroying a duplicate leaves the
    // clicks working.
    if (!instance.Release(this)) return;
    engine::Button::pressFeedback = nullptr;
}

void SoundPlayer::Start() {
    BuildLists();
}

// Entries with the same name become variants of one effect: two DoorOpen entries fill clips[1]
// with two clips. Names outside the array are skipped.
void SoundPlayer::BuildLists() {
    for (auto& list : clips)
        list.clear();
    for (const Sound& s : sounds) {
        auto index = static_cast<size_t>(s.name);
        if (index < clips.size()) clips[index].push_back({s.clip, s.volume});
    }
    m_built = true;
}

// This player's own switch; PlayNow doesn't look at SoundOptions.
void SoundPlayer::Mute(bool muted) {
    m_Muted = muted;
}

// PlayNow rules out empty lists first, so the 0 returned here is a valid index.
size_t SoundPlayer::PickVariant(size_t count) {
    if (count <= 1) return 0;
    return engine::Random::Index(count);
}

void SoundPlayer::Play(ESound sound) {
    SoundPlayer* player = Instance();
    if (!player || !player->m_built) {
        engine::Log::Warningf("SoundPlayer not initialized when play {}", ESoundName(sound));
        return;
    }
    player->PlayNow(sound);
}

// The position is ignored; the effect sounds the same wherever it happens.
void SoundPlayer::Play(ESound sound, const engine::Vector3&) {
    Play(sound);
}

void SoundPlayer::PlayNow(ESound sound) {
    if (m_Muted) return;
    auto index = static_cast<size_t>(sound);
    if (index >= clips.size() || clips[index].empty()) {
        engine::Log::Error("cannot play sound (list is null or empty?)");
        return;
    }
    const AudioClipEx& pick = clips[index][PickVariant(clips[index].size())];
    if (!pick.clip) return;
    // Playback does not follow the time scale, so a paused game still clicks its buttons.
    if (engine::AudioSource* source = ListenerSource()) source->PlayOneShot(pick.clip, pick.volume);
    // Points into clips, so it holds only until BuildLists refills them. Muted or failed requests
    // leave it unchanged.
    m_last = &pick;
}

// Looked up for every sound, so playback follows a change of main camera. Without a camera this
// player's own object is the host, and a host without a source gets one.
engine::AudioSource* SoundPlayer::ListenerSource() {
    engine::GameObject* host = gameObject();
    if (engine::Camera* cam = engine::Camera::main()) host = cam->gameObject();
    auto* source = host->GetComponent<engine::AudioSource>();
    if (!source) source = host->AddComponent<engine::AudioSource>();
    return source;
}
