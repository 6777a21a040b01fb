/*
 * Keeps parsed .glb models in a cache and hands out shared pointers to them and to their parts.
 * Load answers from the cache, then from a job Prefetch left pending, and reads the file itself
 * when neither has the path. Prefetch reads files on the calling thread and queues their bytes;
 * workers parse them and leave the outcome in a shared Pending for Load to collect. The
 * prefetcher's mutex guards the queue and the pending jobs, while the cache has no lock, so the
 * functions that touch it belong on the main loop.
 */
#include "engine/model/model.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

namespace engine {

namespace {

// Kept models by path. std::less<> lets a string_view be looked up without building a string
// first.
std::map<std::string, std::shared_ptr<const Model>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Model>, std::less<>> cache;
    return cache;
}

constexpr std::string_view kExtension = ".glb";

// The first part of that name.
template <class T>
std::shared_ptr<T> FindPart(const std::vector<std::shared_ptr<T>>& parts, std::string_view name) {
    // Null entries are skipped. Of two parts with the same name the earlier one wins, so the later
    // one cannot be reached by name.
    for (const auto& p : parts)
        if (p && p->name == name) return p;
    return nullptr;
}

} // namespace

// Models being read by Prefetch's workers.
struct Pending {
    // Both texts are filled before the job is queued. The settings wait here until Load applies
    // them to the finished model.
    std::string bytes, settings;
    std::shared_ptr<Model> model;
    std::string error;
    // Once a worker has the job, model and error may be read only after this is seen true under
    // the prefetcher's mutex.
    bool done = false;
};

struct Prefetcher {
    std::mutex mutex;
    std::condition_variable changed;
    // Jobs stay here after parsing too, until Take or Stop removes them, so a finished model waits
    // for its Load.
    std::map<std::string, std::shared_ptr<Pending>, std::less<>> pending;
    // Jobs no worker has started; each shares its Pending with the map above.
    std::deque<std::pair<std::string, std::shared_ptr<Pending>>> queue;
    std::vector<std::thread> workers;
    int idle = 0;

    // Thread body: takes jobs until the queue is empty, then ends. The lock is dropped while
    // parsing, so other workers and Take can go on meanwhile.
    void Work() {
        std::unique_lock lock(mutex);
        while (!queue.empty()) {
            auto [path, job] = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            std::string error;
            // Clip settings are applied by Load on the main loop: they may log.
            std::shared_ptr<Model> model = Model::Parse(job->bytes, path, error);
            // The outcome is stored under the lock, with done set last, so a waiting Take wakes to
            // a complete job.
            lock.lock();
            job->model = std::move(model);
            job->error = std::move(error);
            job->done = true;
            std::string().swap(job->bytes); // clear() would keep the capacity
            changed.notify_all();
        }
    }
    // Takes a model being read, waiting for it; none when it is not being read.
    std::shared_ptr<Pending> Take(std::string_view path) {
        std::unique_lock lock(mutex);
        auto it = pending.find(path);
        if (it == pending.end()) return nullptr;
        std::shared_ptr<Pending> job = it->second;
        pending.erase(it);
        // Being in the queue is what tells an unstarted job from one a worker holds.
        auto queued = std::find_if(queue.begin(), queue.end(), [&](auto& q) { return q.second == job; });
        if (queued != queue.end()) {
            // Not started yet: read it here rather than wait behind the others.
            queue.erase(queued);
            // Off both the queue and the map, the job is out of the workers' reach, so it can be
            // parsed without the lock.
            lock.unlock();
            job->model = Model::Parse(job->bytes, path, job->error);
            job->done = true;
            return job;
        }
        // Returns at once for a finished job. The predicate matters because notify_all also wakes
        // this wait when some other model is done.
        changed.wait(lock, [&] { return job->done; });
        return job;
    }
    // Emptying the queue makes each worker end after the model in its hands. The joins come after
    // the lock is released, since a worker needs the mutex to store its result and leave.
    void Stop() {
        {
            std::lock_guard lock(mutex);
            queue.clear();
            pending.clear();
        }
        for (auto& t : workers)
            if (t.joinable()) t.join();
        workers.clear();
    }
    ~Prefetcher() { Stop(); }
};

Prefetcher& Workers() {
    static Prefetcher p;
    return p;
}

STALLORA_STATIC_RESET({ Model::ClearCache(); });

// The constructor and destructor are defined here because the header only forward-declares the
// json type, which unique_ptr must see complete to delete it.
Model::Model() : m_description(std::make_unique<nlohmann::json>()) {}
Model::~Model() = default;

std::shared_ptr<Mesh> Model::FindMesh(std::string_view name) const {
    return FindPart(meshes, name);
}
std::shared_ptr<Material> Model::FindMaterial(std::string_view name) const {
    return FindPart(materials, name);
}
ClipPtr Model::FindClip(std::string_view name) const {
    return FindPart(clips, name);
}

