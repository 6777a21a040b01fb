#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/framework/animation_set.h"

namespace engine {
class Animation;
}

// Plays named sets of clips on a model one after the other, picking a clip of each set by
// weight (with its sound), and falls back to the idle set, entry 0 of `anims`.
class AnimationQueue : public engine::Component {
public:
    bool DEBUG = false;
    std::vector<AnimationSet> anims;
    bool idleOnComplete = false;
    // Cross-fade length in seconds after a skip.
    float crossFadeSpeed = 0.2f;

    void QueueAnimationSet(const std::string& setIdentifier);
    bool IsAnimationComplete() const { return m_complete; }
    // Moves on to the next set with a cross-fade in the next frame.
    void SkipAnimation();
    void StopAnimation();
    void ClearQueue() { m_queue.clear(); }
    const AnimationSet* GetCurrentSet() const;
    const AnimationInstance* GetCurrentAnim() const { return m_currentAni; }
    const std::vector<std::string>& queue() const { return m_queue; }

    void Awake() override;
    void Update() override;

private:
    void PlayNext();
    // Starts the clip (cross-faded after a skip); false, reported once per clip, when it cannot.
    bool StartClip(const AnimationInstance& ani, bool crossFade);
    void PlaySound(const AnimationInstance& ani);
    engine::Animation* Player();

    engine::Ref<engine::Animation> m_player;
    std::vector<std::string> m_queue;
    int m_currentSet = -1; // index into anims
    const AnimationInstance* m_currentAni = nullptr;
    bool m_complete = false;
    bool m_skipped = false;
    bool m_stalled = false; // nothing could start: wait for the next request
    std::set<std::string> m_missingClips;
};
