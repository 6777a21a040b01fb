#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

// The one looping music track: fades in on the farm, the selection screens and the main menu,
// and out inside the scenes.
class MusicTheme : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> music;
    // Child "_MainMenuMusic" with a looping source holding the clip.
    engine::Ref<engine::GameObject> musicObject;
    float fadeTime = 1.3f;
    float fadeCurrent = 0;
    // +1 fading in, -1 fading out, 0 before the first fade.
    float fadeDirection = 0;
    bool m_Muted = false;

    void FadeIn();
    void FadeOut();
    void Mute(bool muted);
    // The volume the fade state gives (0..1).
    float volume() const;
    bool isPlaying() const;

    void Awake() override;
    void Update() override;

private:
    engine::AudioSource* source() const;
    void StartUnlessPlaying();

    mutable engine::Ref<engine::AudioSource> m_source;
};
