/*
 * Sends log lines to standard error and to registered listeners from one shared state guarded by a
 * mutex. The threshold filters standard error alone; listeners get every line that reaches Write.
 * Enabled lets the formatting helpers skip their work when neither would take the line.
 */
#include "engine/platform/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Tag(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
    }
}
} // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::vector<Listener> copy;
    {
        std::lock_guard lock(s.mutex);
        if (level >= s.level && level != LogLevel::Off)
            std::fprintf(stderr, "[%s] %.*s\n", Tag(level), static_cast<int>(line.size()), line.data());
        // Copied under the lock, so a listener may add or remove listeners during the calls; one
        // removed meanwhile can still get this line.
        for (auto& [id, l] : s.listeners) copy.push_back(l);
    }
    // Listeners run outside the lock so they may log themselves.
    for (auto& l : copy) l(level, line);
}

void Log::SetLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().level = level;
}

LogLevel Log::level() {
    std::lock_guard lock(State().mutex);
    return State().level;
}

bool Log::Enabled(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // With a listener present, lines below the threshold count too: at Error with one listener,
    // Info still gives true.
    return level >= s.level || !s.listeners.empty();
}

bool Log::ParseLevel(std::string_view t, LogLevel& out) {
    if (t == "info") out = LogLevel::Info;
    else if (t == "warning") out = LogLevel::Warning;
    else if (t == "error") out = LogLevel::Error;
    else if (t == "off") out = LogLevel::Off;
    else return false;
    return true;
}

int Log::AddListener(Listener listener) {
    std::lock_guard lock(State().mutex);
    // Ids count up and are not reused, so a stale id removes nothing.
    int id = State().nextId++;
    State().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    std::lock_guard lock(State().mutex);
    auto& v = State().listeners;
    std::erase_if(v, [id](auto& p) { return p.first == id; });
}

} // namespace engine
