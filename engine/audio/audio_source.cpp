/*
 * Turns the settings of sound components into calls on the current audio device. A source makes
 * its main voice at the first Play and keeps it for reuse, while each one-shot gets a voice of its
 * own. Once a frame AudioSystem advances the device, places the listener and then lets every
 * source it finds push its settings and drop finished one-shots. Voice ids mean something only on
 * the device that made them, so a source remembers that device and ignores its ids when another is
 * current.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_device.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"

namespace engine {

STALLORA_ENUM(AudioChannel, {{"Effects", AudioChannel::Effects}, {"Music", AudioChannel::Music}});

STALLORA_REFLECT(AudioSource) {
    t.Field("clip", &AudioSource::clip);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Field("channel", &AudioSource::channel);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
}

STALLORA_REFLECT(AudioListener) {}

// These are the values the members start with in the header, so a reset matches a fresh start.
STALLORA_STATIC_RESET({
    AudioListener::volume = 1;
    AudioListener::pause = false;
    AudioListener::effectsVolume = 1;
    AudioListener::musicVolume = 1;
});

AudioDevice* AudioSource::Device() const {
    // A source outliving its device (or made before one) has nothing to talk to.
    AudioDevice* d = AudioDevice::current();
    // The remembered pointer is only compared, not followed, since that device may already be
    // destroyed.
    return d && d == m_device ? d : nullptr;
}

// The old ids are forgotten without DestroyVoice: on the new device the same numbers could name
// other sources' voices.
void AudioSource::Adopt(AudioDevice* d) {
    if (d == m_device) return;
    m_device = d;
    m_voice = 0;
    m_oneShots.clear();
}

float AudioSource::heardVolume() const {
    // A volume of 0.5 on a channel at 0.8 gives 0.4. The master volume is left out because
    // AfterUpdate passes it to the listener; here it would count twice.
    return mute || AudioListener::pause ? 0.0f : volume * AudioListener::ChannelVolume(channel);
}

void AudioSource::Play() {
    AudioDevice* d = AudioDevice::current();
    if (!d || !clip || !isActiveAndEnabled()) return;
    Adopt(d);
    // If no voice can be made, m_voice stays 0 and the next Play tries again.
    if (!m_voice) m_voice = d->CreateVoice();
    d->Play(m_voice, *clip, loop, heardVolume(), pitch);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioDevice* d = AudioDevice::current();
    if (!d || !oneShot || !isActiveAndEnabled()) return;
    Adopt(d);
    int voice = d->CreateVoice();
    if (!voice) return;
    // Volume and pitch are fixed at the start; Sync only checks whether this voice has ended.
    d->Play(voice, *oneShot, false, heardVolume() * volumeScale, pitch);
    m_oneShots.push_back(voice);
}

// The main voice is only silenced, ready for the next Play, while one-shot voices are destroyed.
void AudioSource::Stop() {
    if (AudioDevice* d = Device()) {
        if (m_voice) d->Stop(m_voice);
        for (int v : m_oneShots)
            d->DestroyVoice(v);
    }
    m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = Device();
    return d && m_voice && d->IsPlaying(m_voice);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (AudioDevice* d = Device()) {
        for (int v : m_oneShots)
            d->DestroyVoice(v);
        if (m_voice) d->DestroyVoice(m_voice);
    }
    m_oneShots.clear();
    m_voice = 0;
}

void AudioSource::Sync() {
    AudioDevice* d = Device();
    if (!d) return;
    if (m_voice) d->SetParams(m_voice, heardVolume(), pitch, loop);
    // The device's voice is destroyed in the same step that drops its id, as nothing else would
    // remember it.
    std::erase_if(m_oneShots, [d](int voice) {
        if (d->IsPlaying(voice)) return false;
        d->DestroyVoice(voice);
        return true;
    });
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : m_device(std::move(device)) {
    AudioDevice::SetCurrent(m_device.get());
}

AudioSystem::~AudioSystem() {
    // Runs before m_device is freed, so current() does not dangle. A device set by someone else
    // since then is left in place.
    if (AudioDevice::current() == m_device.get()) AudioDevice::SetCurrent(nullptr);
}

void AudioSystem::AfterUpdate() {
    // The clock moves before the Sync calls below, so a one-shot ending on the silent device this
    // frame is dropped this frame.
    m_device->Update(Time::unscaledDeltaTime);
    World* w = World::current();
    if (!w) return;
    // Without an enabled listener or a main camera, the ears are at the origin, facing +Z.
    Vector3 pos(0), fwd(0, 0, 1);
    AudioListener* listener = nullptr;
    for (AudioListener* l : w->FindObjectsOfType<AudioListener>())
        if (l->enabled()) {
            listener = l;
            break;
        }
    if (listener) {
        pos = listener->transform().position();
        fwd = listener->transform().forward();
    } else if (Camera* c = Camera::main()) {
        pos = c->transform().position();
        fwd = c->transform().forward();
    }
    m_device->SetListener(pos, fwd, AudioListener::volume);
    for (AudioSource* s : w->FindObjectsOfType<AudioSource>())
        s->Sync();
}

void AudioSystem::ApplicationPause(bool paused) {
    m_device->SetPaused(paused);
}

// Sound through OpenAL Soft, or the silent device when headless or when there is no sound card.
STALLORA_SYSTEMS(40, [](Runtime& r) {
    std::unique_ptr<AudioDevice> device;
    if (!r.options().headless) device = AudioDevice::CreateOpenAl();
    // AudioSystem uses its device without a null check, so this fallback has to leave one.
    if (!device) device = AudioDevice::CreateNull();
    r.world().AddSystem(std::make_unique<AudioSystem>(std::move(device)));
});

} // namespace engine
