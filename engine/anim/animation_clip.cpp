/*
 * Turns clip descriptions in JSON into keyframe tracks that can be sampled at a given time, and
 * shares loaded clips by path. Load looks in the cache first, then reads the text and hands it to
 * Parse, which builds the clip through SetTrack and AddEvent, the same calls code can use to build
 * one by hand. SetTrack keeps a track's times sorted and parallel to its values, and Evaluate's
 * binary search depends on both. Parse collects errors and leaves out the bad part, so a clip can
 * come back together with error messages.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/model/model.h"
#include "engine/platform/log.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Holds strong references, so a loaded clip stays in memory until the cache is cleared. The
// transparent std::less<> lets Load look up a string_view without building a string first.
std::map<std::string, ClipPtr, std::less<>>& Cache() {
    static std::map<std::string, ClipPtr, std::less<>> cache;
    return cache;
}

// Components are written as they are read, so on false v may be partly changed; Parse drops the
// whole key in that case.
bool ReadVec3(const json& j, Vector3& v) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        v[i] = j[i].get<float>();
    }
    return true;
}

} // namespace

// With keys at 0, 1 and 3 and t = 2, the search stops at index 2, the neighbours are the keys at 1
// and 3, and u is (2 - 1) / (3 - 1) = 0.5.
Vector4 AnimationTrack::Evaluate(float t) const {
    if (times.empty()) return Vector4(0);
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // Finds the first key later than t. The two range checks above keep i between 1 and the last
    // index, so i - 1 is valid too. When inner keys share a time, t at exactly that time starts
    // from the last of them.
    size_t i = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const float t0 = times[i - 1], t1 = times[i];
    const Vector4& a = values[i - 1];
    const Vector4& b = values[i];
    if (property == TrackProperty::Active) return a;
    const float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
    if (property == TrackProperty::Rotation) {
        // The stored order is x, y, z, w, but the quaternion constructor takes w first; the result
        // is packed back in the stored order.
        Quaternion q = glm::slerp(Quaternion(a.w, a.x, a.y, a.z), Quaternion(b.w, b.x, b.y, b.z), u);
        return Vector4(q.x, q.y, q.z, q.w);
    }
    return a + (b - a) * u;
}

void AnimationClip::SetTrack(std::string path, TrackProperty property,
                             std::vector<std::pair<float, Vector4>> keys) {
    // A stable sort keeps keys of equal time in the given order, so two keys at one time make a
    // jump from the first value to the second.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    for (auto& [time, v] : keys) {
        t.times.push_back(time);
        t.values.push_back(v);
        // Length only grows here: replacing a long track with a shorter one does not shorten the
        // clip.
        length = std::max(length, time);
    }
    // Keeps one track per path and property. The comparison uses t.path because the parameter has
    // already been moved from.
    std::erase_if(tracks,
                  [&](const AnimationTrack& o) { return o.path == t.path && o.property == property; });
    tracks.push_back(std::move(t));
}

void AnimationClip::SetRotationTrack(std::string path, std::vector<std::pair<float, Vector3>> eulerKeys) {
    std::vector<std::pair<float, Vector4>> keys;
    for (auto& [time, e] : eulerKeys) {
        Quaternion q = Euler(e);
        keys.emplace_back(time, Vector4(q.x, q.y, q.z, q.w));
    }
    SetTrack(std::move(path), TrackProperty::Rotation, std::move(keys));
}

// Sorting on each call keeps the list in time order, with events of equal time in the order they
// were added. The clip's length is not changed.
void AnimationClip::AddEvent(float time, std::string function, std::string parameter) {
    events.push_back({time, std::move(function), std::move(parameter)});
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, std::string_view name,
                                                    std::vector<std::string>& errors) {
    json doc;
    try {
        // The null argument means no parser callback, and true makes bad input throw, which the
        // handler below turns into an error entry.
        doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        errors.push_back(e.what());
        return nullptr;
    }
    if (!doc.is_object()) {
        errors.push_back("a clip file holds one object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = doc.value("name", std::string(name));
    if (doc.contains("wrapMode")) {
        // The names registered for content fields below.
        const std::string m = doc["wrapMode"].is_string() ? doc["wrapMode"].get<std::string>() : "";
        if (!EnumFromString(m, clip->wrapMode)) errors.push_back("wrapMode: unknown mode " + doc["wrapMode"].dump());
    }
    // The conditional produces a temporary, and binding it to a const reference keeps it alive
    // until the function ends. The events array below works the same way.
    const json& tracks = doc.contains("tracks") ? doc["tracks"] : json::array();
    if (!tracks.is_array()) errors.push_back("tracks: expected an array");
    for (size_t i = 0; tracks.is_array() && i < tracks.size(); ++i) {
        const json& t = tracks[i];
        const std::string where = "tracks/" + std::to_string(i);
        if (!t.is_object() || (t.contains("path") && !t["path"].is_string())) {
            errors.push_back(where + ": expected {\"path\": ..., property: keys}");
            continue;
        }
        std::string path = t.value("path", std::string());
        // One entry may animate several properties: each key other than "path" becomes its own
        // track with the same path.
        for (auto it = t.begin(); it != t.end(); ++it) {
            if (it.key() == "path") continue;
            TrackProperty prop;
            if (it.key() == "position")
                prop = TrackProperty::Position;
            else if (it.key() == "rotation")
                prop = TrackProperty::Rotation;
            else if (it.key() == "scale")
                prop = TrackProperty::Scale;
            else if (it.key() == "active")
                prop = TrackProperty::Active;
            else {
                errors.push_back(where + ": unknown property \"" + it.key() + "\"");
                continue;
            }
            std::vector<std::pair<float, Vector4>> keys;
            const json& ks = it.value();
            for (size_t k = 0; ks.is_array() && k < ks.size(); ++k) {
                const json& key = ks[k];
                Vector3 v(0);
                bool ok = key.is_array() && key.size() == 2 && key[0].is_number();
                if (ok && prop == TrackProperty::Active)
                    ok = key[1].is_boolean();
                else if (ok)
                    ok = ReadVec3(key[1], v);
                // Only the bad key is dropped; the remaining keys of the property still form a
                // track.
                if (!ok) {
                    errors.push_back(where + "/" + it.key() + "/" + std::to_string(k) +
                                     ": expected [time, [x, y, z]] (or [time, true|false] for active)");
                    continue;
                }
                float time = key[0].get<float>();
                if (prop == TrackProperty::Active) {
                    keys.emplace_back(time, Vector4(key[1].get<bool>() ? 1.0f : 0.0f, 0, 0, 0));
                } else if (prop == TrackProperty::Rotation) {
                    Quaternion q = Euler(v);
                    keys.emplace_back(time, Vector4(q.x, q.y, q.z, q.w));
                } else {
                    keys.emplace_back(time, Vector4(v, 0));
                }
            }
            // Also catches a list whose keys were all rejected, so no track without keys is added
            // from a file.
            if (!ks.is_array() || keys.empty()) {
                errors.push_back(where + "/" + it.key() + ": expected a non-empty array of keys");
                continue;
            }
            // Walks forward so that each key is compared with a neighbour already corrected. For
            // turns about one axis from 0 to 270 degrees, the second key's w is about -0.71 and
            // the dot product is negative; after the flip the motion goes 90 degrees the other
            // way. A longer turn needs keys in between.
            if (prop == TrackProperty::Rotation) {
                // Keep neighbouring keys in the same hemisphere so blending takes the short way.
                for (size_t k = 1; k < keys.size(); ++k)
                    if (glm::dot(keys[k].second, keys[k - 1].second) < 0) keys[k].second = -keys[k].second;
            }
            // The path is copied, not moved, because further properties of this entry still need
            // it.
            clip->SetTrack(path, prop, std::move(keys));
        }
    }
    const json& events = doc.contains("events") ? doc["events"] : json::array();
    for (size_t i = 0; events.is_array() && i < events.size(); ++i) {
        const json& e = events[i];
        if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
            !e["function"].is_string() || (e.contains("parameter") && !e["parameter"].is_string())) {
            errors.push_back("events/" + std::to_string(i) +
                             ": expected {\"time\", \"function\", \"parameter\"}");
            continue;
        }
        clip->AddEvent(e["time"].get<float>(), e["function"].get<std::string>(),
                       e.value("parameter", std::string()));
    }
    // Read after the tracks, since SetTrack raises the length. The file's value therefore wins in
    // both directions: keys ending at 1.2 with a length of 2 hold their last value for 0.8
    // seconds.
    if (doc.contains("length")) {
        if (doc["length"].is_number() && doc["length"].get<float>() >= 0)
            clip->length = doc["length"].get<float>();
        else
            errors.push_back("length: expected a number >= 0");
    }
    return clip;
}

ClipPtr AnimationClip::Load(std::string_view path) {
    // "models/horse.glb#walk": a clip of a model.
    if (path.find(".glb#") != std::string_view::npos) return Model::LoadClip(path);
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!Content::IsContentPath(path)) {
        Log::Errorf("animation clip \"{}\": not a path below the resources folder", std::string(path));
        return nullptr;
    }
    // A failed load is not cached, so the next request for the same path tries again.
    auto text = Resources::LoadText(std::string(path) + ".anim");
    if (!text) return nullptr;
    std::vector<std::string> errors;
    // The part after the last slash is the fallback name when the file gives none: "anim/rig/walk"
    // becomes "walk".
    std::string stem(
        path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1));
    std::shared_ptr<AnimationClip> clip = Parse(*text, stem, errors);
    for (auto& e : errors)
        Log::Errorf("anim clip {}.anim: {}", std::string(path), e);
    if (!clip) return nullptr;
    ClipPtr c = clip;
    cache.emplace(std::string(path), c);
    return c;
}

// A value of the wrong type leaves v as it was, while null or a failed load leaves it empty.
void Codec<ClipPtr>::Read(const nlohmann::json& j, ClipPtr& v, LoadContext& c) {
    if (JsonIsNull(j)) {
        v = nullptr;
        return;
    }
    if (!JsonIsString(j)) {
        c.Error("expected a clip path such as \"anim/rig/walk\" or \"models/horse.glb#walk\"");
        return;
    }
    v = AnimationClip::Load(JsonString(j));
    if (!v) c.Error("animation clip \"" + JsonString(j) + "\" cannot be loaded");
}

// Clips still held elsewhere outlive the clearing, but the next Load of their path parses a new
// one.
STALLORA_STATIC_RESET({ Cache().clear(); });

// Once and Clamp share one value, so after reading they cannot be told apart.
STALLORA_ENUM(WrapMode, {{"Default", WrapMode::Default},
                         {"Once", WrapMode::Once},
                         {"Clamp", WrapMode::Clamp},
                         {"Loop", WrapMode::Loop},
                         {"PingPong", WrapMode::PingPong},
                         {"ClampForever", WrapMode::ClampForever}});

} // namespace engine
