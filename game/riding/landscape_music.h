#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

// A landscape's own music: the farm's theme fades out inside the scenes, so an open ride brings
// its own tune, which fades in and keeps to the player's music switch.
class LandscapeMusic : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> music;
    float volume = 0.5f;
    float fadeTime = 2.5f;

    void Awake() override;
    void Update() override;
    // The volume the fade and the music switch give now.
    float currentVolume() const { return m_current; }
    bool muted() const;

private:
    engine::Ref<engine::AudioSource> m_source;
    float m_current = 0;
};
