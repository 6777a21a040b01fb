/*
 * Plays named clips on an object and its children, mixing those that run together by weight and
 * filling any missing weight from a stored rest pose. Clips become states, and Bind links a
 * state's tracks by index to targets shared by all states, so clips that animate the same property
 * meet in one accumulator. Step drives a frame: it advances times and fades, collects passed
 * events, lets Apply write the pose, stops what ended, starts a queued clip and sends the events
 * last. The indices are valid only while the target list stands, so clearing it means unbinding
 * all states, as Rebind does.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"

namespace engine {

// An animated property of one object, with the pose it had before any clip touched it.
struct Animation::Target {
    // Relative to the animated object's transform; empty means that object itself.
    std::string path;
    TrackProperty property;
    // Apply checks this before writing, as the child can be destroyed while the target stays in
    // the list.
    Ref<GameObject> object;
    // One vector serves all properties: xyz for position and scale, xyzw for a rotation, and 1 or
    // 0 in x for the active flag.
    Vector4 rest{0};
    // Blend accumulators, reset every apply.
    Vector4 sum{0};
    float weight = 0;
    // Highest weight seen so far for an active flag; starting at -1 lets the first contributing
    // state win.
    float best = -1;
};

namespace {

Vector4 QuatToV(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
// The constructor takes w first, while the vector keeps it last, so the order here must mirror
// QuatToV.
Quaternion VToQuat(const Vector4& v) {
    return Quaternion(v.w, v.x, v.y, v.z);
}

// Last step of the fallback in AddClip: the clip's own mode, then the component's, then Once.
WrapMode Effective(WrapMode m) {
    return m == WrapMode::Default ? WrapMode::Once : m;
}

} // namespace

Animation::Animation() = default;
Animation::~Animation() {
    // Covers destruction without a preceding OnDisable. The system may already be gone, hence the
    // null test.
    if (m_registered)
        if (auto* sys = AnimationSystem::Current()) sys->Remove(this);
}

void Animation::Awake() {
    EnsureClips();
}

void Animation::Start() {
    EnsureClips();
    // A clip that was started before Start ran is left alone; Play would stop it.
    if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::OnEnable() {
    if (auto* sys = AnimationSystem::Current()) {
        sys->Add(this);
        m_registered = true;
    }
}

void Animation::OnDisable() {
    if (m_registered)
        if (auto* sys = AnimationSystem::Current()) sys->Remove(this);
    m_registered = false;
}

void Animation::EnsureClips() {
    if (m_clipsAdded) return;
    // Set before the loop because AddClip calls EnsureClips again; set later, the two would
    // recurse without end.
    m_clipsAdded = true;
    // The first clip with a given name wins, and the default clip is added last, so a list entry
    // of the same name takes its place.
    for (const ClipPtr& c : animations)
        if (c && !Find(c->name)) AddClip(c, c->name);
    if (clip && !Find(clip->name)) AddClip(clip, clip->name);
}

// States are held by unique_ptr, so the returned pointer survives growth of the list, but not
// RemoveClip for that name.
AnimationState* Animation::Find(const std::string& name) const {
    for (auto& s : m_states)
        if (s->m_name == name) return s.get();
    return nullptr;
}

void Animation::AddClip(const ClipPtr& c, const std::string& name) {
    EnsureClips();
    if (!c) {
        Log::Warningf("Animation on '{}': no clip to add as \"{}\"", this->name(), name);
        return;
    }
    AnimationState* s = Find(name);
    if (!s) {
        m_states.push_back(std::make_unique<AnimationState>());
        s = m_states.back().get();
        s->m_name = name;
    }
    // Re-adding a known name swaps the clip inside the existing state, which keeps its time,
    // weight and enabled flag. Clearing m_bound makes the new tracks bind before they are next
    // used.
    s->m_clip = c;
    s->m_bound = false;
    s->wrapMode = Effective(c->wrapMode == WrapMode::Default ? wrapMode : c->wrapMode);
}

void Animation::RemoveClip(const std::string& name) {
    std::erase_if(m_states, [&](auto& s) { return s->m_name == name; });
    // Queued entries hold names, so they must go too, or Step would later try to start a state
    // that no longer exists.
    std::erase_if(m_queue, [&](auto& q) { return q.name == name; });
}

AnimationState* Animation::GetState(const std::string& name) {
    EnsureClips();
    return Find(name);
}

std::vector<AnimationState*> Animation::states() {
    EnsureClips();
    std::vector<AnimationState*> out;
    for (auto& s : m_states)
        out.push_back(s.get());
    return out;
}

void Animation::StartState(AnimationState& s) {
    // A state that is already running keeps its time, so calling Play again does not restart it. A
    // stopped one begins at 0, or at its end when it runs backwards. Weight is left to the caller.
    if (!s.enabled) {
        s.time = s.speed < 0 ? s.length() : 0;
        // Lets the next Step fire an event placed exactly at the start time, which its half-open
        // interval would otherwise miss.
        s.m_fresh = true;
    }
    s.enabled = true;
    if (!s.m_bound) Bind(s);
}

void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.m_fadeRate = 0;
    s.m_stopAtZero = false;
}

bool Animation::Play(PlayMode mode) {
    EnsureClips();
    if (!clip) return false;
    return Play(clip->name, mode);
}

bool Animation::Play(const std::string& name, PlayMode /*mode*/) {
    AnimationState* s = GetState(name);
    if (!s) return false;
    // One layer only: both modes stop every other clip.
    m_queue.clear();
    for (auto& o : m_states)
        if (o.get() != s && o->enabled) StopState(*o);
    StartState(*s);
    s->weight = 1;
    s->m_fadeRate = 0;
    s->m_stopAtZero = false;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) {
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warningf("Animation on '{}': no clip named \"{}\"", this->name(), name);
        return;
    }
    if (fadeLength <= 0) {
        Play(name, mode);
        return;
    }
    m_queue.clear();
    for (auto& o : m_states) {
        if (o.get() == s || !o->enabled) continue;
        o->m_fadeTarget = 0;
        // Scaling by the current weight makes all fades finish together: weight 0.5 over 0.25 s
        // gives a rate of 2 per second. The floor of 1e-3 keeps the rate above zero, since Step
        // ignores a zero rate and would never stop a state whose weight is already 0.
        o->m_fadeRate = std::max(o->weight, 1e-3f) / fadeLength;
        o->m_stopAtZero = true;
    }
    StartState(*s);
    s->m_fadeTarget = 1;
    s->m_fadeRate = std::max(std::abs(1 - s->weight), 1e-3f) / fadeLength;
    s->m_stopAtZero = false;
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength) {
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warningf("Animation on '{}': no clip named \"{}\"", this->name(), name);
        return;
    }
    StartState(*s);
    // A state blended down to 0 stays enabled, so it still counts as playing and holds back the
    // queue. Other states and the queue are not touched.
    s->m_stopAtZero = false;
    s->m_fadeTarget = targetWeight;
    if (fadeLength <= 0) {
        s->weight = targetWeight;
        s->m_fadeRate = 0;
    } else {
        // Any distance is covered in fadeLength seconds.
        s->m_fadeRate = std::max(std::abs(targetWeight - s->weight), 1e-3f) / fadeLength;
    }
}