bool Model::IsModelPath(std::string_view path) {
    // The strict comparison refuses a bare ".glb", and the match is case-sensitive: "horse.glb"
    // passes, "horse.GLB" does not.
    return path.size() > kExtension.size() && path.substr(path.size() - kExtension.size()) == kExtension;
}

void Model::ClearCache() {
    Workers().Stop();
    Cache().clear();
}

void Model::Forget(std::string_view path) {
    if (auto it = Cache().find(path); it != Cache().end()) Cache().erase(it);
}

void Model::Prefetch(const std::vector<std::string>& paths) {
    Prefetcher& p = Workers();
    // Workers of an earlier call that ran out of work are done: join them before starting anew.
    {
        std::lock_guard lock(p.mutex);
        if (p.queue.empty()) {
            for (auto& t : p.workers)
                if (t.joinable()) t.join();
            p.workers.clear();
        }
    }
    // Jobs are gathered here without the lock, so slow file reads do not hold up workers still
    // busy with an earlier call.
    std::vector<std::pair<std::string, std::shared_ptr<Pending>>> jobs;
    for (const std::string& path : paths) {
        if (Cache().count(path) || !IsModelPath(path) || !Content::IsContentPath(path)) continue;
        {
            std::lock_guard lock(p.mutex);
            if (p.pending.count(path)) continue;
        }
        const std::filesystem::path file = Content::root() / path;
        std::error_code ec;
        // On failure file_size returns the largest value and sets ec, so a missing file is skipped
        // as well. A file of exactly 64 MiB still passes.
        if (std::filesystem::file_size(file, ec) > (64u << 20) || ec) continue; // Load reports it
        auto bytes = Storage::ReadFile(file);
        if (!bytes) continue;
        auto job = std::make_shared<Pending>();
        job->bytes = std::move(*bytes);
        std::filesystem::path side = file;
        side.replace_extension(".clips.json");
        if (std::filesystem::is_regular_file(side, ec))
            if (auto text = Storage::ReadFile(side)) job->settings = std::move(*text);
        jobs.emplace_back(path, std::move(job));
    }
    if (jobs.empty()) return;
    std::lock_guard lock(p.mutex);
    for (auto& j : jobs) {
        // The map copies the path and pointer before the next line moves them into the queue; the
        // other order would register an empty path.
        p.pending.emplace(j.first, j.second);
        p.queue.push_back(std::move(j));
    }
    // A few at a time: the main loop keeps a core, and memory stays bounded.
    unsigned hw = std::max(2u, std::thread::hardware_concurrency());
    // Ten queued models give 4 workers on 8 cores and 1 worker on 2 cores; two models on 8 cores
    // give 2.
    size_t want = std::min<size_t>({p.queue.size(), hw - 1, 4});
    while (p.workers.size() < want) p.workers.emplace_back([&p] { p.Work(); });
}

namespace {

// The part `key` of the model that `j` names: by index or by name.
template <class T>
std::shared_ptr<T> PartFromJson(const nlohmann::json& j, const char* key,
                                std::vector<std::shared_ptr<T>> Model::*parts, LoadContext& c) {
    // The keys are checked first because operator[] on a const json object must not be given a
    // missing key.
    if (!j.is_object() || !j.contains("model") || !j["model"].is_string() || !j.contains(key)) {
        c.Error(std::string("expected {\"model\": \"models/....glb\", \"") + key + "\": index or name}");
        return nullptr;
    }
    auto model = Model::Load(j["model"].get<std::string>());
    if (!model) {
        c.Error("model \"" + j["model"].get<std::string>() + "\" cannot be loaded");
        return nullptr;
    }
    // The member pointer picks the vector, so one function serves both meshes and materials.
    const auto& list = (*model).*parts;
    const nlohmann::json& which = j[key];
    std::shared_ptr<T> found;
    if (which.is_number_integer()) {
        const auto i = which.get<int64_t>();
        // With two parts, 0 and 1 are found while 2 and -1 fall through to the error below, as
        // does a value that is neither integer nor string, such as 1.0.
        if (i >= 0 && static_cast<size_t>(i) < list.size()) found = list[static_cast<size_t>(i)];
    } else if (which.is_string()) {
        found = FindPart(list, which.get<std::string>());
    }
    if (!found) c.Error(std::string("model \"") + model->path + "\" has no " + key + " " + which.dump());
    return found;
}

} // namespace

std::shared_ptr<Mesh> Model::MeshFromJson(const nlohmann::json& j, LoadContext& c) {
    return PartFromJson(j, "mesh", &Model::meshes, c);
}

std::shared_ptr<Material> Model::MaterialFromJson(const nlohmann::json& j, LoadContext& c) {
    return PartFromJson(j, "material", &Model::materials, c);
}

