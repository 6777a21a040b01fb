#pragma once

#include <memory>

#include "engine/core/math.h"

namespace engine {

class AudioClip;

// Plays clips on voices. The null device plays silently but keeps time, so "is it playing"
// answers the same as on a sound card.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool audible() const { return false; }
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;
    virtual void Play(int voice, const AudioClip& clip, bool loop, float volume, float pitch) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetParams(int voice, float volume, float pitch, bool loop) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetListener(Vector3 position, Vector3 forward, float volume) = 0;
    // Advances by real seconds (the null device's clock).
    virtual void Update(float seconds) = 0;
    // Holds every voice where it is (the program is minimised) or lets them go on. A held voice
    // still counts as playing.
    virtual void SetPaused(bool paused) = 0;
    virtual bool paused() const = 0;

    static std::unique_ptr<AudioDevice> CreateNull();
    // OpenAL Soft on the default output; none (logged) when there is no sound card.
    static std::unique_ptr<AudioDevice> CreateOpenAl();
    // The device of the running world, or none.
    static AudioDevice* current();
    static void SetCurrent(AudioDevice* d);
};

} // namespace engine
