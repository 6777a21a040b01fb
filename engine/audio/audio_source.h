#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

class AudioDevice;

// Which of the player's volume settings a sound follows.
enum class AudioChannel { Effects, Music };

// Plays a clip: looping or once, at a volume and pitch; PlayOneShot overlays extra sounds.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    AudioChannel channel = AudioChannel::Effects;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool playOnAwake = false;
    bool mute = false;

    void Play();
    // Plays a clip once at volume × volumeScale, beside whatever the source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    void Stop();
    bool isPlaying() const;
    // One-shots started and not yet seen to end (the frame's sync drops finished ones).
    size_t oneShotCount() const { return m_oneShots.size(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Applies volume, pitch, loop and mute to the device and drops finished one-shots.
    void Sync();

private:
    AudioDevice* Device() const;
    // Starts talking to `d`; voices made on an earlier device are gone with it.
    void Adopt(AudioDevice* d);
    // The volume the player hears: none while muted or paused.
    float heardVolume() const;
    int m_voice = 0;
    std::vector<int> m_oneShots;
    AudioDevice* m_device = nullptr;
};

// Where the player hears from; `volume` scales every sound (the master volume), `pause`
// silences and holds them, and each channel has its own volume on top.
class AudioListener : public Component {
public:
    static inline float volume = 1;
    static inline bool pause = false;
    static inline float effectsVolume = 1;
    static inline float musicVolume = 1;
    static float ChannelVolume(AudioChannel channel) {
        return channel == AudioChannel::Music ? musicVolume : effectsVolume;
    }
};

// Owns the sound device and keeps sources and the listener up to date each frame.
class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;
    void AfterUpdate() override;
    void ApplicationPause(bool paused) override;
    AudioDevice& device() { return *m_device; }

private:
    std::unique_ptr<AudioDevice> m_device;
};

} // namespace engine
