#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/reflect.h"

namespace engine {

// What a clip does at its end. Clamp is another name for Once.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// A named operation called on the animated object when playback passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
};

enum class TrackProperty { Position, Rotation, Scale, Active };

// Keys of one property of one object below the animated one ("" is the object itself).
// Values are vectors (position, scale), quaternions as x, y, z, w (rotation) or 0/1 (active).
struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    std::vector<float> times;
    std::vector<Vector4> values;

    // Linear between keys (spherical for rotations), held before the first and after the last;
    // the active track steps.
    Vector4 Evaluate(float t) const;
};

// Keyframed motion of an object tree, loaded from content/resources/<path>.anim (JSON):
//   {"name", "length", "wrapMode": "Once|Loop|PingPong|ClampForever",
//    "tracks": [{"path": "Leg/Lower", "rotation": [[t, [x, y, z]], ...]}, ...]  (Euler degrees;
//              also "position", "scale": [[t, [x, y, z]]], "active": [[t, true|false]]),
//    "events": [{"time", "function", "parameter"}]}
class AnimationClip {
public:
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // Adds or replaces a track; keys are (time, value) pairs. Length grows to the last key.
    void SetTrack(std::string path, TrackProperty property, std::vector<std::pair<float, Vector4>> keys);
    void SetRotationTrack(std::string path, std::vector<std::pair<float, Vector3>> eulerKeys);
    void AddEvent(float time, std::string function, std::string parameter = {});

    // The clip at content/resources/<path>.anim, or a model's clip ("models/horse.glb#walk"),
    // loaded once; none (logged) when missing or bad.
    static std::shared_ptr<const AnimationClip> Load(std::string_view path);
    // Reads a clip from JSON text; none with the reasons in `errors` when it is unusable.
    static std::shared_ptr<AnimationClip> Parse(std::string_view text, std::string_view name,
                                                std::vector<std::string>& errors);
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

// Content fields of clip type hold a clip path ("anim/rig/walk", "models/horse.glb#walk") or null.
template <> struct Codec<ClipPtr> {
    static void Read(const nlohmann::json& j, ClipPtr& v, LoadContext& c);
    static void Remap(ClipPtr&, const RemapContext&) {}
};

} // namespace engine
