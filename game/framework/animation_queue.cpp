#include "game/framework/animation_queue.h"

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/framework/framework_sound.h"

using engine::Log;

STALLORA_REFLECT(AnimationQueue) {
    t.Field("DEBUG", &AnimationQueue::DEBUG);
    t.Field("anims", &AnimationQueue::anims);
    t.Field("idleOnComplete", &AnimationQueue::idleOnComplete);
    t.Field("crossFadeSpeed", &AnimationQueue::crossFadeSpeed);
    t.Op("QueueAnimationSet", &AnimationQueue::QueueAnimationSet);
    t.Op("SkipAnimation", &AnimationQueue::SkipAnimation);
    t.Op("StopAnimation", &AnimationQueue::StopAnimation);
    t.Op("ClearQueue", &AnimationQueue::ClearQueue);
}

void AnimationQueue::Awake() {
    if (!gameObject()->GetComponent<engine::AudioSource>()) gameObject()->AddComponent<engine::AudioSource>();
    m_player = gameObject()->GetComponent<engine::Animation>();
}

engine::Animation* AnimationQueue::Player() {
    if (!m_player) m_player = gameObject()->GetComponent<engine::Animation>();
    return m_player.get();
}

const AnimationSet* AnimationQueue::GetCurrentSet() const {
    return m_currentSet >= 0 && m_currentSet < static_cast<int>(anims.size()) ? &anims[m_currentSet]
                                                                              : nullptr;
}

void AnimationQueue::QueueAnimationSet(const std::string& setIdentifier) {
    m_queue.push_back(setIdentifier);
    m_complete = false;
    if (DEBUG) {
        std::string list;
        for (const std::string& id : m_queue)
            list += (list.empty() ? "" : ", ") + id;
        Log::Infof("({}) -> animationqueue: added: {}  queue: [{}]", name(), setIdentifier, list);
    }
}

void AnimationQueue::SkipAnimation() {
    m_complete = true;
    m_skipped = true;
}

void AnimationQueue::StopAnimation() {
    if (engine::Animation* a = Player()) a->Stop();
    m_complete = true;
}

void AnimationQueue::Update() {
    if (anims.empty() && m_queue.empty()) return;
    engine::Animation* a = Player();
    if (!m_skipped && m_currentAni && a && a->IsPlaying(m_currentAni->animName)) return;
    PlayNext();
}

void AnimationQueue::PlayNext() {
    if (!m_queue.empty()) {
        m_complete = false;
        const std::string id = m_queue.front();
        m_queue.erase(m_queue.begin());
        m_currentSet = -1;
        for (size_t i = 0; i < anims.size(); ++i)
            if (anims[i].identifier == id) {
                m_currentSet = static_cast<int>(i);
                break;
            }
        if (m_currentSet < 0) Log::Warningf("animation identifier not found: {}", id);
    } else {
        m_complete = true;
        if (!idleOnComplete) return; // the last clip holds
        m_currentSet = 0;
    }
    if (!GetCurrentSet()) {
        m_complete = true;
        m_currentSet = 0;
        Log::Warning("fallback to idle animation set!");
    }
    const AnimationSet* set = GetCurrentSet();
    if (!set) {
        // No sets at all: nothing to play, and no point in trying every frame.
        m_currentAni = nullptr;
        m_skipped = false;
        return;
    }
    m_currentAni = set->GetRandomAni();
    if (!m_currentAni) return;

    engine::Animation* a = Player();
    if (a) {
        if (m_skipped) {
            a->CrossFade(m_currentAni->animName, crossFadeSpeed);
        } else if (a->Play(m_currentAni->animName)) {
            if (engine::AnimationState* s = a->GetState(m_currentAni->animName))
                s->speed = m_currentAni->speed;
        } else if (m_missingClips.insert(m_currentAni->animName).second) {
            // Once per clip: an idle set without its clip would be retried every frame.
            Log::Warningf("({}) animation clip not found: {}", name(), m_currentAni->animName);
        }
    }
    m_skipped = false;
    PlaySound(*m_currentAni);
}

void AnimationQueue::PlaySound(const AnimationInstance& ani) {
    if (FrameworkSound::IsSoundMuted() || !ani.sound) return;
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>())
        source->PlayOneShot(ani.sound, ani.volume);
}
