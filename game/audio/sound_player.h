#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/single.h"
#include "game/audio/e_sound.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

// Plays the short effects named by ESound; each effect may have several clip variants, one of
// which is chosen at random on every play. Effects sound at the listener.
class SoundPlayer : public engine::Behaviour {
public:
    // One entry of the scene's list; several entries may share a name (variants).
    struct Sound {
        ESound name = ESound::ButtonClick;
        std::shared_ptr<engine::AudioClip> clip;
        float volume = 1;
    };
    struct AudioClipEx {
        std::shared_ptr<engine::AudioClip> clip;
        float volume = 1;
    };

    std::vector<Sound> sounds;
    // Built at start: the variants of every effect, in the order of `sounds`.
    std::array<std::vector<AudioClipEx>, static_cast<size_t>(ESound::COUNT)> clips;
    bool m_Muted = false;

    // The scene's sound player, looked up on first use.
    static inline engine::Single<SoundPlayer> instance;
    static SoundPlayer* Instance();
    static void Play(ESound sound);
    // The position does not change how it sounds.
    static void Play(ESound sound, const engine::Vector3& position);
    void Mute(bool muted);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Index of the variant a play picks among `count` entries (uniform).
    static size_t PickVariant(size_t count);
    // The clip a play of the effect chose last (for tests and logs); none before the first.
    const AudioClipEx* lastPlayed() const { return m_last; }

private:
    void BuildLists();
    void PlayNow(ESound sound);
    engine::AudioSource* ListenerSource();

    bool m_built = false;
    const AudioClipEx* m_last = nullptr;
};
