/*
 * Works through a queue of set identifiers, starting one randomly drawn clip per request on the
 * object's animation player. Update waits while the current clip plays, then PlayNext takes the
 * front request, resolves it to an index into anims and passes the drawn clip to StartClip and
 * PlaySound. With the queue empty, idleOnComplete decides between playing the idle set and leaving
 * the last clip alone. Three flags steer this: m_complete answers callers, m_skipped cuts the wait
 * short and asks for a cross-fade, and m_stalled holds off retries after a failed start.
 */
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
    // PlaySound is silent without a source on this object, so one is added when absent.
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

// The identifier is not checked here; an unknown one surfaces in PlayNext, which warns and plays
// the idle set instead. A running clip is not interrupted.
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
    m_stalled = false;
}

// The queue is left alone, so waiting sets still get their turn; ClearQueue drops them.
void AnimationQueue::StopAnimation() {
    if (engine::Animation* a = Player()) a->Stop();
    m_complete = true;
    m_stalled = false;
}

void AnimationQueue::Update() {
    if (anims.empty() && m_queue.empty()) return;
    if (m_stalled && m_queue.empty()) return;
    m_stalled = false;
    engine::Animation* a = Player();
    // After a failed start m_currentAni is null, so the next request is tried in the following
    // frame without waiting.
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
        // Returning here keeps m_skipped set: after a skip on an empty queue, the next queued set
        // cuts in at once with a cross-fade.
        if (!idleOnComplete) return; // the last clip holds
        m_currentSet = 0;
    }
    // If anims is empty, index 0 is out of range too; set then stays null and the request ends in
    // the stalled branch below.
    if (!GetCurrentSet()) {
        m_complete = true;
        m_currentSet = 0;
        Log::Warning("fallback to idle animation set!");
    }
    const AnimationSet* set = GetCurrentSet();
    const bool crossFade = m_skipped;
    m_skipped = false;
    m_currentAni = nullptr;
    // A set without clips (logged by the choice) or a clip that cannot start is skipped; with
    // nothing left in the queue the queue then waits for the next request instead of trying
    // (and logging) every frame.
    const AnimationInstance* ani = set ? set->GetRandomAni() : nullptr;
    if (!ani || !StartClip(*ani, crossFade)) {
        if (m_queue.empty()) m_complete = true;
        m_stalled = true;
        return;
    }
    // This points into the set's own clip list, so that list must not change while the clip is
    // current.
    m_currentAni = ani;
    PlaySound(*ani);
}

bool AnimationQueue::StartClip(const AnimationInstance& ani, bool crossFade) {
    engine::Animation* a = Player();
    // A missing player and an unknown clip count as the same failure, so PlayNext needs only the
    // one result.
    if (!a || !a->GetState(ani.animName)) {
        // Once per clip.
        if (m_missingClips.insert(ani.animName).second) {
            if (a)
                Log::Warningf("({}) animation clip not found: {}", name(), ani.animName);
            else
                Log::Warningf("({}) no animation player to play: {}", name(), ani.animName);
        }
        return false;
    }
    if (crossFade) {
        a->CrossFade(ani.animName, crossFadeSpeed);
    } else {
        a->Play(ani.animName);
        if (engine::AnimationState* s = a->GetState(ani.animName)) s->speed = ani.speed;
    }
    return true;
}

void AnimationQueue::PlaySound(const AnimationInstance& ani) {
    if (FrameworkSound::IsSoundMuted() || !ani.sound) return;
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>())
        source->PlayOneShot(ani.sound, ani.volume);
}
