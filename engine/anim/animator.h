#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Animation;

// A named state of an Animator and the clip it plays.
struct AnimatorState {
    std::string name;
    ClipPtr motion;
    float speed = 1;
};

struct AnimatorParameter {
    std::string name;
    bool defaultBool = false;
};

// A move between states: from a state (empty: from any other state) when a bool parameter has
// a value (no parameter: always) and, with hasExitTime, once the state's normalised time
// reached exitTime. The clips cross-fade over `duration` seconds.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    bool value = true;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0.1f;
};

// A small state machine over an Animation player on the same object (added when missing).
class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;
    // Entered at start; empty: the first state.
    std::string defaultState;

    // Enters a state now (from its beginning). A warning and nothing else when there is none.
    void Play(const std::string& state);
    void CrossFade(const std::string& state, float duration);
    void SetBool(const std::string& parameter, bool value);
    bool GetBool(const std::string& parameter) const;
    const std::string& currentState() const { return m_current; }
    bool IsInState(const std::string& state) const { return m_current == state; }
    // Normalised time of the current state's clip.
    float normalizedTime() const;

    // Takes the first transition whose conditions hold; the animation system calls it.
    void Evaluate(float dt);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

private:
    const AnimatorState* FindState(const std::string& name) const;
    float NormalizedTime(const AnimatorState* s) const;
    void Enter(const AnimatorState& s, float fade);
    Animation* player();

    Ref<Animation> m_animation;
    std::vector<std::pair<std::string, bool>> m_values; // set values; others keep their default
    std::string m_current;
    float m_stateTime = 0;
    bool m_registered = false;
};

} // namespace engine