ClipPtr Model::LoadClip(std::string_view reference) {
    // In "models/horse.glb#walk" the mark is at 16: the first 16 characters are the path and the
    // clip name starts at 17.
    const size_t hash = reference.find('#');
    if (hash == std::string_view::npos) return nullptr;
    auto model = Load(reference.substr(0, hash));
    // Load has already logged why.
    if (!model) return nullptr;
    ClipPtr clip = model->FindClip(reference.substr(hash + 1));
    if (!clip)
        Log::Errorf("model {} has no clip \"{}\"", model->path, std::string(reference.substr(hash + 1)));
    return clip;
}

// Failures are not cached, so a later Load of the same path tries the file again.
std::shared_ptr<const Model> Model::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::string p(path);
    // A prefetched job needs no path or size check here, as Prefetch made them before queueing it.
    if (auto job = Workers().Take(path)) {
        if (!job->model) {
            Log::Errorf("model {}: refused: {}", (Content::root() / p).string(), job->error);
            return nullptr;
        }
        // Applied before the model enters the cache, so later callers get clips with their
        // settings in place.
        if (!job->settings.empty()) ApplyClipSettings(*job->model, job->settings);
        cache.emplace(p, job->model);
        return job->model;
    }
    if (!IsModelPath(path) || !Content::IsContentPath(path)) {
        Log::Errorf("model \"{}\": not a .glb path below the content folder", p);
        return nullptr;
    }
    const std::filesystem::path file = Content::root() / p;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        Log::Errorf("model {}: not found", file.string());
        return nullptr;
    }
    // Parse refuses big files too; this spares reading one.
    if (size > (64u << 20)) {
        Log::Errorf("model {}: {} bytes is too big", file.string(), size);
        return nullptr;
    }
    auto bytes = Storage::ReadFile(file);
    if (!bytes) {
        Log::Errorf("model {}: cannot be read", file.string());
        return nullptr;
    }
    std::filesystem::path side = file;
    // Turns horse.glb into horse.clips.json. The file is optional: without it the settings stay
    // empty.
    side.replace_extension(".clips.json");
    std::string settings;
    if (std::filesystem::is_regular_file(side, ec))
        if (auto text = Storage::ReadFile(side)) settings = std::move(*text);
    std::string error;
    std::shared_ptr<const Model> model = Parse(*bytes, p, error, settings);
    if (!model) {
        Log::Errorf("model {}: refused: {}", file.string(), error);
        return nullptr;
    }
    cache.emplace(p, model);
    return model;
}

void Model::ApplyClipSettings(Model& model, std::string_view text) {
    const std::string where = model.path.substr(0, model.path.size() - kExtension.size()) + ".clips.json";
    // The last two arguments turn exceptions off and allow comments, so bad text gives a discarded
    // value that is tested below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Errorf("{}: expected an object of clip names", where);
        return;
    }
    // A bad entry is logged and passed over, and the rest still apply.
    for (auto& [name, settings] : doc.items()) {
        auto clip = FindPart(model.clips, name);
        if (!clip) {
            Log::Errorf("{}: the model has no clip \"{}\"", where, name);
            continue;
        }
        if (!settings.is_object()) {
            Log::Errorf("{}: {}: expected {{\"wrapMode\", \"events\"}}", where, name);
            continue;
        }
        if (settings.contains("wrapMode")) {
            const auto& w = settings["wrapMode"];
            if (!w.is_string() || !EnumFromString(w.get<std::string>(), clip->wrapMode))
                Log::Errorf("{}: {}: unknown wrap mode {}", where, name, w.dump());
        }
        if (settings.contains("events")) {
            const auto& events = settings["events"];
            for (size_t i = 0; events.is_array() && i < events.size(); ++i) {
                const auto& e = events[i];
                // Types are checked up front because get and value throw on a mismatch. A missing
                // parameter is fine and becomes an empty string.
                if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
                    !e.contains("function") || !e["function"].is_string() ||
                    (e.contains("parameter") && !e["parameter"].is_string())) {
                    Log::Errorf("{}: {}: events/{}: expected {{\"time\", \"function\", \"parameter\"}}",
                                where, name, i);
                    continue;
                }
                clip->AddEvent(e["time"].get<float>(), e["function"].get<std::string>(),
                               e.value("parameter", std::string()));
            }
            if (!events.is_array()) Log::Errorf("{}: {}: events: expected an array", where, name);
        }
        // Reports misspelt keys, such as "wrapmode", which would otherwise have no effect and give
        // no sign of it.
        for (auto& [key, value] : settings.items())
            if (key != "wrapMode" && key != "events")
                Log::Errorf("{}: {}: unknown setting \"{}\"", where, name, key);
    }
}

} // namespace engine
