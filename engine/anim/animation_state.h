#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

class Animation;

// One clip inside an Animation player, with its own playback time, speed and blend weight.
class AnimationState {
public:
    // Seconds into the clip; keeps growing across loops.
    float time = 0;
    float speed = 1;
    // Share in the blended pose (0..1); fades move it over time.
    float weight = 0;
    // Playing.
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Once;

    const std::string& name() const { return m_name; }
    const ClipPtr& clip() const { return m_clip; }
    float length() const { return m_clip ? m_clip->length : 0; }
    // time / length (loops count whole numbers).
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    void SetNormalizedTime(float t) { time = t * length(); }

private:
    friend class Animation;
    std::string m_name;
    ClipPtr m_clip;
    std::vector<int> m_targets; // per track: index into the player's bound targets, -1 unbound
    bool m_bound = false;
    float m_fadeTarget = 0;
    float m_fadeRate = 0;      // weight per second; 0 = not fading
    bool m_stopAtZero = false; // a cross-fade is fading this one out
    bool m_fresh = false;      // events at time 0 fire on the first step after starting
};

} // namespace engine
