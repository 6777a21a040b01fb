/*
 * Runs a state machine that decides which clip an Animation player shows. Evaluate advances the
 * current state's clock and takes the first transition in list order that holds. Start, Play,
 * CrossFade and transitions all end in Enter, which resets the clock and starts the clip under the
 * state's name.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"

namespace engine {

// Covers destruction while still registered, which would leave a dangling pointer in the system's
// list.
Animator::~Animator() {
    if (m_registered)
        if (auto* sys = AnimationSystem::Current()) sys->Remove(this);
}

Animation* Animator::player() {
    if (!m_animation) {
        m_animation = gameObject()->GetComponent<Animation>();
        if (!m_animation) {
            Animation* a = gameObject()->AddComponent<Animation>();
            // Otherwise the new player could start a clip by itself and compete with the states.
            a->playAutomatically = false;
            m_animation = a;
        }
    }
    return m_animation.get();
}

void Animator::Awake() {
    player();
}

void Animator::Start() {
    // A state entered before Start is kept instead of the default.
    if (!m_current.empty()) return;
    if (!defaultState.empty())
        Play(defaultState);
    else if (!states.empty())
        Play(states.front().name);
}

void Animator::OnEnable() {
    if (auto* sys = AnimationSystem::Current()) {
        sys->Add(this);
        m_registered = true;
    }
}

void Animator::OnDisable() {
    if (m_registered)
        if (auto* sys = AnimationSystem::Current()) sys->Remove(this);
    m_registered = false;
}

// The first of several equal names wins. The pointer goes into `states` and is invalid once that
// vector reallocates.
const AnimatorState* Animator::FindState(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// The state and its clock are set before the clip is looked at, so a state without a motion still
// becomes current and its transitions are checked.
void Animator::Enter(const AnimatorState& s, float fade) {
    m_current = s.name;
    m_stateTime = 0;
    Animation* a = player();
    if (!a || !s.motion) return;
    // Clips are added under the state's name, so two states can use the same motion at different
    // speeds.
    if (!a->GetState(s.name)) a->AddClip(s.motion, s.name);
    if (AnimationState* st = a->GetState(s.name)) {
        st->speed = s.speed;
        // Entering a state starts its clip over, even when it was fading out.
        a->Stop(s.name);
    }
    if (fade > 0)
        a->CrossFade(s.name, fade);
    else
        a->Play(s.name);
}

void Animator::Play(const std::string& state) {
    CrossFade(state, 0);
}

void Animator::CrossFade(const std::string& state, float duration) {
    const AnimatorState* s = FindState(state);
    if (!s) {
        Log::Warningf("Animator on '{}': no state \"{}\"", name(), state);
        return;
    }
    Enter(*s, duration);
}

// Set values are kept apart from the declared parameters, whose defaults stay unchanged. A name
// that is not declared is refused with a warning.
void Animator::SetBool(const std::string& parameter, bool value) {
    for (auto& [n, v] : m_values)
        if (n == parameter) {
            v = value;
            return;
        }
    for (auto& p : parameters)
        if (p.name == parameter) {
            m_values.emplace_back(parameter, value);
            return;
        }
    Log::Warningf("Animator on '{}': no parameter \"{}\"", name(), parameter);
}

bool Animator::GetBool(const std::string& parameter) const {
    for (auto& [n, v] : m_values)
        if (n == parameter) return v;
    for (auto& p : parameters)
        if (p.name == parameter) return p.defaultBool;
    return false;
}

// Does not wrap: 3 seconds into a clip of length 2 gives 1.5. Without a clip or length the result
// is 0, so an exit time above 0 is not reached.
float Animator::NormalizedTime(const AnimatorState* s) const {
    float len = s && s->motion ? s->motion->length : 0;
    return len > 0 ? m_stateTime / len : 0;
}

float Animator::normalizedTime() const {
    return NormalizedTime(FindState(m_current));
}

void Animator::Evaluate(float dt) {
    if (m_current.empty()) return;
    // The state's own clock: it runs on after a clip that plays once has ended.
    const AnimatorState* cur = FindState(m_current);
    if (cur) m_stateTime += dt * cur->speed;
    const float normalized = NormalizedTime(cur);
    for (const AnimatorTransition& t : transitions) {
        if (!t.from.empty() && t.from != m_current) continue;
        // A transition from any state skips its own target; otherwise it would restart that state
        // each frame while its condition holds.
        if (t.from.empty() && t.to == m_current) continue;
        if (!t.parameter.empty() && GetBool(t.parameter) != t.value) continue;
        // For a clip of length 2 and an exitTime of 0.75, this passes after 1.5 seconds at speed 1
        // and after 0.75 seconds at speed 2.
        if (t.hasExitTime && normalized < t.exitTime) continue;
        if (t.parameter.empty() && !t.hasExitTime) continue; // would fire every frame
        const AnimatorState* s = FindState(t.to);
        if (!s) {
            Log::Warningf("Animator on '{}': transition to missing state \"{}\"", name(), t.to);
            continue;
        }
        Enter(*s, t.duration);
        // At most one transition per call, so a chain of two needs two frames.
        return;
    }
}

STALLORA_REFLECT(AnimatorState) {
    t.Field("name", &AnimatorState::name);
    t.Field("motion", &AnimatorState::motion);
    t.Field("speed", &AnimatorState::speed);
}

STALLORA_REFLECT(AnimatorParameter) {
    t.Field("name", &AnimatorParameter::name);
    t.Field("defaultBool", &AnimatorParameter::defaultBool);
}

STALLORA_REFLECT(AnimatorTransition) {
    t.Field("from", &AnimatorTransition::from);
    t.Field("to", &AnimatorTransition::to);
    t.Field("parameter", &AnimatorTransition::parameter);
    t.Field("value", &AnimatorTransition::value);
    t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    t.Field("exitTime", &AnimatorTransition::exitTime);
    t.Field("duration", &AnimatorTransition::duration);
}

// Only the setup is listed; the current state, its clock and the set values are not.
STALLORA_REFLECT(Animator) {
    t.Field("states", &Animator::states);
    t.Field("parameters", &Animator::parameters);
    t.Field("transitions", &Animator::transitions);
    t.Field("defaultState", &Animator::defaultState);
    t.Op("Play", &Animator::Play);
}

} // namespace engine
