#include "game/device/flurry_handler.h"

#include <filesystem>
#include <fstream>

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
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << text << '\n';
    if (!out) engine::Log::Warningf("cannot record analytics event {}", eventName);
}
