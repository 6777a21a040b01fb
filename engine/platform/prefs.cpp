/*
 * Keeps settings in one in-memory map, read from a JSON file on first use and written back whole.
 * Reads and changes go through EnsureLoaded and then touch only the map; a real change sets
 * `dirty`, which FlushIfDirty turns into a Save. A failed Save leaves `dirty` set and fixes a time
 * before which FlushIfDirty does not try again. Unload makes a last attempt to save, then empties
 * the state so the next access reads the file anew. Nothing here locks, so calls belong on one
 * thread.
 */
#include "engine/platform/prefs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

using nlohmann::json;

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    // A failing disk is retried after 1, 2, 4 … 60 seconds, not every frame, and reported once.
    int failures = 0;
    double retryAt = 0;
    // One map serves the three types, so a key has one type at a time: storing a float under a key
    // that held an int replaces the int. std::less<> lets find() take a string_view without
    // building a string.
    std::map<std::string, Value, std::less<>> values;
};
PrefsState& S() {
    static PrefsState s;
    return s;
}

std::filesystem::path File() { return Storage::DataDir() / "prefs.json"; }
// A few dozen keys; anything far larger is not ours.
constexpr size_t kMaxPrefsBytes = 1u << 20;

void EnsureLoaded() {
    PrefsState& s = S();
    if (s.loaded) return;
    // Set before the read, so a missing or unreadable file is tried once and not again at each
    // access.
    s.loaded = true;
    s.values.clear();
    // Never blocks on a pipe put in the file's place, nor reads a device without end.
    StorageError error;
    auto text = Storage::ReadRegularFile(File(), kMaxPrefsBytes, &error);
    if (!text) {
        if (error.code != std::errc::no_such_file_or_directory)
            Log::Errorf("preferences file {} cannot be read ({}); using defaults", File().string(), error.Message());
        return;
    }
    try {
        json doc = json::parse(*text);
        // A key present in several sections ends up with the last one that fits, in the order int,
        // float, string. Entries of the wrong type are skipped one by one; a whole number in the
        // float section is accepted.
        for (auto& [section, fn] : {std::pair<const char*, int>{"int", 0}, {"float", 1}, {"string", 2}}) {
            if (!doc.contains(section) || !doc[section].is_object()) continue;
            for (auto it = doc[section].begin(); it != doc[section].end(); ++it) {
                const json& v = it.value();
                if (fn == 0 && v.is_number_integer()) s.values[it.key()] = v.get<int>();
                else if (fn == 1 && v.is_number() && std::fabs(v.get<double>()) <= 3.0e38)
                    s.values[it.key()] = v.get<float>(); // past a float's range the cast is undefined
                else if (fn == 2 && v.is_string()) s.values[it.key()] = v.get<std::string>();
            }
        }
    } catch (const std::exception& e) {
        // Keep the damaged file for inspection and start from defaults.
        Log::Errorf("preferences file {} is damaged ({}); using defaults", File().string(), e.what());
        // Moved aside because the next Save would replace it. A failed move is ignored, and an
        // older .damaged file is overwritten.
        std::error_code ec;
        std::filesystem::rename(File(), File().string() + ".damaged", ec);
    }
}

template <class T>
T Get(std::string_view key, T def) {
    EnsureLoaded();
    auto it = S().values.find(key);
    if (it == S().values.end()) return def;
    // The stored type must match: an int read through GetFloat gives the default, not a converted
    // number.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

void Set(std::string_view key, Value v) {
    EnsureLoaded();
    auto it = S().values.find(key);
    // An equal value of the same type leaves `dirty` alone, so repeating a setting causes no disk
    // write.
    if (it != S().values.end() && it->second == v) return;
    S().values[std::string(key)] = std::move(v);
    S().dirty = true;
}

} // namespace

STALLORA_STATIC_RESET({ Prefs::Unload(); });

int Prefs::GetInt(std::string_view key, int def) { return Get<int>(key, def); }
float Prefs::GetFloat(std::string_view key, float def) { return Get<float>(key, def); }
std::string Prefs::GetString(std::string_view key, std::string_view def) {
    return Get<std::string>(key, std::string(def));
}
void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
    EnsureLoaded();
    return S().values.find(key) != S().values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = S().values.find(key);
    if (it == S().values.end()) return;
    S().values.erase(it);
    S().dirty = true;
}

void Prefs::DeleteAll() {
    EnsureLoaded();
    if (S().values.empty()) return;
    S().values.clear();
    S().dirty = true;
}

bool Prefs::Save() {
    EnsureLoaded();
    json doc = {{"int", json::object()}, {"float", json::object()}, {"string", json::object()}};
    for (auto& [k, v] : S().values) {
        if (auto* i = std::get_if<int>(&v)) doc["int"][k] = *i;
        else if (auto* f = std::get_if<float>(&v)) doc["float"][k] = *f;
        else doc["string"][k] = std::get<std::string>(v);
    }
    PrefsState& s = S();
    StorageError error;
    std::error_code ec;
    std::filesystem::create_directories(Storage::DataDir(), ec);
    if (ec) error = StorageError{StorageStep::Create, ec, "the data folder cannot be made"};
    // Passing `error` keeps WriteFileAtomic from logging each try itself; only the first failure
    // in a row is reported below.
    if (ec || !Storage::WriteFileAtomic(File(), doc.dump(1, '\t') + "\n", false, &error)) {
        if (s.failures == 0)
            Log::Errorf("cannot save the settings {}: {}; trying again now and then", File().string(),
                        error.Message());
        ++s.failures;
        // `failures` already counts this try: the first gives 2^0 = 1 second, the third 2^2 = 4,
        // the seventh 2^6 = 64, cut to 60.
        s.retryAt = Time::unscaledTime + std::min(60.0, std::ldexp(1.0, std::min(s.failures - 1, 6)));
        return false;
    }
    if (s.failures > 0) Log::Infof("settings saved again after {} failed tries", s.failures);
    s.failures = 0;
    s.dirty = false;
    return true;
}

void Prefs::FlushIfDirty() {
    if (!S().loaded || !S().dirty) return;
    if (S().failures > 0 && Time::unscaledTime < S().retryAt) return;
    Save();
}

void Prefs::Unload() {
    // The last chance to keep the changes: tried even while backing off.
    if (S().loaded && S().dirty) Save();
    S() = PrefsState{};
}

} // namespace engine
