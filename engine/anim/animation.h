#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_state.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

enum class PlayMode { StopSameLayer, StopAll };
enum class QueueMode { CompleteOthers, PlayNow };

// Plays clips on its object's tree. Clips are added under names; playing, cross-fading and
// blending set the states' weights, and the blended pose is applied after the frame's updates.
// A state's weight below 1 in total leaves the rest of the pose as it was when first animated.
class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    // The default clip, played at start with playAutomatically.
    ClipPtr clip;
    // Clips added under their own names.
    std::vector<ClipPtr> animations;
    bool playAutomatically = true;
    // Used for clips whose own mode is Default.
    WrapMode wrapMode = WrapMode::Default;

    // Adds (or replaces) a clip under a name.
    void AddClip(const ClipPtr& clip, const std::string& name);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(m_states.size()); }
    // The state of a clip, or none.
    AnimationState* GetState(const std::string& name);
    AnimationState* operator[](const std::string& name) { return GetState(name); }
    std::vector<AnimationState*> states();

    // Plays at full weight and stops the others; a stopped clip starts from its beginning, one
    // that plays keeps its time. False when there is no such clip.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades this clip in and all others out over fadeLength seconds.
    void CrossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Fades one clip's weight towards targetWeight, leaving the others alone.
    void Blend(const std::string& name, float targetWeight = 1, float fadeLength = 0.3f);
    // Plays once everything else has stopped (CompleteOthers) or now.
    void PlayQueued(const std::string& name, QueueMode queue = QueueMode::CompleteOthers);
    void CrossFadeQueued(const std::string& name, float fadeLength = 0.3f,
                         QueueMode queue = QueueMode::CompleteOthers);
    // Stops every clip (rewinding it) and drops the queue.
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);

    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

    // Applies the pose of the present times at once.
    void Sample();
    // Finds the animated objects again (after the tree changed).
    void Rebind();

    // Advances playback and applies the pose; the animation system calls it each frame.
    void Step(float dt);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Target;
    struct Queued {
        std::string name;
        float fade;
    };
    void EnsureClips();
    void Bind(AnimationState& s);
    AnimationState* Find(const std::string& name) const;
    void StopState(AnimationState& s);
    void StartState(AnimationState& s);
    void Apply();
    float SampleTime(const AnimationState& s) const;

    std::vector<std::unique_ptr<AnimationState>> m_states;
    std::vector<Target> m_targets;
    std::vector<Queued> m_queue;
    bool m_clipsAdded = false;
    bool m_registered = false;
};

} // namespace engine
