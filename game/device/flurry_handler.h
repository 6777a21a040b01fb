#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/single.h"

// One recorded analytics event.
struct AnalyticsEvent {
    std::string time;
    std::string event;
    std::map<std::string, std::string> parameters;
};

// The one door to analytics. Each event is recorded as one JSON line in the data folder's
// "analytics.jsonl" and written to the log. Events sent while no active handler exists are dropped.
class FlurryHandler : public engine::Behaviour {
public:
    static inline engine::Single<FlurryHandler> instance;
    static inline const std::string fileName = "analytics.jsonl";
    static constexpr uintmax_t kMaxFileBytes = 4u << 20;
    bool flurryActive = false;

    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, const std::string& key, const std::string& value);
    static void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);

    // The events recorded in an analytics file; a line a crash or a full disk cut short is skipped.
    static std::vector<AnalyticsEvent> ReadEvents(const std::filesystem::path& file);

    void Awake() override;
    void OnDestroy() override;
};
