/*
 * Finds content by name and hands it out. Load checks a name, looks in one shared cache and, on a
 * miss, has Content build an inactive tree in the current World; LoadAll goes through Load for
 * each file of a folder. ModelsOf and LoadText only read files and leave the cache alone. The
 * unloading functions work on that same cache: two of them destroy trees through the World, while
 * Clear just drops the handles.
 */
#include "engine/data/resources.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/model/model.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Keyed by the name exactly as the caller gave it. Callers test the handle as well as the key,
// since an entry with an empty handle counts as not loaded.
std::unordered_map<std::string, Ref<GameObject>>& Templates() {
    static std::unordered_map<std::string, Ref<GameObject>> t;
    return t;
}
} // namespace

STALLORA_STATIC_RESET({ Resources::Clear(); });

GameObject* Resources::Load(std::string_view path) {
    std::string key(path);
    if (!Content::IsContentPath(key)) {
        Log::Errorf("resource \"{}\" is not a name inside the content folder", key);
        return nullptr;
    }
    auto& cache = Templates();
    auto it = cache.find(key);
    // A cached template is returned even when there is no world; only building one needs it. An
    // entry with an empty handle falls through, is built again and is overwritten below.
    if (it != cache.end() && it->second) return it->second.get();
    World* w = World::current();
    if (!w) {
        Log::Errorf("resource \"{}\" cannot be loaded without a world", key);
        return nullptr;
    }
    GameObject* g = Content::BuildTemplate(*w, key);
    if (!g) {
        Log::Errorf("resource \"{}\" not found", key);
        return nullptr;
    }
    cache[key] = g;
    return g;
}

std::vector<GameObject*> Resources::LoadAll(std::string_view folder) {
    std::vector<GameObject*> out;
    if (!folder.empty() && !Content::IsContentPath(folder)) {
        Log::Errorf("resource folder \"{}\" is not a name inside the content folder", std::string(folder));
        return out;
    }
    fs::path dir = Content::root() / "resources" / std::string(folder);
    std::error_code ec;
    // The error_code overloads report a failure through ec instead of throwing, so an unreadable
    // folder ends up as a warning or an empty list.
    if (!fs::is_directory(dir, ec)) {
        Log::Warningf("resource folder \"{}\" does not exist", std::string(folder));
        return out;
    }
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory iteration has no fixed order; sorting makes the result the same on every machine.
    std::sort(names.begin(), names.end());
    std::string prefix(folder);
    // "farm" and "farm/" both give the key "farm/cow", so a template is not cached twice under two
    // spellings.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (auto& n : names)
        if (GameObject* g = Load(prefix + n)) out.push_back(g);
    return out;
}

namespace {
void CollectModels(const nlohmann::json& j, std::vector<std::string>& out, int depth,
                   std::initializer_list<std::string_view> later) {
    if (depth > 100) return;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // A reference such as "@models/horse.glb#walk" is cut down to "models/horse.glb", so
        // several references to one file count once.
        if (!s.empty() && s[0] == '@') s.erase(0, 1);
        if (size_t hash = s.find('#'); hash != std::string::npos) s.resize(hash);
        if (Model::IsModelPath(s) && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    } else if (j.is_object()) {
        for (const auto& [key, v] : j.items())
            if (std::find(later.begin(), later.end(), key) == later.end()) CollectModels(v, out, depth + 1, later);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectModels(v, out, depth + 1, later);
    }
}
} // namespace

std::vector<std::string> Resources::ModelsOf(std::string_view folder, std::initializer_list<std::string_view> later) {
    std::vector<std::string> out;
    if (!folder.empty() && !Content::IsContentPath(folder)) return out;
    fs::path dir = Content::root() / "resources" / std::string(folder);
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        auto text = Storage::ReadFile(f);
        if (!text) continue;
        // The last two arguments turn exceptions off and allow comments in the JSON. A file that
        // does not parse comes back discarded and is skipped without a log.
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false, true);
        if (!j.is_discarded()) CollectModels(j, out, 0, later);
    }
    return out;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!Content::IsContentPath(path)) {
        Log::Errorf("text resource \"{}\" is not a name inside the content folder", std::string(path));
        return std::nullopt;
    }
    fs::path base = Content::root() / "resources" / std::string(path);
    // The name as given is tried first. An extension is appended, not substituted: "notes.v2" is
    // looked for as "notes.v2.xml". A file that exists but cannot be read lets the search go on.
    for (const char* ext : {"", ".xml", ".txt", ".json"}) {
        fs::path p = base;
        if (*ext) p += ext;
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) continue;
        if (auto text = Storage::ReadFile(p)) return text;
    }
    Log::Warningf("text resource \"{}\" not found", std::string(path));
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) {
    if (!Content::IsContentPath(path)) return false;
    // A template already kept needs no look at the disk.
    if (auto it = Templates().find(std::string(path)); it != Templates().end() && it->second) return true;
    std::error_code ec;
    if (Model::IsModelPath(path))
        return fs::is_regular_file(Content::root() / std::string(path), ec);
    return fs::is_regular_file(Content::ResourcePath(std::string(path)), ec);
}

// A tree stays whole if anything holds a handle to its root, an inner object or a component. Plain
// pointers from Load are not counted, so they must not be used after this call unless a handle
// keeps the tree.
void Resources::UnloadUnusedAssets() {
    World* w = World::current();
    if (!w) return;
    auto& cache = Templates();
    for (auto it = cache.begin(); it != cache.end();) {
        GameObject* g = it->second.get();
        bool used = false;
        if (g)
            g->VisitTree(true, [&](const GameObject& x) {
                // The cache's own handle is one use of the root.
                if (x.anchor().use_count() > (&x == g ? 2 : 1)) used = true;
                for (auto& c : x.components())
                    if (c->anchor().use_count() > 1) used = true;
                return !used;
            });
        if (g && used) {
            ++it;
            continue;
        }
        // The tree is destroyed while the cache still holds its handle; only then is the entry
        // erased, and erase supplies the next iterator.
        if (g) w->DestroyImmediate(g);
        it = cache.erase(it);
    }
}

void Resources::Unload(std::string_view path) {
    auto& cache = Templates();
    if (auto it = cache.find(std::string(path)); it != cache.end()) {
        // Without a world the tree is not destroyed here; only the cache's handle goes.
        if (GameObject* g = it->second.get())
            if (World* w = World::current()) w->DestroyImmediate(g);
        cache.erase(it);
    }
    if (Model::IsModelPath(path)) Model::Forget(path);
}

// Drops the handles without DestroyImmediate, so it also works when no world exists.
void Resources::Clear() { Templates().clear(); }

} // namespace engine