void Animation::PlayQueued(const std::string& name, QueueMode queue) {
    if (queue == QueueMode::PlayNow) {
        Play(name);
        return;
    }
    if (!GetState(name)) {
        Log::Warningf("Animation on '{}': no clip named \"{}\"", this->name(), name);
        return;
    }
    // A fade of 0 tells Step to use Play instead of CrossFade. The entry waits until no state is
    // enabled, so a looping clip holds it back until stopped.
    m_queue.push_back({name, 0});
}

void Animation::CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue) {
    if (queue == QueueMode::PlayNow) {
        CrossFade(name, fadeLength);
        return;
    }
    if (!GetState(name)) {
        Log::Warningf("Animation on '{}': no clip named \"{}\"", this->name(), name);
        return;
    }
    m_queue.push_back({name, fadeLength});
}

// The pose stays as last applied, because nothing here writes transforms or restores the rest
// pose.
void Animation::Stop() {
    m_queue.clear();
    for (auto& s : m_states)
        StopState(*s);
}

void Animation::Stop(const std::string& name) {
    // Unlike the full Stop, this keeps the queue, so the next Step may start a queued clip.
    if (AnimationState* s = GetState(name)) StopState(*s);
}

void Animation::Rewind() {
    for (auto& s : m_states)
        s->time = 0;
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->time = 0;
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = Find(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    for (auto& s : m_states)
        if (s->enabled) return true;
    return false;
}

void Animation::Rebind() {
    // Rest poses go with the targets, so binding again takes the current pose as the new rest.
    // Disabled states stay unbound until they start.
    m_targets.clear();
    for (auto& s : m_states)
        s->m_bound = false;
    for (auto& s : m_states)
        if (s->enabled) Bind(*s);
}

void Animation::Bind(AnimationState& s) {
    s.m_bound = true;
    s.m_targets.clear();
    if (!s.m_clip) return;
    for (const AnimationTrack& t : s.m_clip->tracks) {
        int index = -1;
        // Reusing a target keeps the rest pose taken at its first binding; reading it again could
        // capture a pose that a clip had already changed.
        for (size_t i = 0; i < m_targets.size(); ++i)
            if (m_targets[i].path == t.path && m_targets[i].property == t.property) index = int(i);
        if (index < 0) {
            Transform* tr = t.path.empty() ? &transform() : transform().Find(t.path);
            if (!tr) {
                Log::Warningf("clip \"{}\" on '{}': no child \"{}\"", s.m_clip->name, this->name(), t.path);
                // The placeholder keeps m_targets parallel to the clip's tracks: if the second of
                // three tracks has no child, the indices might read 0, -1, 1. The lookup is not
                // repeated until the state is bound again.
                s.m_targets.push_back(-1);
                continue;
            }
            Target target{t.path, t.property, tr->gameObject()};
            switch (t.property) {
            case TrackProperty::Position:
                target.rest = Vector4(tr->localPosition(), 0);
                break;
            case TrackProperty::Rotation:
                target.rest = QuatToV(tr->localRotation());
                break;
            case TrackProperty::Scale:
                target.rest = Vector4(tr->localScale(), 0);
                break;
            case TrackProperty::Active:
                target.rest = Vector4(tr->gameObject()->activeSelf() ? 1 : 0, 0, 0, 0);
                break;
            }
            m_targets.push_back(std::move(target));
            index = int(m_targets.size() - 1);
        }
        s.m_targets.push_back(index);
    }
}

float Animation::SampleTime(const AnimationState& s) const {
    const float len = s.length();
    // An empty clip has no period to wrap by, so it is sampled at 0.
    if (len <= 0) return 0;
    switch (s.wrapMode) {
    case WrapMode::Loop:
        return Repeat(s.time, len);
    case WrapMode::PingPong: {
        // The period is there and back. With length 2 and time 3, t is 3, past the end, so the
        // sample is taken at 4 - 3 = 1.
        float t = Repeat(s.time, 2 * len);
        return t > len ? 2 * len - t : t;
    }
    default:
        // Holds the first or last pose once time leaves the clip; s.time itself is not limited.
        return std::clamp(s.time, 0.0f, len);
    }
}

void Animation::Apply() {
    for (Target& t : m_targets) {
        t.sum = Vector4(0);
        t.weight = 0;
        t.best = -1;
    }
    for (auto& sp : m_states) {
        AnimationState& s = *sp;
        if (!s.enabled || s.weight <= 0 || !s.m_clip) continue;
        // Bind can grow m_targets, so it has to run before a reference into that list is taken
        // below.
        if (!s.m_bound) Bind(s);
        const float w = s.weight, at = SampleTime(s);
        const auto& tracks = s.m_clip->tracks;
        for (size_t k = 0; k < tracks.size() && k < s.m_targets.size(); ++k) {
            if (s.m_targets[k] < 0) continue;
            Target& t = m_targets[size_t(s.m_targets[k])];
            Vector4 v = tracks[k].Evaluate(at);
            if (t.property == TrackProperty::Active) {
                // On and off cannot be averaged, so the heaviest state decides; on a tie the
                // earlier state in the list keeps it.
                if (w > t.best) t.best = w, t.sum = v;
            } else {
                // q and -q are the same rotation, but summing opposite signs would cancel them
                // out. The first contribution is aligned with the rest pose, later ones with the
                // sum so far.
                if (t.property == TrackProperty::Rotation && glm::dot(v, t.weight > 0 ? t.sum : t.rest) < 0)
                    v = -v;
                t.sum += v * w;
            }
            t.weight += w;
        }
    }
    for (Target& t : m_targets) {
        // Targets that no running clip touches keep whatever value they have, so other code can
        // move them.
        if (t.weight <= 0) continue;
        GameObject* g = t.object.get();
        if (!g) continue;
        if (t.property == TrackProperty::Active) {
            bool on = t.sum.x > 0.5f;
            if (g->activeSelf() != on) g->SetActive(on);
            continue;
        }
        // For example, one clip at weight 0.25 with x = 8 over a rest of 4 gives 2 + 3 = 5.
        // Weights 1 and 0.5 with x = 6 and 3 give 7.5 / 1.5 = 5.
        Vector4 rest = t.rest;
        if (t.property == TrackProperty::Rotation && glm::dot(rest, t.sum) < 0) rest = -rest;
        // Weights above 1 in total are normalised; below 1 the rest pose fills the remainder.
        Vector4 v = t.weight >= 1 ? t.sum / t.weight : t.sum + rest * (1 - t.weight);
        Transform& tr = g->transform();
        switch (t.property) {
        case TrackProperty::Position:
            tr.SetLocalPosition(Vector3(v));
            break;
        case TrackProperty::Rotation:
            // A weighted sum of unit quaternions is generally shorter than 1, so it is brought
            // back to unit length.
            tr.SetLocalRotation(glm::normalize(VToQuat(v)));
            break;
        case TrackProperty::Scale:
            tr.SetLocalScale(Vector3(v));
            break;
        case TrackProperty::Active:
            break;
        }
    }
}

// Writes the pose for the current times without advancing them; states that are disabled or have
// no weight add nothing.
void Animation::Sample() {
    EnsureClips();
    Apply();
}

void Animation::Step(float dt) {
    EnsureClips();
    struct Fire {
        // Names are copied because a receiver may remove the clip that owns the event.
        std::string function, parameter;
    };
    std::vector<Fire> fired;
    std::vector<AnimationState*> ended;
    for (auto& sp : m_states) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        const float len = s.length();
        float prev = s.time;
        s.time += s.speed * dt;
        if (s.m_fadeRate > 0) {
            s.weight = MoveTowards(s.weight, s.m_fadeTarget, s.m_fadeRate * dt);
            // The exact comparison relies on MoveTowards landing on the target instead of passing
            // it.
            if (s.weight == s.m_fadeTarget) {
                s.m_fadeRate = 0;
                // A state can enter this list twice, here and at the end-of-clip test; stopping it
                // again changes nothing.
                if (s.m_stopAtZero && s.weight <= 0) ended.push_back(&s);
            }
        }
        // Events whose time was passed in this step, loop by loop.
        if (s.m_clip && !s.m_clip->events.empty() && s.speed != 0) {
            // With length 2 and a step from 1.9 to 2.1, first is 0 and last is 1, so an event at
            // 0.05 is tested at 2.05 and fires.
            const bool loops = s.wrapMode == WrapMode::Loop && len > 0;
            float lo = std::min(prev, s.time), hi = std::max(prev, s.time);
            // Once time is past the end both bounds clamp to len and the interval is empty, so
            // events do not repeat while a pose is held.
            if (!loops) lo = std::clamp(lo, 0.0f, len), hi = std::clamp(hi, 0.0f, len);
            const bool fresh = s.m_fresh;
            float first = loops ? std::floor(lo / len) : 0, last = loops ? std::floor(hi / len) : 0;
            // At most 100 loops are examined, which bounds the work when a step is huge next to a
            // very short clip.
            for (float k = first; k <= last && k < first + 100; ++k)
                for (const AnimationEvent& e : s.m_clip->events) {
                    float at = k * len + e.time;
                    if ((at > lo && at <= hi) || (fresh && at == lo))
                        fired.push_back({e.functionName, e.stringParameter});
                }
        }
        s.m_fresh = false;
        // Only Once ends by itself; the other modes run until they are stopped or faded out.
        if ((s.wrapMode == WrapMode::Once) &&
            ((s.speed > 0 && s.time >= len) || (s.speed < 0 && s.time <= 0)))
            ended.push_back(&s);
    }
    // Must come before the stops below: StopState clears time and weight, and the clip's final
    // pose would then never be written.
    Apply();
    for (AnimationState* s : ended)
        StopState(*s);
    // Queued clips start once nothing else plays.
    if (!m_queue.empty() && !isPlaying()) {
        Queued q = m_queue.front();
        m_queue.erase(m_queue.begin());
        // Play and CrossFade clear the queue, so the remaining entries are set aside and put back
        // afterwards. Just one entry starts per step.
        auto rest = std::move(m_queue);
        if (q.fade > 0)
            CrossFade(q.name, q.fade);
        else
            Play(q.name);
        m_queue = std::move(rest);
    }
    // Events last: a receiver may play, stop or destroy things.
    if (!fired.empty()) {
        // A message may destroy this object. The loop therefore uses local data and checks the
        // reference before each send, and no member is touched afterwards.
        Ref<GameObject> self = gameObject();
        for (const Fire& f : fired) {
            if (!self) break;
            if (f.parameter.empty())
                self->SendMessage(f.function);
            else
                self->SendMessage(f.function, std::any(f.parameter));
        }
    }
}

STALLORA_ENUM(PlayMode, {{"StopSameLayer", PlayMode::StopSameLayer}, {"StopAll", PlayMode::StopAll}});

// Just the authored settings are listed; states and targets are built from them at run time by
// EnsureClips and Bind.
STALLORA_REFLECT(Animation) {
    t.Field("clip", &Animation::clip);
    t.Field("animations", &Animation::animations);
    t.Field("playAutomatically", &Animation::playAutomatically);
    t.Field("wrapMode", &Animation::wrapMode);
}

} // namespace engine
