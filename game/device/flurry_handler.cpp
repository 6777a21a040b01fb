#include "game/device/flurry_handler.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

STALLORA_REFLECT(FlurryHandler) {}

void FlurryHandler::Awake() {
    if (!instance.Claim(this)) return;
    flurryActive = true;
}

void FlurryHandler::OnDestroy() {
    instance.Release(this);
}

namespace {
// Appends one line in one piece: a write cut short (a full disk) is taken back, so the file never
// ends in half a line; one torn by a crash before is closed first, so this line stays whole.
void AppendLine(const std::filesystem::path& file, const std::string& text, const std::string& eventName) {
    int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        engine::Log::Warningf("cannot record analytics event {}: {}", eventName, std::strerror(errno));
        return;
    }
    struct stat st {};
    off_t before = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    std::string line = text + '\n';
    char last = '\n';
    if (before > 0 && ::pread(fd, &last, 1, before - 1) == 1 && last != '\n') line.insert(line.begin(), '\n');
    size_t done = 0;
    int err = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (err) {
        if (::ftruncate(fd, before) != 0) {} // best effort; readers skip a torn line anyway
        engine::Log::Warningf("cannot record analytics event {}: {}", eventName, std::strerror(err));
    }
    ::close(fd);
}
} // namespace

void FlurryHandler::LogEvent(const std::string& eventName) {
    LogEvent(eventName, {});
}

void FlurryHandler::LogEvent(const std::string& eventName, const std::string& key, const std::string& value) {
    LogEvent(eventName, std::map<std::string, std::string>{{key, value}});
}

void FlurryHandler::LogEvent(const std::string& eventName,
                             const std::map<std::string, std::string>& parameters) {
    if (!instance || !instance->flurryActive) return;
    nlohmann::json line;
    line["time"] = engine::Clock::UtcNow().ToString();
    line["event"] = eventName;
    line["parameters"] = nlohmann::json::object();
    for (auto& [k, v] : parameters)
        line["parameters"][k] = v;
    // Invalid UTF-8 in a parameter is replaced rather than losing the event.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    engine::Log::Infof("analytics event: {}", text);
    if (!engine::Storage::EnsureDataDir()) return;
    std::filesystem::path file = engine::Storage::DataDir() / fileName;
    // Nothing uploads the record, so it is kept from growing without end: one older file is kept.
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes && !ec)
        std::filesystem::rename(file, file.string() + ".1", ec);
    AppendLine(file, text, eventName);
}

std::vector<AnalyticsEvent> FlurryHandler::ReadEvents(const std::filesystem::path& file) {
    std::vector<AnalyticsEvent> events;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json doc = nlohmann::json::parse(line, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("event") || !doc["event"].is_string()) continue;
        AnalyticsEvent e;
        e.event = doc["event"].get<std::string>();
        if (doc.contains("time") && doc["time"].is_string()) e.time = doc["time"].get<std::string>();
        if (doc.contains("parameters") && doc["parameters"].is_object())
            for (auto it = doc["parameters"].begin(); it != doc["parameters"].end(); ++it)
                if (it.value().is_string()) e.parameters[it.key()] = it.value().get<std::string>();
        events.push_back(std::move(e));
    }
    return events;
}
