/*
 * Plays clips on numbered voices through one of two back ends: a silent one that only counts time
 * down, and one that drives OpenAL sources. CreateVoice hands out the id that names a voice until
 * DestroyVoice; ids start at 1, so 0 can mean that no voice was made. On OpenAL, Play uploads a
 * clip's samples at first use and notes the buffer's handle and owner in the clip, so later plays
 * share the buffer. The clip's release hook finds its way back to the device through a file-wide
 * pointer, which is set only once opening has fully succeeded.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/audio_clip.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Not owned here: whoever sets it has to clear it before the device is destroyed, as AudioSystem
// does in its destructor.
AudioDevice* g_current = nullptr;

class NullDevice final : public AudioDevice {
public:
    int CreateVoice() override {
        m_voices[m_next] = {};
        return m_next++;
    }
    void DestroyVoice(int v) override { m_voices.erase(v); }
    void Play(int v, const AudioClip& clip, bool loop, float, float pitch) override {
        auto& voice = m_voices[v];
        // A higher pitch plays faster: 88200 samples in two channels at 44100 Hz last 1 s at pitch
        // 1 and 0.5 s at pitch 2. The floor keeps a zero or negative pitch from dividing by zero
        // or giving a negative time.
        voice.remaining = clip.length() / std::max(pitch, 0.01f);
        voice.loop = loop;
        voice.playing = clip.length() > 0;
    }
    void Stop(int v) override {
        if (auto it = m_voices.find(v); it != m_voices.end()) it->second.playing = false;
    }
    void SetParams(int v, float, float, bool loop) override {
        if (auto it = m_voices.find(v); it != m_voices.end()) it->second.loop = loop;
    }
    bool IsPlaying(int v) const override {
        auto it = m_voices.find(v);
        return it != m_voices.end() && it->second.playing;
    }
    void SetListener(Vector3, Vector3, float) override {}
    void Update(float s) override {
        if (m_paused) return;
        // The tests run left to right, so time comes off only while a voice plays without looping;
        // a looping voice keeps its count and does not end by itself. With 0.02 s left, a step of
        // 0.03 s takes the count to -0.01 and the voice ends.
        for (auto& [id, v] : m_voices)
            if (v.playing && !v.loop && (v.remaining -= s) <= 0) v.playing = false;
    }
    void SetPaused(bool paused) override { m_paused = paused; }
    bool paused() const override { return m_paused; }

private:
    struct Voice {
        float remaining = 0;
        bool loop = false, playing = false;
    };
    std::unordered_map<int, Voice> m_voices;
    int m_next = 1;
    bool m_paused = false;
};

class OpenAlDevice;
OpenAlDevice* g_al = nullptr;

class OpenAlDevice final : public AudioDevice {
public:
    // Each step needs the one before it. After a failure the device or context may already exist;
    // the destructor closes whichever of them does.
    bool Open() {
        m_device = alcOpenDevice(nullptr);
        if (!m_device) return false;
        m_context = alcCreateContext(m_device, nullptr);
        if (!m_context || !alcMakeContextCurrent(m_context)) return false;
        // Both pointers stay null without the extension, and SetPaused then pauses the sources one
        // by one.
        if (alcIsExtensionPresent(m_device, "ALC_SOFT_pause_device")) {
            m_pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m_device, "alcDevicePauseSOFT"));
            m_resumeDevice =
                reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m_device, "alcDeviceResumeSOFT"));
        }
        g_al = this;
        AudioClip::releaseDevice = &Release;
        return true;
    }
    ~OpenAlDevice() override {
        // The hook goes first, so a clip released later does not call into a device that is gone.
        // Sources are deleted before buffers because OpenAL refuses to delete a buffer still
        // attached to a source, and both need the context, which therefore goes after them.
        AudioClip::releaseDevice = nullptr;
        g_al = nullptr;
        for (auto& [id, s] : m_sources)
            alDeleteSources(1, &s);
        for (auto& [id, b] : m_buffers)
            alDeleteBuffers(1, &b);
        alcMakeContextCurrent(nullptr);
        if (m_context) alcDestroyContext(m_context);
        if (m_device) alcCloseDevice(m_device);
    }
    bool audible() const override { return true; }
    int CreateVoice() override {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Game sounds are flat (not placed in the world).
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        m_sources[m_next] = s;
        return m_next++;
    }
    void DestroyVoice(int v) override {
        if (auto it = m_sources.find(v); it != m_sources.end()) {
            // OpenAL may give a deleted source's name to a new one, so an entry left in m_held
            // could make an unrelated source look held.
            m_held.erase(it->second);
            alSourceStop(it->second);
            alDeleteSources(1, &it->second);
            m_sources.erase(it);
        }
    }
    // Starts the clip from its beginning, even on a voice already playing it. An unknown voice or
    // a clip without samples changes nothing, so whatever the voice was playing goes on.
    void Play(int v, const AudioClip& clip, bool loop, float volume, float pitch) override {
        auto it = m_sources.find(v);
        if (it == m_sources.end() || clip.samples.empty()) return;
        ALuint buf = Buffer(clip);
        // The source has to stop before its buffer changes, as OpenAL rejects a new buffer on a
        // playing or paused source. Volume, pitch and looping are set before the start, so nothing
        // is heard with the previous settings.
        m_held.erase(it->second);
        alSourceStop(it->second);
        alSourcei(it->second, AL_BUFFER, static_cast<ALint>(buf));
        SetParams(v, volume, pitch, loop);
        alSourcePlay(it->second);
    }
    void Stop(int v) override {
        if (auto it = m_sources.find(v); it != m_sources.end()) {
            m_held.erase(it->second);
            alSourceStop(it->second);
        }
    }
    void SetParams(int v, float volume, float pitch, bool loop) override {
        auto it = m_sources.find(v);
        if (it == m_sources.end()) return;
        // OpenAL accepts no negative gain and needs a pitch above zero: a pitch of 0 becomes 0.01,
        // and 6 becomes 4.
        alSourcef(it->second, AL_GAIN, std::max(0.0f, volume));
        alSourcef(it->second, AL_PITCH, std::clamp(pitch, 0.01f, 4.0f));
        alSourcei(it->second, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    bool IsPlaying(int v) const override {
        auto it = m_sources.find(v);
        if (it == m_sources.end()) return false;
        ALint state = 0;
        alGetSourcei(it->second, AL_SOURCE_STATE, &state);
        // A source held one by one in SetPaused reports AL_PAUSED yet counts as playing, so
        // AudioSource::Sync does not drop a one-shot that is waiting out a pause.
        return state == AL_PLAYING || (m_paused && state == AL_PAUSED && m_held.count(it->second));
    }
    void SetPaused(bool paused) override {
        if (paused == m_paused) return;
        m_paused = paused;
        // Stopping the mixer also stops it from waking the machine; without the extension the
        // playing sources are held and later let go.
        if (m_pauseDevice && m_resumeDevice) {
            paused ? m_pauseDevice(m_device) : m_resumeDevice(m_device);
            return;
        }
        if (paused) {
            for (auto& [id, s] : m_sources) {
                ALint state = 0;
                alGetSourcei(s, AL_SOURCE_STATE, &state);
                if (state != AL_PLAYING) continue;
                alSourcePause(s);
                m_held.insert(s);
            }
        } else {
            // Play, Stop and DestroyVoice take their source out of m_held, so a sound stopped
            // during the pause does not come back here.
            for (ALuint s : m_held) {
                ALint state = 0;
                alGetSourcei(s, AL_SOURCE_STATE, &state);
                if (state == AL_PAUSED) alSourcePlay(s);
            }
            m_held.clear();
        }
    }
    bool paused() const override { return m_paused; }
    void SetListener(Vector3 p, Vector3 f, float volume) override {
        alListener3f(AL_POSITION, p.x, p.y, p.z);
        // The first three numbers are the direction faced, the last three the up direction, fixed
        // to +Y.
        float o[6] = {f.x, f.y, f.z, 0, 1, 0};
        alListenerfv(AL_ORIENTATION, o);
        alListenerf(AL_GAIN, std::max(0.0f, volume));
    }
    void Update(float) override {}

private:
    // Frees the buffer behind a clip's handle. The owner must be the open device: handles start at
    // 1 on each device, so one from an earlier device could name another clip's buffer here.
    static void Release(const void* owner, uint32_t handle) {
        if (!g_al || owner != g_al) return;
        if (auto it = g_al->m_buffers.find(handle); it != g_al->m_buffers.end()) {
            // Sources still holding the buffer let go first.
            for (auto& [id, s] : g_al->m_sources) {
                ALint b = 0;
                alGetSourcei(s, AL_BUFFER, &b);
                if (static_cast<ALuint>(b) == it->second) {
                    alSourceStop(s);
                    alSourcei(s, AL_BUFFER, 0);
                }
            }
            alDeleteBuffers(1, &it->second);
            g_al->m_buffers.erase(it);
        }
    }
    // Returns the clip's buffer, uploading only when this device has none for it. The clip's
    // handle counts only together with a matching owner. Samples changed after the first upload
    // are not noticed while that buffer exists.
    ALuint Buffer(const AudioClip& clip) {
        if (clip.deviceOwner == this && m_buffers.count(clip.deviceHandle))
            return m_buffers[clip.deviceHandle];
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.frequency);
        clip.deviceOwner = this;
        clip.deviceHandle = m_nextBuffer++;
        m_buffers[clip.deviceHandle] = b;
        return b;
    }
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCDEVICEPAUSESOFT m_pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT m_resumeDevice = nullptr;
    bool m_paused = false;
    std::unordered_set<ALuint> m_held; // sources paused by SetPaused
    std::unordered_map<int, ALuint> m_sources;
    // Keyed by the handle from m_nextBuffer, which counts up, rather than by the OpenAL name,
    // which may be used again after a delete.
    std::unordered_map<uint32_t, ALuint> m_buffers;
    int m_next = 1;
    uint32_t m_nextBuffer = 1;
};

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::CreateNull() {
    return std::make_unique<NullDevice>();
}

std::unique_ptr<AudioDevice> AudioDevice::CreateOpenAl() {
    auto d = std::make_unique<OpenAlDevice>();
    if (!d->Open()) {
        Log::Warning("no sound device: the game runs silently");
        return nullptr;
    }
    return d;
}

AudioDevice* AudioDevice::current() {
    return g_current;
}
void AudioDevice::SetCurrent(AudioDevice* d) {
    g_current = d;
}

} // namespace engine
